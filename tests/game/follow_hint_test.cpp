// A child follows the hint hand: for every hint that points a tool at its target, the finger picks the
// tool and then moves so that the tool's working end (its tip) follows the hand's path at the hand's
// own pace, frame by frame: finger = hand point − the tool's finger-to-tip offset, as the pack's
// manifest records it (and as the scene's own tip marker must agree). Where the step needs rubbing,
// the finger rubs at the end (within 10 points, at most 5 s). Then the step must be done.
//
// Each surgery has a table of its hints below and one parameterised test over it; a surgery adds its
// own table, fixture and INSTANTIATE next to the ear's.
#include "ear_fixture.h"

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

// --- The ear ---

class EarHints;

// One hint of the ear that points a tool at its target.
struct EarHint
{
    const char* name;
    std::function<void(EarHints&)> reach; // plays until the hint is about to be shown
    // The dragged picture and the source= of its manifest probe line.
    std::function<std::pair<std::string, std::string>(EarHints&)> probe;
    std::function<Vec2(EarHints&)> pickAt;
    // The tool as the scene shows it and its working point (its tip marker, or its own centre).
    std::function<std::pair<const Node*, Vec2>(EarHints&)> toolAndTip;
    bool rub;
    std::function<bool(EarHints&)> done;
};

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

    // The tip marker's point from the scene's own nodes.
    std::pair<const Node*, Vec2> tipOf(const Sprite* tool, const Node* tip) const
    {
        return {tool, tool->convertToWorldSpace(tip->position())};
    }
    std::pair<const Node*, Vec2> centreOf(const Sprite* tool) const { return {tool, centre(tool)}; }
    int firstRecipeBottle() const { return ear->mixing.recipe[0]; }
};

std::function<std::pair<std::string, std::string>(EarHints&)> fixed(const char* tool, const char* source)
{
    return [=](EarHints&) { return std::pair<std::string, std::string>{tool, source}; };
}

const EarHint kEarHints[] = {
    {"the plucker to the left ear", [](EarHints&) {},
     fixed("ES_used_tool_plucker.png", "ear step 1: left plucker tip"),
     [](EarHints& t) { return t.centre(t.ear->tool1Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->leftPlucker, t.ear->leftPluckerTip); }, false,
     [](EarHints& t) { return t.ear->rightEarDirt->opacity() == 254; }}, // the right ear is next
    {"the plucker to the right ear", [](EarHints& t) { t.openLeftEar(); },
     fixed("ES_used_tool_plucker.png", "ear step 1: right plucker tip, plucker mirrored"),
     [](EarHints& t) { return t.centre(t.ear->tool1Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->rightPlucker, t.ear->rightPluckerTip); }, false,
     [](EarHints& t) { return t.ear->step == 2; }},
    {"the scanner to the left ear",
     [](EarHints& t)
     {
         t.openLeftEar();
         t.openRightEar();
     },
     fixed("ES_used_tool_2.png", "ear step 2: scanner tip"),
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
     fixed("ES_used_tool_2.png", "ear step 2: scanner tip"),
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
     [](EarHints& t) { return t.centreOf(t.ear->mixing.bottles[static_cast<std::size_t>(t.firstRecipeBottle())]); },
     false,
     [](EarHints& t)
     { return t.ear->mixing.bottles[static_cast<std::size_t>(t.firstRecipeBottle())]->opacity() == 254; }}, // poured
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
     fixed("ES_M1_spoon.png", "ear mixing: the spoon's own box on the bowl target"),
     [](EarHints& t) { return t.centre(t.ear->mixing.spoon); }, [](EarHints& t) { return t.centreOf(t.ear->mixing.spoon); },
     false, [](EarHints& t) { return t.ear->mixing.spoon->opacity() == 255; }}, // stirring
    {"the germ tool to the left ear", [](EarHints& t) { t.playToStep(4); },
     fixed("ES_used_tool_4.png", "ear step 4: germ tool tip on the hidden ear dirt"),
     [](EarHints& t) { return t.centre(t.ear->tool4Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->tool4, t.ear->tool4Tip); }, false,
     [](EarHints& t) { return t.ear->miniGameOn; }}, // the germ close-up is open
    {"the suction tool to the left ear", [](EarHints& t) { t.playToStep(5); },
     fixed("ES_used_tool_5.png", "ear step 5: suction tip on the opened ear"),
     [](EarHints& t) { return t.centre(t.ear->tool5Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->tool5, t.ear->tool5Tip); }, false,
     [](EarHints& t) { return t.ear->leftEar->opacity() == 254; }}, // the right ear is next
    {"the suction tool to the right ear",
     [](EarHints& t)
     {
         t.playToStep(5);
         t.suck(t.ear->leftEar);
     },
     fixed("ES_used_tool_5.png", "ear step 5: suction tip on the opened ear"),
     [](EarHints& t) { return t.centre(t.ear->tool5Thumb); },
     [](EarHints& t) { return t.tipOf(t.ear->tool5, t.ear->tool5Tip); }, false,
     [](EarHints& t) { return t.ear->rightEar->opacity() == 255; }}, // sucked
};

void PrintTo(const EarHint& hint, std::ostream* out)
{
    *out << hint.name;
}

TEST_P(EarHints, followingTheHandWithTheToolsTipDoesTheStep)
{
    const EarHint& hint = GetParam();
    hint.reach(*this);
    const auto path = recordHint(driver, game::globals().ES_hand->hand);
    ASSERT_GT(path.size(), 30u) << "no glide of the hand was seen";

    // The offset the child must keep: as the manifest records it, and as the scene really has it.
    driver.down(hint.pickAt(*this));
    driver.tick();
    const auto [tool, tip] = hint.toolAndTip(*this);
    const Vec2 sceneOffset = tip - worldPosition(tool);
    const auto [picture, source] = hint.probe(*this);
    const Vec2 offset = recordedOffset(picture, source);
    EXPECT_NEAR(offset.x, sceneOffset.x, 1.5) << "the scene's tip is not where the manifest says";
    EXPECT_NEAR(offset.y, sceneOffset.y, 1.5) << "the scene's tip is not where the manifest says";
    driver.up(hint.pickAt(*this)); // back to the panel: the child starts the gesture now
    driver.advance(0.5);

    EXPECT_TRUE(follow(driver, hint.pickAt(*this), path, offset, hint.rub, [&] { return hint.done(*this); }))
        << "following the hand from (" << path.front().x << ", " << path.front().y << ") to ("
        << path.back().x << ", " << path.back().y << ") with the tip did not do the step";
}

INSTANTIATE_TEST_SUITE_P(Ear, EarHints, ::testing::ValuesIn(kEarHints),
                         [](const auto& info)
                         {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

} // namespace
} // namespace followhint
