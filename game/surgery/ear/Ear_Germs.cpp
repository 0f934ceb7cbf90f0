// The germ mini-game of step 4: the close-up of one ear's canal with its three germs, opened once
// per ear by the germ tool. Each tap on a live germ kills it; three dead germs close the panel.
#include "game/app/GameState.h"
#include "game/surgery/ear/Ear_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
constexpr int kLeftEarDone = 10; // tag of the first germ of a finished ear
constexpr int kRightEarDone = 100;
constexpr int kLive = 255; // a germ that can be tapped
constexpr int kDead = 254;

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
    const std::string name = "Jums_" + std::to_string(number);
    auto* germ = SkeletonAnimation::createWithJsonFile(name + ".json", name + ".atlas", 1);
    germ->setToSetupPose();
    germ->clearTracks();
    germ->setScale(g.scale);
    germ->setAnimation(0, "Animation_1", true);
    germ->setPosition(at(g.point.x, g.point.y));
    return germ;
}

bool allDead(const std::array<SkeletonAnimation*, 5>& germs)
{
    return germs[0]->opacity() == kDead && germs[1]->opacity() == kDead && germs[2]->opacity() == kDead;
}
} // namespace

void Ear_Surgery::buildGermPanel()
{
    canalPicture = Sprite::create("ES_M2_Ear.png");
    canalPicture->setPosition(at(512, 384));
    germPanel->addChild(canalPicture);
    for (std::size_t k = 0; k < 3; ++k)
    {
        leftGerms[k] = makeGerm(static_cast<int>(k) + 1, kLeftCanal[k]);
        rightGerms[k] = makeGerm(static_cast<int>(k) + 4, kRightCanal[k]);
        germPanel->addChild(leftGerms[k]);
        germPanel->addChild(rightGerms[k]);
    }
    canalFront = Sprite::create("ES_M2_ear_front.png");
    canalFront->setPosition(at(512, 384));
    germPanel->addChild(canalFront);
}

// Germs of the other ear are at opacity 0 and dead ones at 254, so only this ear's live germs react.
void Ear_Surgery::germsBegan()
{
    const Vec2 p = inPanel(germPanel);
    for (int k = 0; k < 3; ++k)
    {
        if (killGerm(leftGerms, k, p))
        {
            germsOnEarGone(true);
            if (allDead(leftGerms))
            {
                closeGermPanel();
                leftGerms[0]->setTag(kLeftEarDone);
                if (rightGerms[0]->tag() == kRightEarDone) germStepOver();
            }
        }
        if (killGerm(rightGerms, k, p))
        {
            germsOnEarGone(false);
            if (allDead(rightGerms))
            {
                closeGermPanel();
                rightGerms[0]->setTag(kRightEarDone);
                if (leftGerms[0]->tag() == kLeftEarDone) germStepOver();
            }
        }
    }
}

// A tapped live germ shrinks away with a sparkle and its own sound.
bool Ear_Surgery::killGerm(std::array<SkeletonAnimation*, 5>& germs, int k, Vec2 point)
{
    SkeletonAnimation* germ = germs[static_cast<std::size_t>(k)];
    if (!germ->boundingBox().containsPoint(point) || germ->opacity() != kLive) return false;
    germ->setOpacity(kDead);
    germ->run(scaleTo(0.5, 0));
    globals().ES_hand->Particle(convertToNodeSpace(germPanel->convertToWorldSpace(germ->position())), 0.1f,
                                false);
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
    germPanel->run(sequence(delay(0.5), backIn(scaleTo(moveTime, 0)), call([this] { miniGameOn = false; })));
}

// Both ears are free of germs: the germ tool is used up and the hand points the suction tool at the
// left ear.
void Ear_Surgery::germStepOver()
{
    tool4Thumb->setOpacity(kThumbUsed);
    step = 5;
    globals().ES_hand->OneWayMove(at(556, 101), at(185, 430), 30, 2, 0.75f, -1);
}

} // namespace game
