#include "game/surgery/mouth/Mouth_Jums_Kills.h"

#include "game/app/GameState.h"
#include "game/surgery/mouth/Mouth_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
// Each germ alive and, at the same point, its dying twin that spins away when it is hit.
struct Germ
{
    const char* alive;
    const char* dying;
    const char* aliveAnimation;
    Vec2 point;
    float aliveScaleX, aliveScaleY; // × designScaleX, designScaleY
    float dyingScaleX, dyingScaleY;
    const char* deathSound;
};
constexpr Germ kGermTable[Mouth_Jums_Kills::kGerms] = {
    {"Jums_1", "Jums_2", "Animation_1", {355, 323}, 0.3f, 0.3f, 0.2f, 0.2f, "liceDie1.mp3"},
    {"Jums_4", "Jums_7", "Animation_2", {551, 533}, 0.6f, 0.6f, 0.6f, 0.6f, "liceDie2.mp3"},
    {"Jums_6", "Jums_5", "Animation_2", {556, 260}, 0.4f, 0.4f, 0.4f, 0.4f, "liceDie3.mp3"},
};

constexpr Vec2 kMouthCloseUp{474, 447};
constexpr Vec2 kLaserArrives{1400, 169}; // off the right edge
constexpr Vec2 kLaserRest{967, 169};
constexpr Vec2 kLaserTarget{8, 595}; // in the laser's own picture
constexpr float kAimLeft = 155;      // design units left of the laser
constexpr float kAimUp = 140;        // added unmapped
constexpr float kLaserCeiling = 443; // design y the laser may not rise above
constexpr float kSlide = 850;        // the close-up slides in from above and out below
constexpr double kSlideTime = 1;
constexpr double kTouchesAfter = 1.5; // the arrival is not interrupted
constexpr double kBackToRest = 0.2;

SkeletonAnimation* germAt(const char* stem, const char* animation, Vec2 point, float sx, float sy)
{
    SkeletonAnimation* germ = makeSkeleton(stem, animation, 1, at(point));
    germ->setScale(designScaleX() * sx, designScaleY() * sy);
    return germ;
}
} // namespace

bool Mouth_Jums_Kills::init()
{
    if (!MiniScene::init()) return false;
    killCount = 0;
    background = addSprite("Transfer_Bg.png", at(512, 384));
    mouthCloseUp = addSprite("MS_mouth_Mini.png", at(kMouthCloseUp.x, kMouthCloseUp.y));

    for (std::size_t i = 0; i < kGerms; ++i)
    {
        const Germ& g = kGermTable[i];
        aliveGerms[i] = germAt(g.alive, g.aliveAnimation, g.point, g.aliveScaleX, g.aliveScaleY);
        addChild(aliveGerms[i]);
        dyingGerms[i] = germAt(g.dying, "Animation_2", g.point, g.dyingScaleX, g.dyingScaleY);
        dyingGerms[i]->setVisible(false);
        addChild(dyingGerms[i]);
    }

    aimDot = addSprite("dummy_dot.png", kOffScreen, -50);
    aimDot->setVisible(false);

    laser = addSprite("ES_Mini_Uselesar.png", at(kLaserArrives.x, kLaserArrives.y));
    laser->setFlippedX(true);
    laser->setAnchorPoint({0.8f, 0.7f});
    laser->setVisible(false);
    laser->run(sequence(delay(1), show(), moveTo(0.5, at(kLaserRest.x, kLaserRest.y))));
    laserTarget = Sprite::create("MS_UseLaser_target.png");
    laserTarget->setPosition(kLaserTarget);
    laserTarget->setOpacity(0);
    laser->addChild(laserTarget, -1);

    setPositionY(kSlide);
    run(moveTo(kSlideTime, {0, 0}));
    schedule(&SceneShell::viewScale);
    listenToTouches();
    Touch_Disable();
    scheduleOnce(&SceneShell::Touch_Enable, static_cast<float>(kTouchesAfter));
    return true;
}

// Once the third germ is dead the close-up only leaves: a touch then must not finish it again.
bool Mouth_Jums_Kills::onTouchesBegan(Touch& touch)
{
    if (killCount >= kGerms || dragging) return true;
    if (!touched(laser)) return true;
    finger_.began(touch);
    Tap_Sound();
    dragging = true;
    laser->setPosition(touchPoint);
    aimDot->setScale(globals().ScaleXY * 0.5f);
    return true;
}

void Mouth_Jums_Kills::onTouchesMoved(Touch& touch)
{
    if (killCount >= kGerms || !dragging || !finger_.accepts(touch, dragging)) return;
    moveLaser();
}

void Mouth_Jums_Kills::onTouchesEnded(Touch& touch)
{
    if (killCount >= kGerms || !dragging || !finger_.accepts(touch, dragging)) return;
    finger_.ended(touch);
    dragging = false;
    Touch_Disable();
    laser->run(
        sequence(moveTo(kBackToRest, at(kLaserRest.x, kLaserRest.y)), call([this] { Touch_Enable(); })));
}

// The laser follows the finger but no higher than its ceiling; its point kills the first germ it meets.
void Mouth_Jums_Kills::moveLaser()
{
    auto aim = [this] {
        aimDot->setPosition({laser->position().x - designX(kAimLeft), laser->position().y + kAimUp});
    };
    laser->setPosition(touchPoint);
    aim();
    if (laser->position().y > designY(kLaserCeiling))
    {
        laser->setPositionY(designY(kLaserCeiling));
        aim();
    }
    for (int i = 0; i < kGerms; ++i)
        if (aimDot->boundingBox().intersectsRect(aliveGerms[static_cast<std::size_t>(i)]->boundingBox()))
        {
            killGerm(i);
            break;
        }
    if (killCount >= kGerms) allGermsDead();
}

// The germ is hit: its dying twin spins away in its place and the laser's point flashes.
void Mouth_Jums_Kills::killGerm(int i)
{
    const auto k = static_cast<std::size_t>(i);
    playEffect(kGermTable[k].deathSound);
    ++killCount;
    aliveGerms[k]->setPosition(kOffScreen); // never hit again
    dyingGerms[k]->setVisible(true);
    dyingGerms[k]->run(sequence(delay(0.5), spawn(scaleTo(0.5, 0), rotateTo(0.5, 720))));
    laserTarget->stopAllActions();
    laserTarget->setOpacity(0);
    laserTarget->run(sequence(fadeIn(0.2), fadeOut(0.2)));
}

void Mouth_Jums_Kills::allGermsDead()
{
    if (auto* surgery = dynamic_cast<Mouth_Surgery*>(parent()))
        for (SkeletonAnimation* germ : surgery->mouthGerms)
            germ->setVisible(false);
    dragging = false;
    Touch_Disable();
    laser->run(sequence(moveTo(kBackToRest, at(kLaserRest.x, kLaserRest.y)), hide(), delay(0.5),
                        call([this] { Laser_Done(); })));
}

void Mouth_Jums_Kills::Laser_Done()
{
    finish(moveTo(kSlideTime, {0, -kSlide}));
}

} // namespace game
