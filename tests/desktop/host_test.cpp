// The desktop's answers to the game's host calls, the input port's covering ad, the options, and the
// state dump's shape.
#include "Program.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/platform/SimulatedAds.h"
#include "engine/testing/Dump.h"
#include "engine/testing/TestDriver.h"
#include "hosts/desktop/cli/Input.h"
#include "hosts/desktop/cli/Monkey.h"
#include "hosts/desktop/cli/Options.h"
#include "hosts/desktop/services/DesktopHost.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using desktop::DesktopHost;
using desktop_test::TempDir;

namespace
{
// Gives each test a host whose hooks count the calls and use temporary folders. The hooks capture
// this fixture, so a host from make() must not outlive the test.
struct HostFixture : ::testing::Test
{
    TempDir writable, pictures;
    int asked = 0, told = 0, quits = 0;
    // What the ask hook returns. It is read at the time of the question, so a test can change it
    // after make().
    bool answer = false;
    std::string lastTold;

    DesktopHost make(bool headless = false)
    {
        desktop::DesktopHostHooks hooks;
        hooks.headless = headless;
        hooks.ask = [this](const std::string&, const std::string&)
        {
            ++asked;
            return answer;
        };
        hooks.tell = [this](const std::string& m, const std::string&)
        {
            ++told;
            lastTold = m;
        };
        hooks.quit = [this] { ++quits; };
        hooks.writableFolder = [this] { return writable.path(); };
        // A subfolder the fixture does not create, so a successful save shows that the host makes
        // the folder itself.
        hooks.picturesFolder = [this] { return pictures.path() / "Pictures"; };
        return DesktopHost(std::move(hooks));
    }

    // Lists what reached the pictures folder. With the error_code overload a folder that was never
    // made gives an empty list instead of an exception, which is how the tests check that nothing
    // was saved.
    std::vector<fs::path> saved() const
    {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(pictures.path() / "Pictures", ec))
            out.push_back(e.path());
        return out;
    }
};

const std::string kClass = "com/mediplume/app/AppActivity";
// The JNI signature of a method taking one String and returning nothing; "()V" takes no arguments.
const std::string kStringArg = "(Ljava/lang/String;)V";
} // namespace

