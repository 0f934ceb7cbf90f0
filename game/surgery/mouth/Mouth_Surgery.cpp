// The mouth surgery's layout, its tool table and its x-ray mask: the patient, the panel with six
// tools (only the opener in it at first), the opener and its two jaw hooks, the hidden mouth
// close-up and the tools in use waiting off the screen.
#include "game/surgery/mouth/Mouth_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
using M = Mouth_Surgery;

// The tool panel; only the opener is in it at first, the others wait below the screen.
constexpr Vec2 kPanel{514, 74};
// clang-format off
constexpr Place<M> kThumbs[] = {
    {&M::tool1Thumb, "Eye_Panal_Tool_5.png",   {488, 50}},  // mouth opener
    {&M::tool2Thumb, "Mouth_Panal_Tool_2.png", {155, 81}},  // tooth brush
    {&M::tool3Thumb, "Mouth_Panal_Tool_3.png", {404, 87}},  // dust machine
    {&M::tool4Thumb, "ES_Minieye_Tool_2.png",  {579, 130}}, // spray
    {&M::tool5Thumb, "ES_Minieye_Tool_3.png",  {727, 63}},  // germ laser
    {&M::tool6Thumb, "Mouth_Panal_Tool_6.png", {873, 93}},  // x-ray lens
};

// The opener closed over the lips, and the jaw hooks at its corners.
constexpr Vec2 kOpener{458, 298};
constexpr float kOpenerClosed = 0.5f; // × designScale
constexpr Place<M> kHooks[] = {
    {&M::jawHookLeft,  "ES_used_tool_1.png", {371, 304}, 1, 10, true},
    {&M::jawHookRight, "ES_used_tool_1.png", {543, 305}, 1, 10, true},
};

// Under the mask: seen only through the lens-shaped hole.
constexpr Place<M> kUnderTheMask[] = {
    {&M::xrayTeeth,   "MS_xray_teeth.png",         {454, 304}, 1, 0, true},
    {&M::brokenTooth, "MS_Teeth_brocken_part.png", {452, 238}, 1, 0, true},
};
// The mouth close-up, in the mouth layer, hidden until the mouth opens.
constexpr Place<M> kCloseUp[] = {
    {&M::mouth,       "MS_mouth.png",       {458, 298}, 1, 0, true},
    {&M::tongueDirt,  "MS_tongue_Durt.png", {454, 271}, 1, 0, true},
    {&M::whiteTooth,  "MS_white_tooth.png", {457, 305}, 1, 0, true},
    {&M::yellowTooth, "MS_yellow_tooth.png",{457, 305}, 1, 0, true},
};
constexpr Vec2 kGermTeeth[4] = {{572, 277}, {577, 320}, {342, 274}, {328, 325}};

// The three germs living in the mouth.
struct MouthGerm
{
    const char* skeleton;
    const char* animation;
    Vec2 point;
    float scaleX, scaleY; // × designScaleX, designScaleY; a negative x mirrors
};
constexpr MouthGerm kMouthGerms[3] = {
    {"Jums_1", "Animation_1", {537, 284},  0.1f, 0.1f},
    {"Jums_4", "Animation_2", {386, 247}, -0.3f, 0.3f},
    {"Jums_6", "Animation_2", {401, 313},  0.2f, 0.2f},
};

// The tools in use, off the screen until picked, and their parts in their own pictures' space.
constexpr Place<M> kToolsInUse[] = {
    {&M::brush,    "MS_Use_brush.png",          kOffScreen, 1, 10},
    {&M::machine,  "MS_black_dust_machine.png", kOffScreen, 1, 10, true},
    {&M::spray,    "ES_Mini_Usesprey.png",      kOffScreen, 1, 10},
    {&M::xrayLens, "ES_used_tool_6.png",        kOffScreen, 1, 15},
};
constexpr Place<M> kToolParts[] = {
    {&M::machineAnimation, "MS_machine_animation_1.png", {21, 157}, 1, -1, false, &M::machine},
    {&M::sprayCap,         "ES_Mini_Usesprey_cap.png",   {-6, 154}, 1, -1, false, &M::spray},
};
// clang-format on
constexpr Vec2 kMachineWaits{512, 384}; // unmapped, hidden
constexpr const char* kMachineFrames[] = {"MS_machine_animation_1.png", "MS_machine_animation_2.png"};
constexpr double kMachineFrameTime = 0.1;
constexpr Vec2 kMachineDust{8, 146}; // in the machine's picture
constexpr Vec2 kSprayMist{2, 26};    // in the cap's picture

