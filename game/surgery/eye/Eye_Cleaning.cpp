// The eye-cleaning close-up: its layout, its five tools and the way back to the eye surgery.
#include "game/surgery/eye/Eye_Cleaning.h"

#include "game/app/GameState.h"

#include "engine/core/Random.h"

namespace game
{

using namespace engine;

namespace
{
// Not quite 255 on purpose: movePlucker takes a hair only at exactly 255, so one lying in the tray
// still shows but cannot be picked up and counted a second time.
constexpr int kInTray = 250; // a hair lying in the tray
constexpr int kHintRepeat = 200;

// Tool n is entry n - 1, in design points. The same point serves as the thumbnail's place and as
// the spot the tool in use flies back to.
constexpr Vec2 kToolHomes[5] = {{147, 131}, {282, 144}, {442, 69}, {636, 88}, {845, 89}};

using C = Eye_Cleaning;
// The eye, in drawing order: the hairs lie in it (hair 3 upside down), the veins over it.
constexpr Place<C> kEye[] = {
    {&C::background, "Transfer_Bg.png", {512, 384}},
    {&C::miniEye, "ES_Minieye.png", {483, 462}},
    {&C::miniEyeBall, "ES_Minieye_ball.png", {490, 453}, 1.5f},
    {&C::redEye, "ES_Minired_eye.png", {484, 465}},
    {&C::hair1, "ES_Minieyes_hair.png", {588, 425}},
    {&C::hair2, "ES_Minieyes_hair.png", {546, 360}},
    {&C::hair3, "ES_Minieyes_hair.png", {421, 542}},
    {&C::redVein1, "ES_Minieye_red_1.png", {421, 370}},
    {&C::redVein2, "ES_Minieye_red_2.png", {526, 389}},
};

// Each germ lives until the laser meets it; then its dying twin spins away in its place.
struct Germ
{
    const char* living;
    const char* livingAnimation;
    const char* dying;
    Vec2 point;
    float sx, sy; // of the mean design scale; negative mirrors
};
constexpr Germ kGerms[3] = {
    {"Jums_1", "Animation_1", "Jums_2", {380, 444}, 0.2f, 0.2f},
    {"Jums_4", "Animation_2", "Jums_7", {551, 533}, -0.5f, 0.5f},
    {"Jums_6", "Animation_2", "Jums_5", {512, 319}, 0.2f, 0.2f},
};
// Indexed by germ, in the same order as kGerms.
constexpr const char* kDeathSounds[3] = {"liceDie1.mp3", "liceDie2.mp3", "liceDie3.mp3"};

// Where the drops and the spray are aimed (ring 1), and where the tools settle to work.
constexpr Vec2 kRingOnEye{486, 464};
// The ring here is just a pointer for the player: the syringe is tested against the second vein
// itself, while the drops and the spray are tested against the ring.
constexpr Vec2 kRingOnVein{520, 379};
constexpr Vec2 kDropperWorks{336, 625};
constexpr Vec2 kSprayWorks{712, 326};
constexpr Vec2 kSyringeWorks{686, 325};
constexpr Vec2 kDropStarts{32, -100}; // in the dropper's own space
constexpr Vec2 kCapDown{-6, 154};     // the spray cap, pressed and up, in the spray's own space
constexpr Vec2 kCapUp{-6, 160};
constexpr Vec2 kPlungerIn{128, 44}; // in the syringe's own space
constexpr Vec2 kTrayIn{186, 262};
constexpr Vec2 kSparkleOnEye{496, 507};

// The aim dot from a dragged tool: the laser's y part is unmapped.
constexpr Vec2 kLaserProbe{-155, 140};
constexpr float kLaserCeiling = 443;
// Offset from the tool's position to the aim dot, before mapping to the screen: the dot sits 150
// to the left of the syringe and 50 above it. The plucker's offset below works the same way.
constexpr Vec2 kSyringeProbe{-150, 50};
constexpr Vec2 kPluckerProbe{-200, -20};

// The close-up drops in from above the screen and leaves below it (unmapped).
constexpr float kAbove = 850;
constexpr float kBelow = -850;
// Used as a plain screen height, below the bottom edge, so a dropped hair ends out of sight.
constexpr float kHairFallsTo = -200;

// Reads the pointer that init stores for this screen, so it must not be called before init has
// created the hand.
Hand_Indication* hand()
{
    return globals().EC_Indication;
}

// Compares whole boxes, not pixels, so both nodes have to be measured in the same space. The aim
// dot, germs, veins, tray and the hairs still in the eye are added straight to this screen for
// that reason.
bool meets(const Node* a, const Node* b)
{
    return a->boundingBox().intersectsRect(b->boundingBox());
}
} // namespace

bool Eye_Cleaning::init()
{
    if (!Screen::init()) return false;
    auto* indication = Hand_Indication::create();
    globals().EC_Indication = indication;
    addChild(indication, 100);

    buildEye();
    buildGerms();
    buildTools();
    buildToolsInUse();

    scheduleOnce(&SceneShell::KeyBackOn, 2.0f);
    squeezeForBanner();
    // The screen starts 850 above its place and takes one second to bounce in. Touches are
    // switched off below and come back after the same second, so no tool can be picked while the
    // panel is still moving.
    setPositionY(kAbove);
    run(bounceIn(moveTo(1, {0, 0})));
    // Needs the tool homes and the eyeball, so it has to come after the build calls.
    indication->OneWayMove(toolHome(1), miniEyeBall->position(), -30, 2.0f, 1.0f, kHintRepeat);
    listenToTouches();
    Touch_Disable();
    scheduleOnce(&SceneShell::Touch_Enable, 1.0f);
    return true;
}

void Eye_Cleaning::buildEye()
{
    place(this, this, kEye, Placing::Design);
    hair3->setFlippedY(true);
    // The plucker works through this array. Its first entry is also the hair that the ring points
    // at when tool 5 is picked.
    hairs = {hair1, hair2, hair3};
}

void Eye_Cleaning::buildGerms()
{
    // Both twins of a germ are made from the same entry, so they share point and scale and the
    // dying one appears exactly where the living one stood.
    auto make = [this](const char* skeleton, const char* animation, const Germ& g)
    {
        SkeletonAnimation* germ = makeSkeleton(skeleton, animation, 1, at(g.point));
        // Germ 2 is mirrored: its two scales differ, so each follows its own axis.
        if (g.sx == g.sy)
            germ->setScale(designScale() * g.sx);
        else
            germ->setScale(designScaleX() * g.sx, designScaleY() * g.sy);
        addChild(germ);
        return germ;
    };
    for (std::size_t k = 0; k < 3; ++k)
    {
        livingGerms[k] = make(kGerms[k].living, kGerms[k].livingAnimation, kGerms[k]);
        dyingGerms[k] = make(kGerms[k].dying, "Animation_2", kGerms[k]);
        dyingGerms[k]->setVisible(false);
    }
}

void Eye_Cleaning::buildTools()
{
    toolPanel = addSprite("Eye_penal.png", at(514, 74));
    for (int n = 1; n <= 5; ++n)
        toolHomes[static_cast<std::size_t>(n - 1)] = at(kToolHomes[n - 1]);
    for (int n = 1; n <= 4; ++n)
    {
        tools[static_cast<std::size_t>(n - 1)] =
            addSprite(numbered("ES_Minieye_Tool_%d.png", n), toolHome(n));
        // Tools 2 to 5 start locked and toolDone activates the next one, which keeps the player to
        // the order 1 to 5.
        if (n > 1) tool(n)->setOpacity(kThumbLocked);
    }
    // The cap is a separate child because picking tool 1 hides just the cap: the rest of the
    // thumbnail stays in the panel while the dropper is in use.
    dropsCap = Sprite::create("ES_Minieye_drops_cap.png");
    dropsCap->setPosition({65, 232});
    tool(1)->addChild(dropsCap);
    tool(1)->setScale(designScale() * 0.8f);

    tools[4] = addSprite("Eye_Panal_Tool_3.png", toolHome(5), 0, 0.8f); // the surgery's cotton plucker
    tool(5)->setRotation(30);
    tool(5)->setOpacity(kThumbLocked);
}

void Eye_Cleaning::buildToolsInUse()
{
    // One invisible dot is shared by the laser, the syringe and the plucker. Its box is what hits
    // a germ, a vein or a hair, so a large tool picture does not trigger things far from its tip.
    aimDot = addSprite("dummy_dot.png", kOffScreen, -50);
    aimDot->setVisible(false);

    dropper = addSprite("ES_Drop_Ani_cap.png", kOffScreen);
    dropper->setAnchorPoint({0.5f, 0.6f});
    dropper->setRotation(-30);
    dropper->setVisible(false);
    bottle = Sprite::create(kDropperAtRest);
    bottle->setPosition({32, -39});
    bottle->setRotation(20);
    dropper->addChild(bottle, -1);
    drop = Sprite::create("Water_Drop.png");
    drop->setPosition(kDropStarts);
    drop->setRotation(30);
    drop->setOpacity(0);
    dropper->addChild(drop, -2);

    spray = addSprite("ES_Mini_Usesprey.png", kOffScreen);
    sprayCap = Sprite::create("ES_Mini_Usesprey_cap.png");
    sprayCap->setPosition(kCapUp);
    spray->addChild(sprayCap, -1);
    sprayParticles = ParticleSystem::create("particle_car_green.plist");
    sprayParticles->setPosition({2, 26});
    sprayParticles->setRotation(90);
    // Kept stopped until Spray_Use restarts it at the bottom of a press.
    sprayParticles->stopSystem();
    sprayCap->addChild(sprayParticles, -3);

    laser = addSprite("ES_Mini_Uselesar.png", kOffScreen);
    laser->setFlippedX(true);
    laser->setAnchorPoint({0.8f, 0.7f});

    syringe = addSprite("ES_Mini_Usetop_part.png", kOffScreen);
    syringe->setAnchorPoint({0.9f, 0.4f});
    syringe->setVisible(false);
    syringeLiquid = ProgressTimer::create(Sprite::create("ES_Mini_Useliquead.png"));
    syringeLiquid->setMidpoint({0, 0});
    // The change is confined to the x axis, so the liquid drains along the barrel as the
    // percentage runs from 100 to 0 in Injection_Animation.
    syringeLiquid->setBarChangeRate({1, 0});
    syringeLiquid->setPosition({115, 48});
    syringeLiquid->setPercentage(100);
    syringeLiquid->setScale(1, -1);
    syringeLiquid->setRotation(30);
    syringe->addChild(syringeLiquid, -1);
    plunger = Sprite::create("ES_Mini_Useback_part.png");
    plunger->setPosition({200, 25});
    syringe->addChild(plunger, -1);

    // Waits beyond the left edge until the plucker is first picked.
    tray = addSprite("ES_try.png", at(-500, 262));
    tray->setVisible(false);

    plucker = addSprite("Use_plucker_1.png", kOffScreen);
    plucker->setRotation(-50);
    plucker->setAnchorPoint({1.0f, 0.1f});
}

void Eye_Cleaning::Water_Sound()
{
    playEffect("Color_drops.mp3");
}

// --- Touches -------------------------------------------------------------------------------------

bool Eye_Cleaning::onTouchesBegan(Touch& touch)
{
    // While one tool is being dragged, a second finger cannot pick another.
    if (dragging || !finger_.accepts(touch, dragging)) return true;
    finger_.began(touch);
    // A touch picks at most one tool: the loop stops at the first thumbnail that is both touched
    // and ready.
    for (int n = 1; n <= 5; ++n)
        if (touched(tool(n)) && isReady(tool(n)))
        {
            pickTool(n);
            break;
        }
    return true;
}

void Eye_Cleaning::onTouchesMoved(Touch& touch)
{
    if (dragging && finger_.accepts(touch, dragging)) dragTool();
}

void Eye_Cleaning::onTouchesEnded(Touch& touch)
{
    // A tool that has reached its target has already cleared dragging, so lifting the finger then
    // does not send it home in the middle of its work. The finger is released in either case.
    if (dragging && finger_.accepts(touch, dragging)) putToolBack();
    finger_.ended(touch);
}

// Ring 1 is never hidden when the drops, the spray or the syringe goes home: stop its old pulse
// before a new one, or each pick would add a pulse.
void Eye_Cleaning::showRing(Vec2 point)
{
    hand()->HideRound1();
    hand()->Round1Indi1(point, 0, 500);
}

void Eye_Cleaning::pickTool(int n)
{
    Tap_Sound();
    hand()->HideHand();
    currentTool = n;
    dragging = true;
    const float aimScale = globals().ScaleXY * 0.5f;
    switch (n)
    {
    case 1:
        dropsCap->setOpacity(0);
        dropper->setPosition(touchPoint);
        dropper->setVisible(true);
        showRing(at(kRingOnEye));
        break;
    case 2:
        tool(2)->setOpacity(0);
        spray->setPosition(touchPoint);
        spray->setVisible(true);
        showRing(at(kRingOnEye));
        break;
    case 3:
        tool(3)->setOpacity(0);
        laser->setPosition(touchPoint);
        // An early put-down fades the laser out instead of hiding it, so a later pick has to
        // restore its opacity. The plucker is treated the same way.
        laser->setOpacity(255);
        aimDot->setScale(aimScale);
        break;
    case 4:
        tool(4)->setOpacity(0);
        syringe->setPosition(touchPoint);
        syringe->setVisible(true);
        showRing(at(kRingOnVein));
        aimDot->setScale(aimScale);
        break;
    default:
        tool(5)->setOpacity(0);
        plucker->setPosition(touchPoint);
        plucker->setOpacity(255);
        // Skipped once the first hair has been plucked: it is then at 250 in the tray or has faded
        // away.
        if (hairs[0]->opacity() == 255) showRing(hairs[0]->position());
        aimDot->setScale(aimScale);
        // The tray slides in on the first pick and stays, so picking the plucker again does not
        // move it.
        if (!tray->isVisible())
        {
            tray->setVisible(true);
            tray->run(moveTo(1, at(kTrayIn)));
        }
        break;
    }
}

void Eye_Cleaning::dragTool()
{
    switch (currentTool)
    {
    case 1:
        ontoRing(dropper, kDropperWorks, [this] { Water_CapAni(); });
        break;
    case 2:
        ontoRing(spray, kSprayWorks, [this] { Spray_Use(); });
        break;
    case 3:
        moveLaser();
        break;
    case 4:
        syringe->setPosition(touchPoint);
        aimDot->setPosition(syringe->position() + at(kSyringeProbe));
        // Touching the second vein is enough to start the injection, which then clears both veins.
        // Dragging ends before the syringe settles, so a finger lifted during that half second
        // cannot call it back.
        if (meets(aimDot, redVein2))
        {
            parkOffScreen(aimDot);
            hand()->HideRound1();
            dragging = false;
            Touch_Disable();
            syringe->run(sequence(moveTo(0.5, at(kSyringeWorks)), call([this] { Injection_Animation(); })));
        }
        break;
    default:
        movePlucker();
        break;
    }
}

// Put down early: the tool goes back to the panel and stays active; what it did stays done.
void Eye_Cleaning::putToolBack()
{
    dragging = false;
    // Touches stay off during the flight home and come back as the last action, so the tool cannot
    // be picked again while it is still moving.
    Touch_Disable();
    const Act enable = call([this] { Touch_Enable(); });
    // The delay matches the 0.2 s flight, so the thumbnail reappears as the tool arrives.
    const Act thumbBack = sequence(delay(0.2), fadeIn(0.1));
    switch (currentTool)
    {
    case 1:
        dropper->run(sequence(moveTo(0.2, toolHome(1)), hide(), enable));
        dropsCap->run(sequence(delay(0.2), fadeTo(0, 255)));
        break;
    case 2:
        spray->run(sequence(moveTo(0.2, toolHome(2)), hide(), enable));
        tool(2)->run(thumbBack);
        break;
    case 3:
        laser->run(sequence(moveTo(0.2, toolHome(3)), fadeOut(0.1), enable));
        tool(3)->run(thumbBack);
        break;
    case 4:
        syringe->run(sequence(moveTo(0.2, toolHome(4)), hide(), enable));
        tool(4)->run(thumbBack);
        break;
    default:
        hand()->HideRound1();
        plucker->run(sequence(moveTo(0.2, toolHome(5)), fadeOut(0.1), enable));
        tool(5)->run(thumbBack);
        // Must follow the two returns just started: if this is the third hair, lastHairGone
        // cancels them and runs its own. Called earlier, it would leave them running and touches
        // would come back on.
        if (holdingHair) hairFallsAway();
        break;
    }
}

// The drops and the spray work once they meet ring 1: they settle where they work, then work.
void Eye_Cleaning::ontoRing(Sprite* inUse, Vec2 worksAt, std::function<void()> work)
{
    inUse->setPosition(touchPoint);
    // The tool's whole box is tested here, not the aim dot. Once it meets the ring, touches stay
    // off until toolDone switches them on again.
    if (!meets(inUse, hand()->ring1)) return;
    Touch_Disable();
    hand()->HideRound1();
    dragging = false;
    inUse->run(sequence(moveTo(0.5, at(worksAt)), call(std::move(work))));
}

// --- Tool 3: the laser ----------------------------------------------------------------------------

// The laser never rises above y 443; its aim dot, 140 above it, kills the first living germ it meets.
void Eye_Cleaning::moveLaser()
{
    laser->setPosition(touchPoint);
    const auto aim = [this] {
        aimDot->setPosition(laser->position() + Vec2{designX(kLaserProbe.x), kLaserProbe.y});
    };
    aim();
    if (laser->position().y > kLaserCeiling)
    {
        laser->setPositionY(designY(kLaserCeiling));
        // The first aim used the position before the laser was lowered, so the dot has to be
        // placed again or it would sit too high.
        aim();
    }
    for (int k = 0; k < 3; ++k)
        if (meets(aimDot, livingGerms[static_cast<std::size_t>(k)]))
        {
            killGerm(k);
            break;
        }
    // The count outlives a put-down, so the germs can be killed over several picks; the third one
    // ends the tool.
    if (germsKilled > 2)
    {
        dragging = false;
        Touch_Disable();
        Laser_Done();
    }
}

void Eye_Cleaning::killGerm(int k)
{
    const auto i = static_cast<std::size_t>(k);
    playEffect(kDeathSounds[i]);
    ++germsKilled;
    // Moving it away also takes its box out of reach, so the next move of the laser cannot count
    // the same germ twice.
    parkOffScreen(livingGerms[i]); // hit once: it is gone at once
    dyingGerms[i]->setVisible(true);
    // The twin stays for half a second, then shrinks to nothing while making two full turns.
    dyingGerms[i]->run(sequence(delay(0.5), spawn(scaleTo(0.5, 0), rotateTo(0.5, 720))));
}

// --- Tool 5: the plucker ---------------------------------------------------------------------------

void Eye_Cleaning::movePlucker()
{
    plucker->setPosition(touchPoint);
    aimDot->setPosition(plucker->position() + at(kPluckerProbe));
    // One hair at a time: with empty tips the plucker looks for a hair still at full opacity, and
    // carrying begins with the next move.
    if (!holdingHair)
    {
        for (int i = 1; i <= 3; ++i)
            if (meets(aimDot, hairs[static_cast<std::size_t>(i - 1)]) &&
                hairs[static_cast<std::size_t>(i - 1)]->opacity() == 255)
            {
                takeHair(i);
                break;
            }
        return;
    }
    hairs[static_cast<std::size_t>(heldHair - 1)]->setPosition(aimDot->position()); // it hangs from the tip
    if (meets(aimDot, tray)) hairIntoTray();
}

void Eye_Cleaning::takeHair(int i)
{
    playEffect("pick_up_general_item.mp3");
    hand()->HideRound1();
    plucker->setTexture("Use_plucker_2.png");
    holdingHair = true;
    // Counts from 1, so the array is read at heldHair - 1. It has meaning only while holdingHair
    // is set.
    heldHair = i;
}

void Eye_Cleaning::hairIntoTray()
{
    ++hairsRemoved;
    // Dragging is left on, so the player can go straight to the next hair without lifting the
    // finger.
    holdingHair = false;
    Sprite* hair = hairs[static_cast<std::size_t>(heldHair - 1)];
    const Ptr<Node> keep(hair); // alive while it changes parent
    hair->removeFromParent(false);
    tray->addChild(hair, 50);
    hair->setOpacity(kInTray);
    plucker->setTexture("Use_plucker_1.png");
    playEffect("plucker.mp3");
    // The first number gives x from 250 to 300, the second a height from 90 to 95, and the hair
    // then drops by 10. With r1 = 60 and r2 = 10, x is 259 and the hair falls from 94 to 84, in
    // the tray's own space.
    const std::uint32_t r1 = sharedRandom().next(), r2 = sharedRandom().next();
    const float x = 250 + static_cast<float>(r1 % 51);
    hair->setPosition({x, 90 + static_cast<float>(r2 % 6)});
    hair->run(spawn(moveTo(0.5, {x, 80 + static_cast<float>(r2 % 6)}), rotateBy(0.5, 360)));
    if (hairsRemoved > 2) lastHairGone();
}

// Released outside the tray, the held hair falls away; it still counts as removed.
void Eye_Cleaning::hairFallsAway()
{
    // Counting it here keeps the step from getting stuck: two hairs in the tray and one dropped
    // outside still make three.
    ++hairsRemoved;
    holdingHair = false;
    plucker->setTexture("Use_plucker_1.png");
    Sprite* hair = hairs[static_cast<std::size_t>(heldHair - 1)];
    hair->run(spawn(moveTo(1, {hair->position().x, kHairFallsTo}), fadeOut(1), rotateBy(1, 720)));
    if (hairsRemoved > 2) lastHairGone();
}

// The third hair is out. A release may have sent the plucker and its thumbnail home already: that
// return is stopped, so tool 5 ends done and nothing switches touches on during the slide-out.
void Eye_Cleaning::lastHairGone()
{
    hand()->Particle(at(kSparkleOnEye), 0.1f, false);
    Touch_Disable();
    dragging = false;
    plucker->stopAllActions();
    tool(5)->stopAllActions();
    // The screen leaves only after the plucker is back in the panel and faded out.
    plucker->run(sequence(moveTo(0.2, toolHome(5)), fadeOut(0.1), call([this] { Deno_EyeClean(); })));
    tool(5)->run(sequence(delay(0.2), fadeTo(0.1, kThumbLocked)));
}

// --- The work of each tool -----------------------------------------------------------------------

void Eye_Cleaning::Water_CapAni()
{
    // The drop's sound and the end of the tool are passed in as callbacks. The redness fades on
    // its own 4 s clock, and Water_DropDone does not wait for it.
    dropAnimation = squeezeDropper(
        bottle, drop, kDropStarts, [this] { Water_Sound(); }, [this] { Water_DropDone(); });
    redEye->run(fadeOut(4));
}

// Shared ending of tools 1 to 4. It unlocks tool n + 1, so n must not be 5; the plucker ends
// through lastHairGone instead.
void Eye_Cleaning::toolDone(Sprite* inUse, int n, bool hint)
{
    Appriciation();
    hand()->Particle(miniEyeBall->position(), 0.1f, false);
    inUse->run(sequence(moveTo(0.2, toolHome(n)), hide(), call([this] { Touch_Enable(); })));
    tool(n)->run(sequence(delay(0.2), fadeTo(0, kThumbLocked)));
    activateThumb(tool(n + 1));
    if (hint) hand()->OneWayMove(toolHome(n + 1), miniEyeBall->position(), -30, 0.5f, 1.0f, kHintRepeat);
}

void Eye_Cleaning::Water_DropDone()
{
    // The cap was made transparent at the pick, so it has to be brought back separately, at the
    // locked opacity to match its thumbnail.
    dropsCap->run(sequence(delay(0.2), fadeTo(0, kThumbLocked)));
    toolDone(dropper, 1, true);
}

void Eye_Cleaning::Spray_Use()
{
    // One press lasts 0.2 + 0.29 + 0.2 + 0.5 = 1.19 s, so the three presses take about 3.6 s
    // before Spray_Done. Particles flow from the bottom of the stroke until the cap is up again.
    const Act press = sequence(moveTo(0.2, kCapDown),
                               call(
                                   [this]
                                   {
                                       sprayParticles->resetSystem();
                                       playEffect("spray.mp3");
                                   }),
                               delay(0.29), moveTo(0.2, kCapUp),
                               call([this] { sprayParticles->stopSystem(); }), delay(0.5));
    sprayCap->run(sequence(engine::repeat(press, 3), call([this] { Spray_Done(); })));
}

void Eye_Cleaning::Spray_Done()
{
    toolDone(spray, 2, true);
}

void Eye_Cleaning::Laser_Done()
{
    toolDone(laser, 3, true);
}

void Eye_Cleaning::Injection_Animation()
{
    playEffect("injection.mp3");
    for (Sprite* vein : {redVein1, redVein2})
        vein->run(sequence(fadeOut(2), engine::place(kOffScreen)));
    syringeLiquid->run(progressFromTo(2, 100, 0));
    // The plunger's movement decides when the injection ends: it finishes at 1.97 s, just before
    // the 2 s fades of the liquid and the veins.
    plunger->run(sequence(moveTo(1.97, kPlungerIn), call([this] { Injection_Done(); })));
}

void Eye_Cleaning::Injection_Done()
{
    toolDone(syringe, 4, false);
}

void Eye_Cleaning::Deno_EyeClean()
{
    Appriciation();
    run(sequence(moveTo(1, {0, kBelow}), call([this] { Call_EyeSurgery(); })));
}

void Eye_Cleaning::Call_EyeSurgery()
{
    // Touches have been off since the last hair, so they are switched on again before this screen
    // finishes.
    Touch_Enable();
    finish();
}

} // namespace game
