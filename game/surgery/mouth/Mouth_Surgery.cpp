// The mouth surgery's layout and its x-ray mask: the patient, the panel with six tools (only the
// opener in it at first), the opener and its two jaw hooks, the hidden mouth close-up and the tools
// in use waiting off the screen.
#include "game/surgery/mouth/Mouth_Surgery.h"

#include "game/app/GameState.h"
#include "game/overlays/setting_panel.h"

namespace game
{

using namespace engine;

namespace
{
constexpr Vec2 kParked = kOffScreen;

// Sprites placed at design points, design scale × scale, in drawing order.
struct Place
{
    Sprite* Mouth_Surgery::*sprite;
    const char* image;
    Vec2 point; // kParked: off the screen until used
    int z;
    float scale;
};

// The tool panel and where each thumbnail rests in it.
struct ToolCard
{
    const char* thumb;
    Vec2 home;
};
constexpr ToolCard kTools[6] = {
    {"Eye_Panal_Tool_5.png", {488, 50}},   // 1 mouth opener
    {"Mouth_Panal_Tool_2.png", {155, 81}}, // 2 tooth brush
    {"Mouth_Panal_Tool_3.png", {404, 87}}, // 3 dust machine
    {"ES_Minieye_Tool_2.png", {579, 130}}, // 4 spray
    {"ES_Minieye_Tool_3.png", {727, 63}},  // 5 germ laser
    {"Mouth_Panal_Tool_6.png", {873, 93}}, // 6 x-ray lens
};
constexpr Vec2 kPanel{514, 74};
constexpr float kBelowScreen = -300; // where tools 2–6 wait until the mouth is open

// The opener closed over the lips, and the jaw hooks at its corners.
constexpr Vec2 kOpener{458, 298};
constexpr float kOpenerClosedScale = 0.5f;
constexpr Vec2 kHookLeft{371, 304};
constexpr Vec2 kHookRight{543, 305};

// Under the mask: seen only through the lens-shaped hole.
constexpr Place kUnderTheMask[] = {
    {&Mouth_Surgery::xrayTeeth, "MS_xray_teeth.png", {454, 304}, 0, 1},
    {&Mouth_Surgery::brokenTooth, "MS_Teeth_brocken_part.png", {452, 238}, 0, 1},
};
// The mouth close-up, in the mouth layer, hidden until the mouth opens.
constexpr Place kCloseUp[] = {
    {&Mouth_Surgery::mouth, "MS_mouth.png", {458, 298}, 0, 1},
    {&Mouth_Surgery::tongueDirt, "MS_tongue_Durt.png", {454, 271}, 0, 1},
    {&Mouth_Surgery::whiteTooth, "MS_white_tooth.png", {457, 305}, 0, 1},
    {&Mouth_Surgery::yellowTooth, "MS_yellow_tooth.png", {457, 305}, 0, 1},
};
constexpr Vec2 kGermTeeth[4] = {{572, 277}, {577, 320}, {342, 274}, {328, 325}};

// The three germs living in the mouth.
struct MouthGerm
{
    const char* skeleton;
    const char* animation;
    Vec2 point;
    float scaleX, scaleY; // × designScale; a negative x mirrors
};
constexpr MouthGerm kMouthGerms[3] = {
    {"Jums_1", "Animation_1", {537, 284}, 0.1f, 0.1f},
    {"Jums_4", "Animation_2", {386, 247}, -0.3f, 0.3f},
    {"Jums_6", "Animation_2", {401, 313}, 0.2f, 0.2f},
};

// The tools in use, off the screen until picked.
constexpr Place kToolsInUse[] = {
    {&Mouth_Surgery::brush, "MS_Use_brush.png", kParked, 10, 1},
    {&Mouth_Surgery::spray, "ES_Mini_Usesprey.png", kParked, 10, 1},
    {&Mouth_Surgery::xrayLens, "ES_used_tool_6.png", kParked, 15, 1},
};
// The machine's working end: its blinking light and the dust it blows, in its own space.
constexpr Vec2 kMachineLight{21, 157};
constexpr const char* kMachineFrames[] = {"MS_machine_animation_1.png", "MS_machine_animation_2.png"};
constexpr double kMachineFrameTime = 0.1;
constexpr Vec2 kMachineDust{8, 146};
constexpr Vec2 kSprayCap{-6, 154};
constexpr Vec2 kSprayMist{2, 26}; // in the cap's space

// The first hint: from the opener to the lips.
constexpr double kFirstHintDelay = 1.5;
constexpr int kHintAngle = -30;
constexpr int kLongHint = 500;
constexpr float kKeysAfter = 2;
} // namespace

Mouth_Surgery::Mouth_Surgery() : PatientRig(this, PatientScene::Mouth) {}

bool Mouth_Surgery::init()
{
    if (!Screen::init()) return false;
    lastGermTooth = -1;
    germTeethCleaned = 0;

    auto* settings = setting_panel::create();
    globals().stn_Mouth_Surgery = settings;
    addChild(settings, 1000);
    auto* hand = Hand_Indication::create();
    globals().MS_Indication = hand;
    addChild(hand, 50);

    background = addSprite("Mouth_SurgeryBG.png", at(512, 384));
    buildPatient();
    buildPanel();
    buildMouth();
    buildTools();

    scheduleOnce(&SceneShell::KeyBackOn, kKeysAfter);
    squeezeForBanner();
    hand->OneWayMove(thumb(1)->position(), lips->position(), kHintAngle, kFirstHintDelay, 1.0f, kLongHint);
    Mask_Image();
    listenToTouches();
    return true;
}

void Mouth_Surgery::buildPatient()
{
    Layer* layer = Layer::create();
    addChild(layer);
    PatientRig::buildPatient(layer);
}

// Only the opener is in the panel; the other five wait below the screen, locked.
void Mouth_Surgery::buildPanel()
{
    panel = addSprite("Eye_penal.png", at(kPanel.x, kPanel.y));
    for (std::size_t i = 0; i < 6; ++i)
    {
        toolHomes[i] = at(kTools[i].home.x, kTools[i].home.y);
        Sprite* t = addSprite(kTools[i].thumb, toolHomes[i]);
        t->setOpacity(kToolLocked);
        if (i > 0) t->setPositionY(designY(kBelowScreen));
        toolThumbs[i] = t;
    }
    thumb(1)->setOpacity(kThumbReady);
}

void Mouth_Surgery::buildMouth()
{
    mouthOpener = addSprite("MS_MouthScal.png", at(kOpener.x, kOpener.y));
    mouthOpener->setScale(designScale() * kOpenerClosedScale);
    mouthOpener->setVisible(false);

    jawHookLeft = addSprite("ES_used_tool_1.png", at(kHookLeft.x, kHookLeft.y), 10);
    jawHookLeft->setAnchorPoint({0.93f, 0.85f});
    jawHookLeft->setVisible(false);
    jawHookRight = addSprite("ES_used_tool_1.png", at(kHookRight.x, kHookRight.y), 10);
    jawHookRight->setAnchorPoint({0.95f, 0.85f});
    jawHookRight->setRotation(-150);
    jawHookRight->setVisible(false);

    for (const Place& p : kUnderTheMask)
    {
        this->*p.sprite = addSprite(p.image, at(p.point.x, p.point.y), p.z, p.scale);
        (this->*p.sprite)->setVisible(false);
    }

    mouthLayer = Layer::create();
    auto addToMouth = [this](const char* image, Vec2 point)
    {
        Sprite* s = Sprite::create(image);
        s->setPosition(at(point.x, point.y));
        setDesignScale(s);
        s->setVisible(false);
        mouthLayer->addChild(s);
        return s;
    };
    for (const Place& p : kCloseUp)
        this->*p.sprite = addToMouth(p.image, p.point);
    for (std::size_t i = 0; i < 4; ++i)
        germTeeth[i] = addToMouth(("MS_Teeth_jums_" + std::to_string(i + 1) + ".png").c_str(), kGermTeeth[i]);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const MouthGerm& g = kMouthGerms[i];
        auto* germ = SkeletonAnimation::createWithJsonFile(std::string(g.skeleton) + ".json",
                                                           std::string(g.skeleton) + ".atlas", 1);
        germ->setToSetupPose();
        germ->clearTracks();
        germ->setAnimation(0, g.animation, true);
        germ->setPosition(at(g.point.x, g.point.y));
        germ->setScale(designScaleX() * g.scaleX, designScaleY() * g.scaleY);
        germ->setVisible(false);
        mouthLayer->addChild(germ);
        mouthGerms[i] = germ;
    }
}