// Where each tool's probe (the aim dot) sits from the tool in the finger, in design units.
constexpr Vec2 kOpenerProbe{0, 79};
constexpr Vec2 kBrushProbe{-180, 0};
constexpr Vec2 kMachineProbe{-60, 90};
constexpr Vec2 kSprayProbe{-100, 140};
constexpr Vec2 kLensProbe{0, 0}; // the aim dot sits on the lens

// How long a tool sound keeps from playing again while the tool moves.
constexpr double kBrushSoundSpacing = 1.12;
constexpr double kLensSoundSpacing = 1.66;

// The first hint: from the opener to the lips.
constexpr float kFirstHintDelay = 1.5f;
constexpr int kLongHint = 500;
constexpr float kKeysAfter = 2;
} // namespace

// clang-format off
std::span<const Tool<Mouth_Surgery>> Mouth_Surgery::toolTable()
{
    static const Tool<M> tools[] = {
        {.thumb = &M::tool1Thumb, .held = Held::Thumbnail, .probe = Probe::AimDot, .aim = kOpenerProbe,
         .hitOn = HitOn::Move,
         .targets = {{{.current = &M::lipsClosed, .node = &M::ring, .moment = &M::openMouth}}},
         .home = GoHome::Flown, .picked = &M::takeOpener, .missed = &M::letGo},
        {.thumb = &M::tool2Thumb, .sprite = &M::brush, .leaves = Leaves::Fades, .probe = Probe::AimDot,
         .aim = kBrushProbe, .hitOn = HitOn::Move,
         .targets = {{{.sprite = &M::yellowTooth, .moment = &M::Yellow_TeethRemove}}},
         .home = GoHome::Flown, .moveSound = "Teeth_brush.mp3", .soundEvery = kBrushSoundSpacing,
         .picked = &M::takeBrush, .missed = &M::letGo},
        {.thumb = &M::tool3Thumb, .sprite = &M::machine, .leaves = Leaves::Stays, .probe = Probe::AimDot,
         .aim = kMachineProbe, .hitOn = HitOn::Move, .home = GoHome::Own, .picked = &M::takeMachine,
         .moved = &M::machineOverTeeth, .missed = &M::letGo, .goHome = &M::machineHome},
        {.thumb = &M::tool4Thumb, .sprite = &M::spray, .leaves = Leaves::Fades, .probe = Probe::AimDot,
         .aim = kSprayProbe, .hitOn = HitOn::Move,
         .targets = {{{.sprite = &M::tongueDirt, .moment = &M::Toung_DurtRemove}}},
         .home = GoHome::Flown, .picked = &M::takeSpray, .missed = &M::sprayLetGo},
        {.thumb = &M::tool5Thumb, .held = Held::Tap, .tapped = &M::takeLaser},
        {.thumb = &M::tool6Thumb, .held = Held::Lens, .sprite = &M::xrayLens, .leaves = Leaves::Fades,
         .probe = Probe::AimDot, .aim = kLensProbe, .hitOn = HitOn::Move,
         .targets = {{{.sprite = &M::brokenTooth, .moment = &M::revealBrokenTooth}}},
         .home = GoHome::Flown, .moveSound = "x_ray.mp3", .soundEvery = kLensSoundSpacing,
         .picked = &M::takeLens, .missed = &M::letGo},
    };
    return tools;
}
// clang-format on

bool Mouth_Surgery::init()
{
    if (!Screen::init()) return false;
    lastGermTooth = -1;
    germTeethCleaned = 0;

    addSettings(1000);
    addHintHand(50);
    background = addSprite("Mouth_SurgeryBG.png", at(512, 384));
    patientHolder = Layer::create();
    addChild(patientHolder);
    buildPatient(patientHolder);
    buildPanel();
    buildMouth();
    buildTools();

    scheduleOnce(&SceneShell::KeyBackOn, kKeysAfter);
    squeezeForBanner();
    hand()->OneWayMove(tool1Thumb->position(), lips->position(), kHintAngle, kFirstHintDelay, 1.0f,
                       kLongHint);
    Mask_Image();
    listenToTouches();
    return true;
}

