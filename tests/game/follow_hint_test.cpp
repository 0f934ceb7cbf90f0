// A child follows the hint hand: for every hint that points a tool at its target, the finger picks the
// tool and then moves so that the tool's working end (its tip) follows the hand's path at the hand's
// own pace, frame by frame: finger = hand point − the tool's finger-to-tip offset, as the pack's
// manifest records it (and as the scene's own tip marker must agree). Where the step needs rubbing,
// the finger rubs at the end (within 10 points, at most 5 s). Then the step must be done.
//
// Each surgery has a table of its hints below and one parameterised test over it; a surgery adds its
// own table, fixture and INSTANTIATE next to the others.
#include "ear_fixture.h"
#include "eye_fixture.h"
#include "mouth_fixture.h"
#include "nose_fixture.h"

#include "Manifest.h"

#include <cmath>
#include <functional>

namespace followhint
{
namespace
{

using engine::Node;
using engine::Sprite;
using engine::TestDriver;
using engine::Vec2;

// The finger-to-tip offset the manifest records for one use of a tool (its probe line's source=).
Vec2 recordedOffset(const std::string& tool, const std::string& source)
{
    static const assetpack::Manifest manifest = []
    {
        std::string error;
        auto read = assetpack::readManifest(MEDIPLUME_ASSET_MANIFEST, &error);
        if (!read) ADD_FAILURE() << error;
        return read.value_or(assetpack::Manifest{});
    }();
    for (const auto& probe : manifest.probes)
        if (probe.tool == tool && probe.attributes.text("source") == source)
            if (const auto offset = probe.attributes.point("offset"))
                return {static_cast<float>(offset->x), static_cast<float>(offset->y)};
    ADD_FAILURE() << "no probe line for " << tool << " with source \"" << source << "\" and an offset";
    return {};
}

Vec2 worldPosition(const Node* node)
{
    return node->parent()->convertToWorldSpace(node->position());
}

// Watches the hand until it sets out on its next glide and records its fingertip, one point a frame,
// until it stops or starts to fade. Empty when no glide starts within `patience` seconds.
std::vector<Vec2> recordHint(TestDriver& driver, const Sprite* hand, double patience = 12)
{
    std::vector<Vec2> path;
    bool wasShown = hand->opacity() == 255;
    for (int frame = 0; frame < patience * 60; ++frame)
    {
        driver.tick();
        const bool shown = hand->opacity() == 255;
        if (shown && !wasShown)
            path = {worldPosition(hand)}; // a fresh glide from its start
        else if (shown && !path.empty())
        {
            const Vec2 p = worldPosition(hand);
            if (p == path.back() && path.size() > 1) return path; // arrived
            path.push_back(p);
        }
        else if (!shown && path.size() > 1)
            return path; // fading out at the end
        wasShown = shown;
    }
    return {};
}

// Keeps a finger on the screen, as a child's finger is.
Vec2 onScreen(Vec2 p)
{
    return {std::clamp(p.x, 1.f, 1023.f), std::clamp(p.y, 1.f, 767.f)};
}

// The whole gesture: pick at `pickAt`, steer the tip along `path`, rub at the end if asked until
// `done`, lift. Then give the scene up to 3 s to finish the step.
bool follow(TestDriver& driver, Vec2 pickAt, const std::vector<Vec2>& path, Vec2 offset, bool rub,
            const std::function<bool()>& done)
{
    driver.down(pickAt);
    for (const Vec2& p : path)
        driver.move(onScreen(p - offset));
    const Vec2 end = onScreen(path.back() - offset);
    for (int frame = 0; rub && frame < 5 * 60 && !done(); ++frame)
    {
        const double a = frame * 2 * M_PI / 30; // two small circles a second
        driver.move(end + Vec2{static_cast<float>(8 * std::cos(a)), static_cast<float>(8 * std::sin(a))});
    }
    driver.up(end);
    for (int frame = 0; frame < 3 * 60 && !done(); ++frame)
        driver.tick();
    return done();
}

// One hint that points a tool at its target, played in a surgery's fixture T.
template <class T> struct Hint
{
    const char* name;
    std::function<void(T&)> reach; // plays until the hint is about to be shown
    // The dragged picture and the source= of its manifest probe line.
    std::function<std::pair<std::string, std::string>(T&)> probe;
    std::function<Vec2(T&)> pickAt;
    // The tool as the scene shows it and its working point (its tip marker, or its own centre).
    std::function<std::pair<const Node*, Vec2>(T&)> toolAndTip;
    bool rub;
    std::function<bool(T&)> done;
};

template <class T> void PrintTo(const Hint<T>& hint, std::ostream* out)
{
    *out << hint.name;
}

template <class T>
std::function<std::pair<std::string, std::string>(T&)> fixed(const char* tool, const char* source)
{
    return [=](T&) { return std::pair<std::string, std::string>{tool, source}; };
}

// The tip marker's point, or the tool's own centre, from the scene's own nodes.
std::pair<const Node*, Vec2> tipOf(const Sprite* tool, const Node* tip)
{
    return {tool, tool->convertToWorldSpace(tip->position())};
}
std::pair<const Node*, Vec2> centreOf(const Sprite* tool)
{
    return {tool, tool->worldBoundingBox().center()};
}
// A tool that aims with the aim dot (a child of `layer`): one small move places the dot.
std::pair<const Node*, Vec2> aimDotOf(TestDriver& driver, const Node* tool, const Node* layer,
                                      const Sprite* aimDot)
{
    driver.move(worldPosition(tool) + Vec2{1, 0});
    return {tool, layer->convertToWorldSpace(aimDot->position())};
}

// The hint's hand is watched for its glide; the tool's offset is checked against the manifest; then
// the tool is picked and its tip steered along the hand's path, and the step must be done.
template <class T> void expectHintFollowed(T& t, const Hint<T>& hint, const Sprite* hand)
{
    TestDriver& driver = t.driver;
    hint.reach(t);
    const auto path = recordHint(driver, hand);
    ASSERT_GT(path.size(), 30u) << "no glide of the hand was seen";

    // The offset the child must keep: as the manifest records it, and as the scene really has it.
    driver.down(hint.pickAt(t));
    driver.tick();
    const auto [tool, tip] = hint.toolAndTip(t);
    const Vec2 sceneOffset = tip - worldPosition(tool);
    const auto [picture, source] = hint.probe(t);
    const Vec2 offset = recordedOffset(picture, source);
    EXPECT_NEAR(offset.x, sceneOffset.x, 1.5) << "the scene's tip is not where the manifest says";
    EXPECT_NEAR(offset.y, sceneOffset.y, 1.5) << "the scene's tip is not where the manifest says";
    driver.up(hint.pickAt(t)); // back to the panel: the child starts the gesture now
    driver.advance(0.5);

    EXPECT_TRUE(follow(driver, hint.pickAt(t), path, offset, hint.rub, [&] { return hint.done(t); }))
        << "following the hand from (" << path.front().x << ", " << path.front().y << ") to ("
        << path.back().x << ", " << path.back().y << ") with the tip did not do the step";
}

template <class T> std::string hintName(const ::testing::TestParamInfo<Hint<T>>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// --- The ear ---

class EarHints;
using EarHint = Hint<EarHints>;

class EarHints : public eartest::EarTest, public ::testing::WithParamInterface<EarHint>
{
public:
    using EarTest::box;
    using EarTest::centre;
    using EarTest::cleanEar;
    using EarTest::driver;
    using EarTest::ear;
    using EarTest::killAllGerms;
    using EarTest::mixAndDrip;
    using EarTest::openLeftEar;
    using EarTest::openMixing;
    using EarTest::openRightEar;
    using EarTest::playToStep;
    using EarTest::pourRecipe;
    using EarTest::shelfPoint;
    using EarTest::suck;

    std::pair<const Node*, Vec2> tipOf(const Sprite* tool, const Node* tip) const
    {
        return followhint::tipOf(tool, tip);
    }
    std::pair<const Node*, Vec2> centreOf(const Sprite* tool) const { return {tool, centre(tool)}; }
    int firstRecipeBottle() const { return ear->mixing.recipe[0]; }
};

constexpr auto fixedEar = fixed<EarHints>;

const EarHint kEarHints[] = {
    {"the plucker to the left ear", [](EarHints&) {},
     fixedEar("ES_used_tool_plucker.png", "ear step 1: left plucker tip"),
     [](EarHints& t) { return t.centre(t.ear->tool1Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->leftPlucker, t.ear->leftPluckerTip); }, false,
     [](EarHints& t) { return t.ear->rightEarDirt->opacity() == 254; }}, // the right ear is next
    {"the plucker to the right ear", [](EarHints& t) { t.openLeftEar(); },
     fixedEar("ES_used_tool_plucker.png", "ear step 1: right plucker tip, plucker mirrored"),
     [](EarHints& t) { return t.centre(t.ear->tool1Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->rightPlucker, t.ear->rightPluckerTip); }, false,
     [](EarHints& t) { return t.ear->step == 2; }},
    {"the scanner to the left ear",
     [](EarHints& t)
     {
         t.openLeftEar();
         t.openRightEar();
     },
     fixedEar("ES_used_tool_2.png", "ear step 2: scanner tip"),
     [](EarHints& t) { return t.centre(t.ear->tool2Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->scanner, t.ear->scannerTip); }, false,
     [](EarHints& t) { return t.ear->leftEarDirt->opacity() == 254; }}, // cleaned
    {"the scanner to the right ear",
     [](EarHints& t)
     {
         t.openLeftEar();
         t.openRightEar();
         t.cleanEar(t.ear->leftEarDirt);
         t.driver.advance(4.1);
     },
     fixedEar("ES_used_tool_2.png", "ear step 2: scanner tip"),
     [](EarHints& t) { return t.centre(t.ear->tool2Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->scanner, t.ear->scannerTip); }, false,
     [](EarHints& t) { return t.ear->step == 3; }},
    // After the recipe hint along the shelves, the hand glides from the bottles to the bowl.
    {"a recipe bottle to the bowl",
     [](EarHints& t)
     {
         t.playToStep(3);
         t.openMixing();
         t.driver.advance(3.1); // the glide along the recipe has been cut short
     },
     [](EarHints& t)
     {
         const std::string n = std::to_string(t.firstRecipeBottle() + 1);
         return std::pair{"ES_M1_bottle_" + n + ".png",
                          "ear mixing: bottle " + n + "'s own box on the bowl target"};
     },
     [](EarHints& t) { return t.shelfPoint(t.firstRecipeBottle()); },
     [](EarHints& t)
     { return t.centreOf(t.ear->mixing.bottles[static_cast<std::size_t>(t.firstRecipeBottle())]); },
     false,
     [](EarHints& t)
     {
         return t.ear->mixing.bottles[static_cast<std::size_t>(t.firstRecipeBottle())]->opacity() == 254;
     }}, // poured
    {"the spoon to the bowl",
     [](EarHints& t)
     {
         t.playToStep(3);
         t.openMixing();
         // A child who follows the hints pours once the hand has shown the bowl (the panel's
         // own glide to the bowl comes 5.5 s after the tap) and then waits for the spoon's hint.
         t.driver.advance(4.5);
         t.pourRecipe();
         t.driver.advance(2);
     },
     fixedEar("ES_M1_spoon.png", "ear mixing: the spoon's own box on the bowl target"),
     [](EarHints& t) { return t.centre(t.ear->mixing.spoon); },
     [](EarHints& t) { return t.centreOf(t.ear->mixing.spoon); }, false,
     [](EarHints& t) { return t.ear->mixing.spoon->opacity() == 255; }}, // stirring
    {"the germ tool to the left ear", [](EarHints& t) { t.playToStep(4); },
     fixedEar("ES_used_tool_4.png", "ear step 4: germ tool tip on the hidden ear dirt"),
     [](EarHints& t) { return t.centre(t.ear->tool4Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->tool4, t.ear->tool4Tip); }, false,
     [](EarHints& t) { return t.ear->miniGameOn; }}, // the germ close-up is open
    {"the suction tool to the left ear", [](EarHints& t) { t.playToStep(5); },
     fixedEar("ES_used_tool_5.png", "ear step 5: suction tip on the opened ear"),
     [](EarHints& t) { return t.centre(t.ear->tool5Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->tool5, t.ear->tool5Tip); }, false,
     [](EarHints& t) { return t.ear->leftEar->opacity() == 254; }}, // the right ear is next
    {"the suction tool to the right ear",
     [](EarHints& t)
     {
         t.playToStep(5);
         t.suck(t.ear->leftEar);
     },
     fixedEar("ES_used_tool_5.png", "ear step 5: suction tip on the opened ear"),
     [](EarHints& t) { return t.centre(t.ear->tool5Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->tool5, t.ear->tool5Tip); }, false,
     [](EarHints& t) { return t.ear->rightEar->opacity() == 255; }}, // sucked
};

TEST_P(EarHints, followingTheHandWithTheToolsTipDoesTheStep)
{
    expectHintFollowed<EarHints>(*this, GetParam(), game::globals().ES_hand->hand);
}

INSTANTIATE_TEST_SUITE_P(Ear, EarHints, ::testing::ValuesIn(kEarHints), hintName<EarHints>);

// --- The eye ---

class EyeHints;
using EyeHint = Hint<EyeHints>;

class EyeHints : public eyetest::EyeTest, public ::testing::WithParamInterface<EyeHint>
{
public:
    using EyeTest::bandage;
    using EyeTest::centre;
    using EyeTest::cleaningDrops;
    using EyeTest::cleanOneEye;
    using EyeTest::closeUp;
    using EyeTest::driver;
    using EyeTest::dropperOnEye;
    using EyeTest::eye;
    using EyeTest::inCloseUp;
    using EyeTest::playToTool5;
    using EyeTest::pluck;
    using EyeTest::scoop;
    using EyeTest::wipeBoth;

    std::pair<const Node*, Vec2> aimOf(const Node* tool, const Node* layer, const Sprite* aimDot)
    {
        return aimDotOf(driver, tool, layer, aimDot);
    }
    std::pair<const Node*, Vec2> eyeAim(const Node* tool) { return aimOf(tool, eye, eye->aimDot); }
    // A tool that works with its whole box, recorded at the point the finger holds (the tilted
    // dropper's box centre lies a few points off it).
    static std::pair<const Node*, Vec2> heldAt(const Node* tool) { return {tool, worldPosition(tool)}; }
    void playToTool4()
    {
        wipeBoth();
        bandage();
        pluck();
    }
};

// The close-up's own hand shows its tools' hints.
class EyeCloseUpHints : public EyeHints
{
};

constexpr auto fixedEye = fixed<EyeHints>;

// Hints whose ends lie off their targets, left as written: in the close-up the laser's and the
// syringe's hands end on the eye ball, where there is no germ and no vein.
const EyeHint kEyeHints[] = {
    // The glide passes over the left puddle on its way to the right one, where the child rubs.
    {"the tissue over both puddles", [](EyeHints&) {},
     fixedEye("ES_Use_tsu_papar.png", "eye tool 1: the tissue's own box"),
     [](EyeHints& t) { return t.centre(t.eye->tool1Thumb); },
     [](EyeHints& t) { return centreOf(t.eye->tissue); }, true,
     [](EyeHints& t) { return t.eye->rightWater->position() == game::kOffScreen; }},
    {"the cotton plucker to injury 1",
     [](EyeHints& t)
     {
         t.wipeBoth();
         t.bandage();
     },
     fixedEye("ES_Use_CottonPlucker.png", "eye tool 3: cotton plucker aim dot"),
     [](EyeHints& t) { return t.centre(t.eye->tool3Thumb); },
     [](EyeHints& t) { return t.eyeAim(t.eye->cottonPlucker); }, true,
     [](EyeHints& t) { return t.eye->tool4Thumb->opacity() == 255; }},
    // The hand points at injury 1, inside the right crust: the left crust has no hint of its own.
    {"the scoop to the right crust", [](EyeHints& t) { t.playToTool4(); },
     fixedEye("ES_Use_booger.png", "eye tool 4: dirt scoop aim dot"),
     [](EyeHints& t) { return t.centre(t.eye->tool4Thumb); },
     [](EyeHints& t) { return t.eyeAim(t.eye->dirtScoop); }, true,
     [](EyeHints& t) { return t.eye->rightDirt->position() == game::kOffScreen; }},
    {"the dropper to the left eye",
     [](EyeHints& t)
     {
         t.playToTool4();
         t.scoop(t.eye->leftDirt);
         t.driver.advance(0.4);
         t.scoop(t.eye->rightDirt);
     },
     fixedEye("Eye_Panal_Tool_5.png", "eye tool 5: dropper thumbnail aim dot on ring 1"),
     [](EyeHints& t) { return t.centre(t.eye->tool5Thumb); },
     [](EyeHints& t) { return t.eyeAim(t.eye->tool5Thumb); }, false,
     [](EyeHints& t) { return t.closeUp() != nullptr; }},
    {"the dropper to the right eye",
     [](EyeHints& t)
     {
         t.playToTool5();
         t.cleanOneEye();
     },
     fixedEye("Eye_Panal_Tool_5.png", "eye tool 5: dropper thumbnail aim dot on ring 1"),
     [](EyeHints& t) { return t.centre(t.eye->tool5Thumb); },
     [](EyeHints& t) { return t.eyeAim(t.eye->tool5Thumb); }, false,
     [](EyeHints& t) { return t.closeUp() != nullptr; }},
};

const EyeHint kEyeCloseUpHints[] = {
    {"the drops to the eye",
     [](EyeHints& t)
     {
         t.playToTool5();
         t.dropperOnEye();
     },
     fixedEye("ES_Drop_Ani_cap.png", "eye cleaning tool 1: the dropper's own box on ring 1"),
     [](EyeHints& t) { return t.inCloseUp(t.closeUp()->tool(1)); },
     [](EyeHints& t) { return EyeHints::heldAt(t.closeUp()->dropper); }, false,
     [](EyeHints& t) { return t.closeUp()->tool(2)->opacity() == 255; }},
    {"the spray to the eye",
     [](EyeHints& t)
     {
         t.playToTool5();
         t.dropperOnEye();
         t.cleaningDrops();
     },
     fixedEye("ES_Mini_Usesprey.png", "eye cleaning tool 2: the spray's own box on ring 1"),
     [](EyeHints& t) { return t.inCloseUp(t.closeUp()->tool(2)); },
     [](EyeHints& t) { return EyeHints::heldAt(t.closeUp()->spray); }, false,
     [](EyeHints& t) { return t.closeUp()->sprayCap->numberOfRunningActions() > 0; }}, // it sprays
};

TEST_P(EyeHints, followingTheHandWithTheToolsTipDoesTheStep)
{
    expectHintFollowed<EyeHints>(*this, GetParam(), game::globals().Indication->hand);
}

TEST_P(EyeCloseUpHints, followingTheHandWithTheToolsTipDoesTheStep)
{
    EyeHint hint = GetParam();
    hint.reach(*this); // the close-up, and its own hand, exist from here on
    hint.reach = [](EyeHints&) {};
    expectHintFollowed<EyeHints>(*this, hint, game::globals().EC_Indication->hand);
}

INSTANTIATE_TEST_SUITE_P(Eye, EyeHints, ::testing::ValuesIn(kEyeHints), hintName<EyeHints>);
INSTANTIATE_TEST_SUITE_P(Eye, EyeCloseUpHints, ::testing::ValuesIn(kEyeCloseUpHints), hintName<EyeHints>);

// --- The mouth ---

class MouthHints;
using MouthHint = Hint<MouthHints>;

class MouthHints : public mouthtest::MouthTest, public ::testing::WithParamInterface<MouthHint>
{
public:
    using MouthTest::brushTooth;
    using MouthTest::centre;
    using MouthTest::cleanGermTeeth;
    using MouthTest::driver;
    using MouthTest::findBrokenTooth;
    using MouthTest::mouth;
    using MouthTest::openMouth;
    using MouthTest::playToLens;

    std::pair<const Node*, Vec2> aimOf(const Node* held)
    {
        return aimDotOf(driver, held, mouth, mouth->aimDot);
    }
};

constexpr auto fixedMouth = fixed<MouthHints>;

// The brush and the laser are shown by a hand blinking on their cards, with no way to a target: the
// brush goes onto the yellow teeth a child sees, the laser is a tap. The lens's hand ends on the
// middle of the mouth, where the broken tooth's crown reaches.
const MouthHint kMouthHints[] = {
    {"the opener to the lips", [](MouthHints&) {},
     fixedMouth("Eye_Panal_Tool_5.png", "mouth tool 1: opener thumbnail aim dot on ring 1"),
     [](MouthHints& t) { return t.centre(t.mouth->tool1Thumb); },
     [](MouthHints& t) { return t.aimOf(t.mouth->tool1Thumb); }, false,
     [](MouthHints& t) { return t.mouth->lips->opacity() == game::kCleaned; }}, // the mouth opens
    {"the machine to the first germ tooth",
     [](MouthHints& t)
     {
         t.openMouth();
         t.brushTooth();
     },
     fixedMouth("MS_black_dust_machine.png", "mouth tool 3: machine aim dot at 0.3 scale"),
     [](MouthHints& t) { return t.centre(t.mouth->tool3Thumb); },
     [](MouthHints& t) { return t.aimOf(t.mouth->machine); }, true,
     [](MouthHints& t) { return t.mouth->germTeethCleaned == 1; }},
    {"the spray to the tongue",
     [](MouthHints& t)
     {
         t.openMouth();
         t.brushTooth();
         t.cleanGermTeeth();
     },
     fixedMouth("ES_Mini_Usesprey.png", "mouth tool 4: spray aim dot"),
     [](MouthHints& t) { return t.centre(t.mouth->tool4Thumb); },
     [](MouthHints& t) { return t.aimOf(t.mouth->spray); }, true,
     [](MouthHints& t) { return t.mouth->tongueDirt->opacity() == 0; }},
    {"the lens to the broken tooth", [](MouthHints& t) { t.playToLens(); },
     fixedMouth("ES_used_tool_6.png", "mouth tool 6: aim dot on the lens"),
     [](MouthHints& t) { return t.centre(t.mouth->tool6Thumb); },
     [](MouthHints& t) { return t.aimOf(t.mouth->xrayLens); }, false,
     [](MouthHints& t) { return t.mouth->busy; }}, // found: the jigsaw opens
};

TEST_P(MouthHints, followingTheHandWithTheToolsTipDoesTheStep)
{
    expectHintFollowed<MouthHints>(*this, GetParam(), game::globals().MS_Indication->hand);
}

INSTANTIATE_TEST_SUITE_P(Mouth, MouthHints, ::testing::ValuesIn(kMouthHints), hintName<MouthHints>);

// The jigsaw has a hand of its own: from piece 1 in the tray to its place in the jaw.
TEST_F(MouthHints, followingTheJigsawsHandWithPieceOneLocksItIn)
{
    playToLens();
    game::Teeth_Repair* jigsaw = findBrokenTooth();
    ASSERT_NE(jigsaw, nullptr);
    const MouthHint piece1 = {
        "piece 1 to its place",
        [](MouthHints&) {},
        fixedMouth("MS_Teeth_Mini_Use_1.png", "mouth jigsaw: a piece's own centre on its place"),
        [jigsaw](MouthHints&) { return jigsaw->trayThumbs[0]->position(); },
        [jigsaw](MouthHints&) { return centreOf(static_cast<const Sprite*>(jigsaw->draggedPiece())); },
        false,
        [jigsaw](MouthHints&) { return jigsaw->placedCount == 1; }};
    expectHintFollowed<MouthHints>(*this, piece1, game::globals().TR_Indication->hand);
}

// --- The nose ---

class NoseHints;
using NoseHint = Hint<NoseHints>;

class NoseHints : public nosetest::NoseTest, public ::testing::WithParamInterface<NoseHint>
{
public:
    using NoseTest::centre;
    using NoseTest::driver;
    using NoseTest::nose;
    using NoseTest::openNose;
    using NoseTest::playToStep;
    using NoseTest::removeBubble;
    using NoseTest::revealBones;
};

constexpr auto fixedNose = fixed<NoseHints>;

// The remover's tip is 128 points above the finger: its hint ends at y 368, above the remover's line
// at 300, but the finger that keeps the tip on the hand stays at y 240, below the line, so the
// remover follows it all the way. The picker's hint leads the first of its four trips, to a germ;
// the other trips follow the ring over the plate (the test after the table).
const NoseHint kNoseHints[] = {
    {"the opener to the nose", [](NoseHints&) {},
     fixedNose("ES_tool_1_thumb.png", "nose step 1: opener tip on the close-up front"),
     [](NoseHints& t) { return t.centre(t.nose->tool1Thumb); },
     [](NoseHints& t) { return tipOf(t.nose->tool1Thumb, t.nose->openerTip); }, false,
     [](NoseHints& t) { return t.nose->step == 2; }},
    {"the bubble remover to the left bubble", [](NoseHints& t) { t.openNose(); },
     fixedNose("NS_used_tool_2.png", "nose step 2: remover tip on a bubble"),
     [](NoseHints& t) { return t.centre(t.nose->tool2Thumb); },
     [](NoseHints& t) { return tipOf(t.nose->remover, t.nose->removerTip); }, false,
     [](NoseHints& t) { return t.nose->leftBubble->opacity() < 254; }}, // fading away
    {"the bubble remover to the right bubble",
     [](NoseHints& t)
     {
         t.openNose();
         t.removeBubble(t.nose->leftBubble);
     },
     fixedNose("NS_used_tool_2.png", "nose step 2: remover tip on the right bubble, remover mirrored"),
     [](NoseHints& t) { return t.centre(t.nose->tool2Thumb); },
     [](NoseHints& t) { return tipOf(t.nose->remover, t.nose->removerTip); }, false,
     [](NoseHints& t) { return t.nose->rightBubble->opacity() < 254; }},
    // The hand takes the first piece from its home along the row and up into the nose; its end is
    // close enough to the piece's own bone for it to snap in.
    {"the first bone piece into the nose",
     [](NoseHints& t)
     {
         t.playToStep(3);
         t.revealBones();
         t.driver.advance(3.8); // every piece has popped in
     },
     fixedNose("NS_MG_bone_thumb_1.png", "nose bones: a piece's own box on its bone"),
     [](NoseHints& t) { return t.centre(t.nose->bones.pieces[0]); },
     [](NoseHints& t) { return centreOf(t.nose->bones.pieces[0]); }, false,
     [](NoseHints& t) { return t.nose->bones.count == 1; }},
    {"the picker to a germ", [](NoseHints& t) { t.playToStep(4); },
     fixedNose("NS_used_tool_4.png", "nose step 4: picker tip on a germ marker"),
     [](NoseHints& t) { return t.centre(t.nose->tool4Thumb); },
     [](NoseHints& t) { return tipOf(t.nose->picker, t.nose->pickerTip); }, false,
     [](NoseHints& t) { return t.nose->germHeld; }}, // it carries a germ; the plate slides in
};

TEST_P(NoseHints, followingTheHandWithTheToolsTipDoesTheStep)
{
    expectHintFollowed<NoseHints>(*this, GetParam(), game::globals().NS_hand->hand);
}

INSTANTIATE_TEST_SUITE_P(Nose, NoseHints, ::testing::ValuesIn(kNoseHints), hintName<NoseHints>);

// The picker's four trips: the hand leads the first to a germ; from then on the ring pulsing over the
// plate shows where a carried germ goes, and the germs still in the nose are where the next trip
// goes. The tip follows the hand, then glides to the ring; for each of the other three it glides to
// the next germ in sight and to the ring again, at the hand's pace. Then the step is over.
class NosePickerTrips : public nosetest::NoseTest
{
};

TEST_F(NosePickerTrips, theRingOverThePlateLeadsEveryTripAfterTheHandsFirst)
{
    playToStep(4);
    const Sprite* ring = game::globals().NS_hand->ring1;
    const auto path = recordHint(driver, game::globals().NS_hand->hand);
    ASSERT_GT(path.size(), 30u);
    const Vec2 offset = recordedOffset("NS_used_tool_4.png", "nose step 4: picker tip on a germ marker");
    driver.down(centre(nose->tool4Thumb));
    for (const Vec2& p : path)
        driver.move(onScreen(p - offset));
    ASSERT_TRUE(nose->germHeld) << "the hand's trip did not reach a germ";

    // A glide of the tip at the hand's pace (a point a frame, 1 s for the way).
    const auto glideTo = [&](Vec2 goal)
    {
        const Vec2 from = nose->convertToWorldSpace(nose->picker->position()) + offset;
        for (int frame = 1; frame <= 60; ++frame)
            driver.move(onScreen(from + (goal - from) * (static_cast<float>(frame) / 60) - offset));
    };
    for (int trip = 1; trip <= 4; ++trip)
    {
        SCOPED_TRACE(trip);
        if (trip > 1)
        {
            const auto next = std::find_if(nose->germMarkers.begin(), nose->germMarkers.end(),
                                           [](const Sprite* m) { return m->opacity() == 255; });
            ASSERT_NE(next, nose->germMarkers.end());
            glideTo(worldPosition(*next));
            ASSERT_TRUE(nose->germHeld) << "the next germ was not taken";
        }
        for (int frame = 0; frame < 60 && ring->opacity() == 0; ++frame)
            driver.tick(); // the ring comes up soon after the germ is taken
        ASSERT_GT(ring->opacity(), 0) << "no ring shows where the germ goes";
        glideTo(worldPosition(ring));
        EXPECT_FALSE(nose->germHeld) << "the germ was not put on the plate";
        EXPECT_EQ(nose->picker->tag(), trip);
    }
    driver.up(nose->picker->position());
    driver.advance(0.9);
    EXPECT_EQ(nose->step, 5);
}

} // namespace
} // namespace followhint
