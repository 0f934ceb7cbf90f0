// The germ mini-game of step 4: the close-up of one ear's canal with its three germs, opened once
// per ear by the germ tool. Each tap on a live germ kills it; three dead germs close the panel.
#include "game/surgery/ear/Ear_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
constexpr int kLive = kMarkedOff; // a germ that can be tapped
constexpr int kDead = kMarkedOn;

struct CanalGerm
{
    float scale;
    Vec2 point;
};
// Germs k = 1–3 of each ear, from "Jums_<k>" (left) and "Jums_<k + 3>" (right).
constexpr CanalGerm kLeftCanal[3] = {{0.4f, {460, 270}}, {0.4f, {627, 477}}, {0.4f, {675, 256}}};
constexpr CanalGerm kRightCanal[3] = {{0.65f, {622, 231}}, {0.4f, {471, 496}}, {0.65f, {491, 265}}};

SkeletonAnimation* makeGerm(int number, const CanalGerm& g)
{
    return makeSkeleton("Jums_" + std::to_string(number), "Animation_1", g.scale, at(g.point));
}

bool allDead(const std::array<SkeletonAnimation*, 5>& set)
{
    return set[0]->opacity() == kDead && set[1]->opacity() == kDead && set[2]->opacity() == kDead;
}
} // namespace

void Ear_Surgery::buildGermPanel()
{
    germs.canalPicture = Sprite::create("ES_M2_Ear.png");
    germs.canalPicture->setPosition(at(512, 384));
    germs.panel->addChild(germs.canalPicture);
    for (std::size_t k = 0; k < 3; ++k)
    {
        germs.left[k] = makeGerm(static_cast<int>(k) + 1, kLeftCanal[k]);
        germs.right[k] = makeGerm(static_cast<int>(k) + 4, kRightCanal[k]);
        germs.panel->addChild(germs.left[k]);
        germs.panel->addChild(germs.right[k]);
    }
    germs.canalFront = Sprite::create("ES_M2_ear_front.png");
    germs.canalFront->setPosition(at(512, 384));
    germs.panel->addChild(germs.canalFront);
}

// Germs of the other ear are at opacity 0 and dead ones at 254, so only this ear's live germs react.
void Ear_Surgery::germsBegan()
{
    const Vec2 p = inPanel(germs.panel);
    for (int k = 0; k < 3; ++k)
    {
        if (killGerm(germs.left, k, p))
        {
            germsOnEarGone(true);
            if (allDead(germs.left))
            {
                closeGermPanel();
                germs.left[0]->setTag(kLeftEarTreated);
                if (germs.right[0]->tag() == kRightEarTreated) germStepOver();
            }
        }
        if (killGerm(germs.right, k, p))
        {
            germsOnEarGone(false);
            if (allDead(germs.right))
            {
                closeGermPanel();
                germs.right[0]->setTag(kRightEarTreated);
                if (germs.left[0]->tag() == kLeftEarTreated) germStepOver();
            }
        }
    }
}

// A tapped live germ shrinks away with a sparkle and its own sound.
bool Ear_Surgery::killGerm(std::array<SkeletonAnimation*, 5>& set, int k, Vec2 point)
{
    SkeletonAnimation* germ = set[static_cast<std::size_t>(k)];
    if (!germ->boundingBox().containsPoint(point) || germ->opacity() != kLive) return false;
    germ->setOpacity(kDead);
    germ->run(scaleTo(0.5, 0));
    hand()->Particle(fromPanel(germs.panel, germ->position()), 0.1f, false);
    playEffect("kill_germs_" + std::to_string(k + 1) + ".mp3");
    return true;
}

// The small germs on that ear in the scene go with the first kill.
void Ear_Surgery::germsOnEarGone(bool left)
{
    for (SkeletonAnimation* germ : left ? leftEarGerms : rightEarGerms)
        if (germ) germ->setScale(0);
}

void Ear_Surgery::closeGermPanel()
{
    germs.panel->run(
        sequence(delay(0.5), backIn(scaleTo(moveTime, 0)), call([this] { miniGameOn = false; })));
}

// Both ears are free of germs: the germ tool is used up and the hand points the suction tool at the
// left ear.
void Ear_Surgery::germStepOver()
{
    tool4Thumb->setOpacity(kThumbUsed);
    step = 5;
    hand()->OneWayMove(at(556, 101), at(185, 430), 30, 2, 0.75f, -1);
}

} // namespace game