Sprite* Mouth_Surgery::thumb(int tool) const
{
    return this->*kThumbs[tool - 1].sprite;
}

void Mouth_Surgery::buildPanel()
{
    panel = addSprite("Eye_penal.png", at(kPanel));
    place(this, this, kThumbs, Placing::Design);
    for (int tool = 1; tool <= 6; ++tool)
    {
        toolHomes[static_cast<std::size_t>(tool - 1)] = thumb(tool)->position();
        thumb(tool)->setOpacity(tool == 1 ? kThumbReady : kThumbLocked);
        if (tool > 1) thumb(tool)->setPositionY(designY(kBelowScreen));
    }
}

void Mouth_Surgery::buildMouth()
{
    mouthOpener = addSprite("MS_MouthScal.png", at(kOpener));
    mouthOpener->setScale(designScale() * kOpenerClosed);
    mouthOpener->setVisible(false);
    place(this, this, kHooks, Placing::Design);
    jawHookLeft->setAnchorPoint({0.93f, 0.85f});
    jawHookRight->setAnchorPoint({0.95f, 0.85f});
    jawHookRight->setRotation(-150);
    place(this, this, kUnderTheMask, Placing::Design);

    mouthLayer = Layer::create();
    place(this, mouthLayer, kCloseUp, Placing::Design);
    for (std::size_t i = 0; i < germTeeth.size(); ++i)
    {
        Sprite* tooth = Sprite::create("MS_Teeth_jums_" + std::to_string(i + 1) + ".png");
        tooth->setPosition(at(kGermTeeth[i]));
        setDesignScale(tooth);
        tooth->setVisible(false);
        mouthLayer->addChild(tooth);
        germTeeth[i] = tooth;
    }
    for (std::size_t i = 0; i < mouthGerms.size(); ++i)
    {
        const MouthGerm& g = kMouthGerms[i];
        SkeletonAnimation* germ = makeSkeleton(g.skeleton, g.animation, 1, at(g.point));
        germ->setScale(designScaleX() * g.scaleX, designScaleY() * g.scaleY);
        germ->setVisible(false);
        mouthLayer->addChild(germ);
        mouthGerms[i] = germ;
    }
}

void Mouth_Surgery::buildTools()
{
    addAimDot(-50);
    place(this, this, kToolsInUse, Placing::Design);
    place(this, this, kToolParts, Placing::Local);
    brush->setAnchorPoint({0.8f, 0.5f});
    brush->setOpacity(0);

    machine->setPosition(kMachineWaits);
    machine->setAnchorPoint({0.7f, 0.3f});
    machineAnimation->run(
        repeatForever(animate({std::begin(kMachineFrames), std::end(kMachineFrames)}, kMachineFrameTime)));
    machineDust = ParticleSystem::create("Yellow_dirt_particle.plist");
    machineDust->setPosition(kMachineDust);
    machineDust->setRotation(30);
    machineDust->stop();
    machine->addChild(machineDust, -2);

    spray->setAnchorPoint({0.5f, 0.2f});
    spray->setOpacity(0);
    sprayCap->setOpacity(0);
    sprayParticles = ParticleSystem::create("particle_car_green.plist");
    sprayParticles->setPosition(kSprayMist);
    sprayParticles->setRotation(90);
    sprayParticles->stop();
    sprayCap->addChild(sprayParticles, -3);
}

// The close-up shows where the mouth layer's pictures are, except under the lens stencil: there the
// x-ray teeth and the broken tooth lying under the mask show through.
void Mouth_Surgery::Mask_Image()
{
    mask.build(this, mouthLayer, "ES_used_tool_6.png", 100);
    innerSpare = Node::create();
    mask.innerClip->addChild(innerSpare, 100);
    mask.innerClip->setLocalZOrder(100);
    mask.outerClip->setLocalZOrder(2);
}

// A looped tool sound must not outlive the scene: a scene change sends the finger no lift.
void Mouth_Surgery::onExit()
{
    stopLoopedEffect();
    Surgery::onExit();
}

} // namespace game