void Mouth_Surgery::buildTools()
{
    aimDot = addSprite("dummy_dot.png", kParked, -50);
    aimDot->setVisible(false);
    for (const Place& p : kToolsInUse)
        this->*p.sprite = addSprite(p.image, p.point, p.z, p.scale);
    brush->setAnchorPoint({0.8f, 0.5f});
    brush->setOpacity(0);

    machine = addSprite("MS_black_dust_machine.png", {512, 384}, 10);
    machine->setAnchorPoint({0.7f, 0.3f});
    machine->setVisible(false);
    machineAnimation = Sprite::create(kMachineFrames[0]);
    machineAnimation->setPosition(kMachineLight);
    machine->addChild(machineAnimation, -1);
    machineAnimation->run(
        repeatForever(animate({std::begin(kMachineFrames), std::end(kMachineFrames)}, kMachineFrameTime)));
    machineDust = ParticleSystem::create("Yellow_dirt_particle.plist");
    machineDust->setPosition(kMachineDust);
    machineDust->setRotation(30);
    machineDust->stop();
    machine->addChild(machineDust, -2);

    spray->setAnchorPoint({0.5f, 0.2f});
    spray->setOpacity(0);
    sprayCap = Sprite::create("ES_Mini_Usesprey_cap.png");
    sprayCap->setPosition(kSprayCap);
    sprayCap->setOpacity(0);
    spray->addChild(sprayCap, -1);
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
    outerMask = ClippingNode::create(mouthLayer);
    outerMask->setContentSize(Size(mouthLayer->contentSize().width * mouthLayer->scaleX(),
                                   mouthLayer->contentSize().height * mouthLayer->scaleY()));
    outerMask->setAnchorPoint({0.5f, 0.5f});
    outerMask->setPosition({contentSize().width / 2, contentSize().height / 2});

    ClippingNode* inner = ClippingNode::create();
    inner->setInverted(true);
    inner->setAlphaThreshold(0.05f);
    inner->addChild(mouthLayer, 100);
    innerSpare = Node::create();
    inner->addChild(innerSpare, 100);

    lensStencil = Node::create();
    lensStencil->addChild(Sprite::create("ES_used_tool_6.png"));
    inner->setStencil(lensStencil);
    parkOffScreen(lensStencil);

    outerMask->addChild(inner, 100);
    addChild(outerMask, 2);
}

// A looped tool sound must not outlive the scene: a scene change sends no lift.
void Mouth_Surgery::onExit()
{
    stopLoopedEffect();
    Screen::onExit();
}

} // namespace game
