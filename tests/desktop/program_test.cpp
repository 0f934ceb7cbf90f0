// The mediplume program run headless, as tests, bug reports and automation run it.
#include "Program.h"

#include "engine/media/Image.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace fs = std::filesystem;
using desktop_test::readFile;
using desktop_test::runProgram;
using desktop_test::TempDir;
using desktop_test::writeFile;

namespace
{
// A short walk from the title into the patient choice, with a drag, text and the back key.
const char* kWalk = "wait 0.5\n"
                    "tap 512 300\n"
                    "wait 1.5\n"
                    "drag 100 100 600 400 0.3\n"
                    "down 200 200 1\n"
                    "down 300 300 2\n"
                    "move 210 220 1\n"
                    "wait 0.05\n"
                    "up 210 220 1\n"
                    "up 300 300 2\n"
                    "type \" Mia\"\n"
                    "paste 12\n"
                    "enter\n"
                    "key back\n"
                    "wait 0.5\n";

// Parses without exceptions: bad JSON gives a discarded value that tests can check for. A missing
// file reads as empty text and ends up the same way.
nlohmann::json json(const std::string& path)
{
    return nlohmann::json::parse(readFile(path), nullptr, false);
}

// The headless arguments every run here shares.
std::vector<std::string> headless(const TempDir& dir, std::vector<std::string> more)
{
    // A fixed seed and a data folder inside the test's own directory keep runs repeatable and
    // apart. The extra arguments follow the shared ones.
    std::vector<std::string> args = {"--headless", "--seed", "5", "--data", dir / "data"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}
} // namespace

// Runs one script twice with separate data folders, so the second run cannot pick up the store
// left by the first. The monkey's random commands are included, since they too must depend on the
// seed alone.
TEST(Program, SameScriptAndSeedGiveTheSameDumpByteForByte)
{
    TempDir a, b;
    writeFile(a / "walk.txt", kWalk);
    for (const TempDir* dir : {&a, &b})
    {
        const auto r = runProgram(headless(
            *dir, {"--script", a / "walk.txt", "--monkey", "40", "--dump-at", "end", *dir / "d.json"}));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string first = readFile(a / "d.json");
    // Two missing dumps would read as equal empty strings, so the first must be shown to be real
    // JSON.
    ASSERT_FALSE(json(a / "d.json").is_discarded());
    EXPECT_EQ(first, readFile(b / "d.json"));
    // The walk's waits and drag come to 2.85 s, about 171 frames at 60 a second; passing 200 shows
    // that the monkey's commands ran as well.
    EXPECT_GT(json(a / "d.json")["frame"].get<long>(), 200);
}

// The first run takes its input from a script and the monkey and records it; the second gets only
// the recording. Equal end dumps show that the recording holds all the input that mattered.
TEST(Program, ARecordedRunReplaysToTheSameState)
{
    TempDir dir;
    writeFile(dir / "walk.txt", kWalk);
    const auto recorded =
        runProgram(headless(dir, {"--data", dir / "data1", "--script", dir / "walk.txt", "--monkey", "60",
                                  "--record", dir / "rec.txt", "--dump-at", "end", dir / "first.json"}));
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string recording = readFile(dir / "rec.txt");
    // The script's "tap 512 300" appears as a press, so the recording holds touches and not the
    // script's own commands.
    EXPECT_NE(recording.find("down 512 300"), std::string::npos);
    EXPECT_NE(recording.find("key back"), std::string::npos);
    EXPECT_NE(recording.find("--seed 5"), std::string::npos);

    // There is no --monkey here: its commands must come out of the recording. The data folder is
    // another one, so the replay does not start from the recorded run's store.
    const auto replayed = runProgram(headless(
        dir, {"--data", dir / "data2", "--script", dir / "rec.txt", "--dump-at", "end", dir / "again.json"}));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(readFile(dir / "first.json"), readFile(dir / "again.json"));
}

// Each case must fail with status 2 and a message naming the trouble, and leave no sign of a run
// behind.
TEST(Program, BadOptionsAndScriptLinesExitTwoBeforeAnythingRuns)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* script; // written to s.txt and passed with --script when not null
        const char* says;
    };
    const Case cases[] = {
        {{"--fly"}, nullptr, "unknown option '--fly'"},
        {{"extra"}, nullptr, "unexpected argument 'extra'"},
        {{"--frame", "0x768"}, nullptr, "--frame"},
        {{"--frame", "1024"}, nullptr, "--frame"},
        {{"--frame"}, nullptr, "--frame needs"},
        {{"--seed", "-1"}, nullptr, "--seed"},
        {{"--seed", "4294967296"}, nullptr, "--seed"},
        {{"--ads", "real"}, nullptr, "--ads"},
        {{"--monkey", "many"}, nullptr, "--monkey"},
        {{"--dump-at", "soon", "d.json"}, nullptr, "--dump-at"},
        {{"--dump-at", "-1", "d.json"}, nullptr, "--dump-at"},
        {{"--screenshot-at", "1"}, nullptr, "--screenshot-at needs"},
        {{"--lose-context-at", "end"}, nullptr, "--lose-context-at: the time must be seconds"},
        {{"--autoplay=ear,knee"}, nullptr, "unknown surgery 'knee'"},
        {{"--autoplay=ear,ear"}, nullptr, "listed twice"},
        {{"--log-level", "loud"}, nullptr, "--log-level"},
        {{"--headless=yes"}, nullptr, "takes no value"},
        {{"--record="}, nullptr, "--record needs a file"},
        {{"--dump-at=1", "d.json"}, nullptr, "--dump-at takes two values"},
        {{"--assets", "/no/such/folder"}, nullptr, "--assets /no/such/folder: no such folder"},
        {{"--script", "/no/such/script"}, nullptr, "--script /no/such/script"},
        {{}, "wait 1\ntap 1 2\nhop\n", "script:3: unknown command 'hop'"},
        {{}, "# fine\ndrag 1 2 3 4\n", "script:2: missing the seconds"},
        {{}, "background\nwait 1\n", "script:2: "},
        {{}, "key escape\n", "script:1: unknown key 'escape'"},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        // An end dump is requested in each case so that a run which did start would leave a file
        // to be found.
        std::vector<std::string> args = {"--headless", "--data", dir / "data",
                                         "--dump-at",  "end",    dir / "d.json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.script)
        {
            writeFile(dir / "s.txt", c.script);
            args.insert(args.end(), {"--script", dir / "s.txt"});
        }
        const auto r = runProgram(args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "d.json")); // nothing ran
        // An ordinary run writes the store early on, so its absence shows that the game was not
        // started.
        EXPECT_FALSE(fs::exists(dir / "data/store.json"));
    }
}