// The first prompt is answered no and must only ask; the second is answered yes and must quit.
// Both end up in the host's record of calls, whatever the answer was.
TEST_F(HostFixture, ExitPromptQuitsOnYesOnly)
{
    DesktopHost host = make();
    EXPECT_TRUE(host.callStatic(kClass, "popup1", "()V"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(quits, 0);
    answer = true;
    EXPECT_TRUE(host.callStatic(kClass, "popup1", "()V"));
    EXPECT_EQ(quits, 1);
    ASSERT_EQ(host.toJson().size(), 2u);
    EXPECT_EQ(host.toJson()[0]["method"], "popup1");
    // A call made without an argument is recorded with a null, not with an empty string.
    EXPECT_TRUE(host.toJson()[0]["arg"].is_null());
}

// Saving and sharing both leave a copy in the pictures folder and tell the player once each, so
// two calls must give two files and two messages.
TEST_F(HostFixture, SavingCopiesThePictureUnderATimestampedNameAndSaysWhere)
{
    desktop_test::writeFile(writable / "ScreenShot.png", "picture bytes");
    DesktopHost host = make();
    EXPECT_TRUE(host.callStatic(kClass, "SaveImageAndroidJNI", kStringArg, "ScreenShot.png"));
    EXPECT_TRUE(host.callStatic(kClass, "ShareImageAndroidJNI", kStringArg, "ScreenShot.png"));
    const auto files = saved();
    // Both calls use the same source name and normally fall within one second, so a name made from
    // the time alone would let the second copy overwrite the first.
    ASSERT_EQ(files.size(), 2u); // the second in the same second gets its own name
    for (const auto& f : files)
    {
        EXPECT_EQ(desktop_test::readFile(f.string()), "picture bytes");
        EXPECT_TRUE(f.filename().string().starts_with("Mediplume-")) << f;
        EXPECT_EQ(f.extension(), ".png");
    }
    EXPECT_EQ(told, 2);
    EXPECT_NE(lastTold.find((pictures.path() / "Pictures").string()), std::string::npos) << lastTold;
    EXPECT_TRUE(fs::exists(writable / "ScreenShot.png")); // copied, not moved
}

// Refused names produce neither a file nor a message, unlike a plain name whose file is missing,
// which is reported.
TEST_F(HostFixture, ImageNamesOutsideTheWritableFolderAreRefused)
{
    TempDir elsewhere;
    desktop_test::writeFile(elsewhere / "secret.png", "not the game's");
    // A relative path that really leads from the writable folder to the existing file. Its refusal
    // therefore comes from the name check and not from a file that could not be found.
    const std::string outside = fs::relative(elsewhere.path() / "secret.png", writable.path()).string();
    DesktopHost host = make();
    // Covers the empty name, climbing with "..", a subfolder, and an absolute path. "x..png" stays
    // inside the folder but is refused as well: two dots in a row are enough.
    for (const std::string& name :
         {std::string(""), outside, std::string("../secret.png"), std::string(".."), std::string("a/b.png"),
          (elsewhere.path() / "secret.png").string(), std::string("x..png")})
    {
        EXPECT_FALSE(DesktopHost::isPlainFileName(name)) << name;
        host.callStatic(kClass, "SaveImageAndroidJNI", kStringArg, name);
    }
    // The signature promises a string but none is passed; this too must save nothing and say
    // nothing.
    host.callStatic(kClass, "SaveImageAndroidJNI", kStringArg, std::nullopt);
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(DesktopHost::isPlainFileName("ScreenShot.png"));
}

// The name is a plain one, so it passes the name check; only the copy fails, because nothing was
// written to the writable folder.
TEST_F(HostFixture, MissingPictureIsReportedNotSaved)
{
    DesktopHost host = make();
    host.callStatic(kClass, "SaveImageAndroidJNI", kStringArg, "ScreenShot.png");
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(told, 1);
    EXPECT_NE(lastTold.find("could not be saved"), std::string::npos);
}

// The source picture exists here, so the empty pictures folder is due to headless mode and not to
// a missing file.
TEST_F(HostFixture, HeadlessAnswersNoAndLeavesPicturesAlone)
{
    desktop_test::writeFile(writable / "ScreenShot.png", "picture bytes");
    DesktopHost host = make(true);
    answer = false;
    host.callStatic(kClass, "popup1", "()V");
    host.callStatic(kClass, "SaveImageAndroidJNI", kStringArg, "ScreenShot.png");
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(saved().empty());
}

// A method is found by name and signature together: popup1 exists, but not with a string argument,
// and SaveImageAndroidJNI not without one.
TEST_F(HostFixture, UnknownMethodsAndSignaturesAreNotFound)
{
    DesktopHost host = make();
    EXPECT_FALSE(host.callStatic(kClass, "vibrate", "()V"));
    EXPECT_FALSE(host.callStatic(kClass, "popup1", kStringArg, "x"));
    EXPECT_FALSE(host.callStatic(kClass, "SaveImageAndroidJNI", "()V"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(host.toJson().size(), 3u); // still in the dump: the game asked
}

// --- The input port ------------------------------------------------------------------------------

// A recorded point came from a real view location, so some view gives it back exactly.
TEST(InputPort, RecordedPointsReplayExactlyAtAnyFrameSize)
{
    engine::TestDriver driver;
    // A fixed seed, so a failing point comes up again on the next run.
    engine::Random random(11);
    // The frames are 1024x768, a slightly smaller one of another shape, and a very tall, narrow
    // one, so the conversion is tried with different scales in each direction.
    for (engine::Size frame : {engine::Size{1024, 768}, engine::Size{1000, 700}, engine::Size{333, 1917}})
    {
        engine::director().setFrameSize(frame);
        for (int i = 0; i < 2000; ++i)
        {
            const engine::Vec2 view{random.uniformRange(0, frame.width),
                                    random.uniformRange(0, frame.height)};
            const engine::Vec2 recorded = engine::director().convertToGL(view);
            // Compared for exact equality, not nearness: viewFor must find a view point that
            // converts to the very same floats. A difference in the last bit could add up over a
            // replayed recording.
            ASSERT_EQ(engine::director().convertToGL(desktop::InputPort::viewFor(recorded)), recorded)
                << frame.width << "x" << frame.height << " " << view.x << "," << view.y;
        }
    }
}

// Touches go through the input port, which has to decide between the ad and the game. The first
// tap must close the ad with neither its press nor its lift reaching the layer; the next tap must
// reach the layer in full.
TEST(InputPort, ATapOnACoveringAdGoesToTheAdNotTheGame)
{
    engine::TestDriver driver;
    auto ads = std::make_unique<engine::SimulatedAds>();
    // Ownership moves into the installed services below; this plain pointer is kept so the test
    // can still steer the ad, and it is valid only while those services stay installed.
    engine::SimulatedAds* simulated = ads.get();
    engine::Services s = engine::Services::recording();
    s.ads = std::move(ads);
    engine::installServices(std::move(s));

    auto* layer = engine::Layer::create();
    layer->setContentSize({1024, 768});
    int began = 0, ended = 0;
    auto listener = engine::TouchListener::create();
    // The comma counts the press and then returns true, which claims the touch; without the claim
    // onTouchEnded would not be called.
    listener->onTouchBegan = [&](engine::Touch&) { return ++began, true; };
    listener->onTouchEnded = [&](engine::Touch&) { ++ended; };
    layer->addTouchListener(listener);
    driver.startLayer(layer);

    desktop::InputPort input;
    simulated->cache("gameover");
    simulated->show("gameover");
    driver.tick();
    // Without a covering ad the checks that follow would test nothing, so the test stops here.
    ASSERT_TRUE(simulated->isCovering());

    input.touch(engine::TouchPhase::Began, {500, 400});
    driver.tick();
    input.touch(engine::TouchPhase::Ended, {500, 400});
    driver.tick();
    // The ad is gone after the lift, yet that lift must not leak through to the game as the end of
    // a touch it never saw begin.
    EXPECT_FALSE(simulated->isCovering());
    EXPECT_EQ(began, 0);
    EXPECT_EQ(ended, 0);

    // Press and lift are queued in the same frame here, and both must still arrive.
    input.touch(engine::TouchPhase::Began, {500, 400});
    input.touch(engine::TouchPhase::Ended, {500, 400});
    driver.tick();
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

// Writes the whole command stream for a seed as text, so runs can be compared as strings, and
// checks the commands on the way.
TEST(Monkey, SameSeedSameEventsAndEveryTouchEnds)
{
    auto all = [](std::uint32_t seed)
    {
        desktop::Monkey m(300, seed);
        std::string text;
        // Presses minus lifts for each finger, which may only be 0 or 1.
        std::map<int, int> down;
        bool unbalanced = false;
        while (auto c = m.next())
        {
            text += desktop::formatCommand(*c) + "\n";
            // The old count must be 0 when a finger goes down, and the new count must be 0 when it
            // lifts. A second press sees 1 and a lift without a press gives -1; both mark the
            // stream as unbalanced.
            if (c->kind == desktop::Command::Kind::Down) unbalanced |= down[c->finger]++ != 0;
            if (c->kind == desktop::Command::Kind::Up) unbalanced |= --down[c->finger] != 0;
            if (c->kind == desktop::Command::Kind::Tap || c->kind == desktop::Command::Kind::Drag)
                unbalanced |= c->at.x < 0 || c->at.x >= 1024 || c->at.y < 0 || c->at.y >= 768;
        }
        EXPECT_FALSE(unbalanced);
        return text;
    };
    const std::string a = all(7);
    EXPECT_EQ(a, all(7));
    EXPECT_NE(a, all(8));
    // With 300 commands each of these kinds is expected to turn up; " 1\n" looks for a line whose
    // last word is 1.
    for (const char* kind : {"tap ", "drag ", "key back", "down ", " 1\n", "wait "})
        EXPECT_NE(a.find(kind), std::string::npos) << kind;
    // Either way of entering text is enough.
    EXPECT_TRUE(a.find("type ") != std::string::npos || a.find("paste ") != std::string::npos);
}

// --- Options -----------------------------------------------------------------------------------

TEST(Options, ReadsEveryOption)
{
    // Mixes the "--name value" and "--name=value" forms. A repeated --assets or --dump-at adds to
    // a list, and --dump-at takes two values, a time or "end" and then a file.
    const auto p = desktop::parseOptions({"--headless",
                                          "--frame",
                                          "640x480",
                                          "--seed=42",
                                          "--assets",
                                          "/a",
                                          "--assets",
                                          "/b",
                                          "--data",
                                          "/d",
                                          "--script",
                                          "-",
                                          "--record",
                                          "r.txt",
                                          "--autoplay=nose,ear",
                                          "--ads",
                                          "simulated",
                                          "--monkey",
                                          "5",
                                          "--dump-at",
                                          "2.5",
                                          "d.json",
                                          "--dump-at",
                                          "end",
                                          "e.json",
                                          "--screenshot-at",
                                          "0",
                                          "s.png",
                                          "--log-level",
                                          "debug"});
    ASSERT_FALSE(p.error) << *p.error;
    const auto& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frameW, 640);
    EXPECT_EQ(o.frameH, 480);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.assets, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.surgeries, (std::vector<std::string>{"nose", "ear"}));
    EXPECT_EQ(o.ads, "simulated");
    EXPECT_EQ(o.monkey, 5);
    ASSERT_EQ(o.dumps.size(), 2u);
    EXPECT_EQ(o.dumps[0].seconds, 2.5);
    EXPECT_TRUE(o.dumps[1].atEnd);
    EXPECT_EQ(o.screenshots[0].file, "s.png");
    EXPECT_EQ(o.logLevel, engine::LogLevel::Debug);

    // Without a list --autoplay is on with no surgeries named, which differs from the option being
    // absent.
    const auto all = desktop::parseOptions({"--autoplay"});
    EXPECT_TRUE(all.options.autoplay);
    EXPECT_TRUE(all.options.surgeries.empty());
    EXPECT_EQ(desktop::parseOptions({}).options.logLevel, engine::LogLevel::Info);
}

// --- The dump ----------------------------------------------------------------------------------

TEST(Dump, FieldsInTheirOrderWithShortNumbersAndChildrenInDrawingOrder)
{
    engine::TestDriver driver;
    // The provider is shared by the whole process, so the last line of the test puts an empty one
    // back for the tests that follow.
    engine::setGlobalsProvider([] { return nlohmann::json{{"selected_character", 3}, {"music", 1}}; });
    auto* layer = engine::Layer::create();
    auto* high = engine::Node::create();
    high->setTag(2);
    high->setPosition(0.1f, 2.5f);
    high->setScale(0.3f);
    auto* low = engine::Node::create();
    low->setTag(1);
    layer->addChild(high, 5);
    // Added second but with the lower z, so drawing order and adding order disagree and the dump
    // has to follow the former.
    layer->addChild(low, -1);
    driver.startLayer(layer);
    driver.tick(3);

    // ordered_json keeps keys as they were inserted, so comparing the key lists checks their order
    // as well as their presence.
    const nlohmann::ordered_json d = engine::dumpState();
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "frame", "scene", "transitioning", "dispatcher_enabled",
                                              "window", "frame_size", "globals", "store", "audio",
                                              "host_calls", "ads", "review", "message_boxes", "urls",
                                              "warnings", "textures", "render", "tree"}));
    EXPECT_EQ(d["frame"], 3);
    EXPECT_EQ(d["globals"]["music"], 1);
    // The tree's root is the scene, its first child is the layer, and the layer's children are the
    // two nodes.
    const auto& children = d["tree"]["children"][0]["children"];
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]["tag"], 1); // z −1 draws first
    EXPECT_EQ(children[1]["z"], 5);
    const std::string text = engine::dumpStateText();
    EXPECT_NE(text.find("\"x\": 0.1,"), std::string::npos);
    EXPECT_NE(text.find("\"scale\": [\n"), std::string::npos);
    EXPECT_NE(text.find("0.3"), std::string::npos);
    // 0.1f widened to a double is about 0.10000000149; the dump must print the short form that
    // stands for the same float.
    EXPECT_EQ(text.find("0.10000000149"), std::string::npos);
    std::vector<std::string> nodeKeys;
    for (const auto& [k, v] : children[1].items())
        nodeKeys.push_back(k);
    EXPECT_EQ(nodeKeys, (std::vector<std::string>{"type", "tag", "z", "x", "y", "anchor", "scale", "rotation",
                                                  "skew", "opacity", "visible", "size", "bbox", "world",
                                                  "actions", "children"}));
    // Dumping must not change any state that it reports, so a second dump is identical.
    EXPECT_EQ(text, engine::dumpStateText());
    engine::setGlobalsProvider({});
}