TEST(Program, ScriptFromStandardInput)
{
    TempDir dir;
    desktop_test::RunOptions in;
    in.stdinText = "wait 1\nquit\n";
    const auto r = runProgram(headless(dir, {"--script", "-", "--dump-at", "end", dir / "d.json"}), in);
    ASSERT_EQ(r.status, 0) << r.err;
    // One second at 60 frames a second, and quit adds no further frame.
    EXPECT_EQ(json(dir / "d.json")["frame"], 60);
}

// Pins down when a headless run stops by itself, using the frame count in the end dump. What can
// keep a run going is the script, the monkey, and timed dumps or screenshots.
TEST(Program, HeadlessRunsEndByTheRules)
{
    struct Case
    {
        const char* name;
        const char* script; // null: no --script
        std::vector<std::string> more;
        // Negative when the exact count is not fixed, as with the monkey.
        long frame; // of the end dump
    };
    // "wait 1" is 60 frames; without quit one more follows, giving 61. A tap needs one frame for
    // the press and one for the lift, so 2. A dump at 2 s outlasts a script of 0.1 s and keeps the
    // run going to frame 120. Two waits of 0.5 s around a stay in the background give 30 + 30 + 1
    // = 61.
    const Case cases[] = {
        {"without quit, one frame after the last line", "wait 1\n", {}, 61},
        {"tap then end delivers the lift", "tap 1 1\n", {}, 2},
        {"quit ends at once", "wait 1\nquit\n", {}, 60},
        {"quit ends before later timed dumps", "wait 1\nquit\n", {}, 60},
        {"neither: after the last timed dump", nullptr, {"--dump-at", "0.5", "x.json"}, 30},
        {"neither: a timed screenshot counts too", nullptr, {"--screenshot-at", "1", "x.png"}, 60},
        {"neither and none: at once", nullptr, {}, 0},
        {"a timed dump later than the script keeps it running",
         "wait 0.1\n",
         {"--dump-at", "2", "x.json"},
         120},
        {"the monkey runs after the script", "wait 0.1\n", {"--monkey", "3"}, -1},
        {"frames in the background do not count", "wait 0.5\nbackground\nforeground\nwait 0.5\n", {}, 61},
        {"left in the background, the run ends", "wait 0.5\nbackground\n", {"--dump-at", "5", "x.json"}, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = headless(dir, {"--dump-at", "end", dir / "end.json"});
        // Bare file names are moved into the temporary folder; times and option names pass through
        // unchanged.
        for (std::string a : c.more)
            args.push_back(a.ends_with(".json") || a.ends_with(".png") ? dir / a : a);
        if (c.script)
        {
            writeFile(dir / "s.txt", c.script);
            args.insert(args.end(), {"--script", dir / "s.txt"});
        }
        const auto r = runProgram(args);
        const auto end = json(dir / "end.json");
        ASSERT_FALSE(end.is_discarded()) << r.err;
        if (c.frame >= 0)
        {
            EXPECT_EQ(end["frame"], c.frame);
        }
        else
        {
            // "wait 0.1" is 6 frames and the closing one makes 7, so more than 7 means the monkey
            // acted after the script.
            EXPECT_GT(end["frame"].get<long>(), 7);
        }
        // Picks the case out by the start of its name, so renaming it changes what is expected.
        // Time stands still in the background, so its dump at 5 s is never reached: the run ends
        // at frame 30 with status 1, but still writes its end dump.
        const bool missedDump = std::string(c.name).starts_with("left in");
        EXPECT_EQ(r.status, missedDump ? 1 : 0) << r.err;
        if (missedDump)
        {
            EXPECT_NE(r.err.find("before it"), std::string::npos) << r.err;
        }
    }
}

TEST(Program, TimedDumpsActAfterTheFirstFrameEndingAtOrAfterTheirTime)
{
    TempDir dir;
    const auto r = runProgram(headless(dir, {"--dump-at", "0", dir / "a.json", "--dump-at", "0.5",
                                             dir / "b.json", "--dump-at", "0.51", dir / "c.json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // No frame has ended at time 0, so the dump waits for the first. 0.5 s is exactly the end of
    // frame 30; 0.51 s is 30.6 frames, so it falls to frame 31.
    EXPECT_EQ(json(dir / "a.json")["frame"], 1);
    EXPECT_EQ(json(dir / "b.json")["frame"], 30);
    EXPECT_EQ(json(dir / "c.json")["frame"], 31);
}

// The dump inside the script is taken while the game is in the background, and the one at the end
// after its return, so the music's paused flag is seen in both states.
TEST(Program, TheBackgroundFreezesTimeAndPausesTheMusic)
{
    TempDir dir;
    writeFile(dir / "s.txt", "wait 0.5\nbackground\ndump " + (dir / "bg.json") + "\nforeground\nwait 0.5\n");
    const auto r =
        runProgram(headless(dir, {"--script", dir / "s.txt", "--dump-at", "end", dir / "end.json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bg = json(dir / "bg.json"), end = json(dir / "end.json");
    // 0.5 s is 30 frames, and going to the background has added none.
    EXPECT_EQ(bg["frame"], 30);
    EXPECT_TRUE(bg["audio"]["music"]["paused"].get<bool>());
    EXPECT_FALSE(end["audio"]["music"]["paused"].get<bool>());
}

TEST(Program, HeadlessTheExitPromptIsRecordedAndAnsweredNo)
{
    TempDir dir;
    writeFile(dir / "s.txt", "wait 1.5\nkey back\nwait 0.5\n");
    const auto r =
        runProgram(headless(dir, {"--script", dir / "s.txt", "--dump-at", "end", dir / "end.json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto end = json(dir / "end.json");
    // The waits of 1.5 s and 0.5 s make 120 frames, plus one after the last line. Had the back key
    // quit the game, the count would have stopped near 90.
    EXPECT_EQ(end["frame"], 121); // did not quit
    // The prompt shows up in two places: as the call the game made to the host and as the message
    // box that call led to.
    ASSERT_EQ(end["host_calls"].size(), 1u);
    EXPECT_EQ(end["host_calls"][0]["method"], "popup1");
    ASSERT_EQ(end["message_boxes"].size(), 1u);
    EXPECT_EQ(end["message_boxes"][0]["title"], "Mediplume");
}

// Uses one data folder for three runs. The first creates the store, the second must load the entry
// added by hand, and the third shows that the second run kept that entry when it was done.
TEST(Program, TheStoreSurvivesARestart)
{
    TempDir dir;
    const auto first = runProgram(headless(dir, {"--dump-at", "0.1", dir / "a.json"}));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string store = dir / "data/store.json";
    ASSERT_TRUE(fs::exists(store));
    EXPECT_NE(readFile(store).find("stamp_good3"), std::string::npos);

    // A value the game does not touch, put in by hand between the runs, comes back and stays.
    auto contents = nlohmann::json::parse(readFile(store));
    // Entries are a list of objects holding the key and a value under its type, while the dump
    // shows the store as plain key and value pairs.
    contents["entries"].push_back({{"key", "kept"}, {"int", 7}});
    writeFile(store, contents.dump());
    const auto second = runProgram(headless(dir, {"--dump-at", "0.1", dir / "b.json"}));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(json(dir / "b.json")["store"]["kept"], 7);
    // The game's own value is still there beside the added one, so the edited file was read as a
    // whole.
    EXPECT_EQ(json(dir / "b.json")["store"]["stamp_good0"], 0);
    const auto after = runProgram(headless(dir, {"--dump-at", "0", dir / "c.json"}));
    EXPECT_EQ(json(dir / "c.json")["store"]["kept"], 7);
}

TEST(Program, SigtermEndsTheRunCleanlyWithItsEndDump)
{
    TempDir dir;
    // 100000 s is 6,000,000 frames, so the script should still be waiting when the signal arrives.
    writeFile(dir / "s.txt", "wait 100000\n");
    desktop_test::RunOptions stop;
    stop.terminateAfter = std::chrono::milliseconds(1500);
    // Should the program ignore SIGTERM, it is killed after a minute and timedOut is set.
    stop.limit = std::chrono::seconds(60);
    const auto r =
        runProgram(headless(dir, {"--script", dir / "s.txt", "--dump-at", "end", dir / "end.json"}), stop);
    EXPECT_FALSE(r.timedOut);
    // A process killed by the signal would leave -1 here; 0 means the program caught SIGTERM and
    // ended by its own exit.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(json(dir / "end.json")["frame"].get<long>(), 1);
    EXPECT_TRUE(fs::exists(dir / "data/store.json"));
}

// Takes a picture in each of the three ways, by script command, at a set time and at the end, and
// puts all three through the same checks.
TEST(Program, HeadlessScreenshotIsAnRgbaPngOfTheFrameSize)
{
    TempDir dir;
    writeFile(dir / "s.txt", "wait 0.2\nscreenshot " + (dir / "script.png") + "\n");
    const auto r =
        runProgram(headless(dir, {"--frame", "640x400", "--script", dir / "s.txt", "--screenshot-at", "0.1",
                                  dir / "timed.png", "--screenshot-at", "end", dir / "end.png"}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"script.png", "timed.png", "end.png"})
    {
        SCOPED_TRACE(name);
        const std::string bytes = readFile(dir / name);
        // A PNG starts with an 8-byte signature, then the header chunk's length and type (4 bytes
        // each), then width and height (4 each). That puts the bit depth at byte 24 and the colour
        // type at byte 25.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[24]), 8); // bit depth
        EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 6); // colour type: RGBA
        std::string error;
        const auto image = engine::decodePng(dir / name, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, 640);
        EXPECT_EQ(image->height, 400);
        // The file format and the size have been checked by now; only the checks of the picture's
        // content need a GL context.
        if (r.err.find("no headless OpenGL ES context") != std::string::npos)
            continue; // a machine without EGL gets transparent pictures, and says so
        // The title's background fills the frame: opaque everywhere, and not one flat colour.
        const auto pixel = [&](int x, int y)
        { return &image->pixels[static_cast<std::size_t>((y * 640 + x) * 4)]; };
        // Two opposite corners and the middle, looking at alpha only.
        EXPECT_EQ(pixel(5, 5)[3], 255);
        EXPECT_EQ(pixel(320, 200)[3], 255);
        EXPECT_EQ(pixel(635, 395)[3], 255);
        bool varied = false;
        // Looks at every seventh pixel each way and stops at the first that differs from the top
        // left corner. Only the three colour bytes are compared, as alpha is the same for an
        // opaque picture.
        for (int y = 0; y < 400 && !varied; y += 7)
            for (int x = 0; x < 640 && !varied; x += 7)
                varied = std::memcmp(pixel(x, y), pixel(0, 0), 3) != 0;
        EXPECT_TRUE(varied) << "the picture shows the scene, not a flat fill";
    }
    EXPECT_FALSE(fs::exists(dir / "data/timed.png")); // the writable folder is left as it was
}

TEST(Program, ScreenshotsShowTheSimulatedAdsAsTheWindowDoes)
{
    // The banner on the title, then the road to the loading scene, whose interstitial covers the
    // game. The banner squeezes the scenes toward their top, so the taps are at squeezed points.
    TempDir dir;
    writeFile(dir / "ads.txt", "wait 3\n"
                               "screenshot " +
                                   (dir / "banner.png") +
                                   "\n"
                                   "wait 1\n"
                                   "tap 130 193\n" // play
                                   "wait 3\n"
                                   "tap 692 275\n" // patient 4
                                   "wait 2\n"
                                   "tap 620 538\n" // the name field
                                   "type Zoë\n"
                                   "tap 620 406\n" // the age field
                                   "type 7\n"
                                   "enter\n"
                                   "tap 515 293\n" // OK
                                   "wait 3.5\n"    // the fade and 2 s of the loading scene
                                   "screenshot " +
                                   (dir / "cover.png") +
                                   "\n"
                                   "dump " +
                                   (dir / "cover.json") + "\n");
    const auto r = runProgram(headless(dir, {"--ads", "simulated", "--script", dir / "ads.txt"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // Checked before the pictures, so a tap that missed its target fails here with the scene's
    // name and not later as an odd colour.
    ASSERT_EQ(json(dir / "cover.json")["scene"], "loading_add");
    if (r.err.find("no headless OpenGL ES context") != std::string::npos)
        GTEST_SKIP() << "no headless OpenGL ES context: the pictures are transparent";

    struct Case
    {
        const char* picture;
        int x, y; // frame pixels, y down
        std::array<int, 4> rgba;
    };
    // Rows 679 to 767 make the banner 89 rows high at the bottom of a 768-row frame. The cover is
    // probed near opposite corners, and row 740 lies where the banner was, so the interstitial
    // must hide that strip as well.
    const Case cases[] = {
        {"banner.png", 20, 767, {255, 214, 90, 255}},   // the banner strip, bottom row
        {"banner.png", 1000, 679, {255, 214, 90, 255}}, // its top row
        {"cover.png", 20, 20, {250, 250, 245, 255}},    // the interstitial over the loading scene
        {"cover.png", 1000, 740, {250, 250, 245, 255}},
    };
    for (const Case& c : cases)
    {
        std::string error;
        const auto image = engine::decodePng(dir / c.picture, &error);
        ASSERT_TRUE(image) << c.picture << ": " << error;
        ASSERT_EQ(image->width, 1024);
        // Four bytes a pixel, row by row from the top: x 20, y 767 starts at byte (767 * 1024 +
        // 20) * 4 = 3141712. The width must be 1024 for this to hold, hence the check before it.
        const std::uint8_t* p = &image->pixels[static_cast<std::size_t>((c.y * 1024 + c.x) * 4)];
        EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), c.rgba)
            << c.picture << " at " << c.x << ", " << c.y;
    }
}

TEST(Program, HeadlessAutoplayEndsWhenThePlayerIsDone)
{
    TempDir dir;
    desktop_test::RunOptions patient;
    // Playing a whole surgery can take longer than the default limit of 120 s.
    patient.limit = std::chrono::seconds(300);
    const auto r =
        runProgram(headless(dir, {"--autoplay=ear", "--dump-at", "end", dir / "end.json"}), patient);
    // There is neither a script nor a quit, so the run can only end in time if the player
    // finishing ends it.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(fs::exists(dir / "end.json"));
}

TEST(Program, HelpListsTheOptionsAndEveryExitStatus)
{
    const auto r = runProgram({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option :
         {"--headless", "--frame", "--seed", "--assets", "--data", "--script", "--record", "--autoplay",
          "--ads", "--monkey", "--dump-at", "--screenshot-at", "--log-level"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // The numbers are looked for from this heading on, so a similar line among the options cannot
    // stand in for an exit status.
    const std::size_t statuses = r.out.find("Exit status:");
    ASSERT_NE(statuses, std::string::npos);
    for (const char* status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "})
        EXPECT_NE(r.out.find(status, statuses), std::string::npos) << status;
}

namespace
{
// The pixels of a PNG the program wrote; empty when it cannot be read.
std::vector<std::uint8_t> pixelsOf(const std::string& path)
{
    // An unreadable file gives an empty list, and two of those would compare equal, so a caller
    // has to check that one is not empty before comparing.
    const auto image = engine::decodePng(path);
    return image ? image->pixels : std::vector<std::uint8_t>{};
}
} // namespace

// Two runs with the same seed take pictures at the same times, and only one of them loses its
// context in between, at 2 s. Whatever the game fails to load again into the new context shows up
// as a difference at 2.5 s.
TEST(Program, AfterALostContextTheScreenIsDrawnAsWithoutTheLoss)
{
    TempDir dir;
    // The first picture makes the context that is then lost; the second is drawn in the new one.
    const auto kept = runProgram(headless(
        dir, {"--screenshot-at", "1", dir / "first.png", "--screenshot-at", "2.5", dir / "kept.png"}));
    ASSERT_EQ(kept.status, 0) << kept.err;
    if (kept.err.find("no headless OpenGL ES context") != std::string::npos)
        GTEST_SKIP() << "no headless OpenGL ES context";
    const auto lost =
        runProgram(headless(dir, {"--screenshot-at", "1", dir / "first.png", "--lose-context-at", "2",
                                  "--screenshot-at", "2.5", dir / "lost.png"}));
    ASSERT_EQ(lost.status, 0) << lost.err;
    // Without this message the loss may not have happened, and equal pictures would prove nothing.
    EXPECT_NE(lost.err.find("the GL context was lost and made again"), std::string::npos) << lost.err;
    const std::vector<std::uint8_t> before = pixelsOf(dir / "kept.png");
    ASSERT_FALSE(before.empty());
    // Compared inside EXPECT_TRUE so that a failure prints the sentence and not the bytes of two
    // whole pictures.
    EXPECT_TRUE(pixelsOf(dir / "lost.png") == before) << "the same picture, every pixel";

    // With no picture drawn yet there is no context to lose: said, and the run goes on.
    const auto early =
        runProgram(headless(dir, {"--lose-context-at", "0.5", "--dump-at", "1", dir / "early.json"}));
    // A loss that cannot take place is only mentioned on standard error; the later dump is still
    // made and the status stays 0.
    EXPECT_EQ(early.status, 0) << early.err;
    EXPECT_NE(early.err.find("no picture has been drawn yet"), std::string::npos) << early.err;
}
