// The windowed program under a virtual X server: a real mouse click and a real Escape key go through
// SDL's event path into the game, and the recording shows them; dialogs never hold up a driven run,
// and a signal ends the program while one is open. The server runs with and without fonts (SDL can
// show its dialogs only with fonts). Skipped where Xvfb or xdotool is missing.
#include "Program.h"
#include "VirtualScreen.h"

#include "engine/media/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using desktop_test::gameOn;
using desktop_test::onPath;
using desktop_test::readFile;
using desktop_test::RunOptions;
using desktop_test::runProgram;
using desktop_test::TempDir;
using desktop_test::VirtualScreen;
using desktop_test::writeFile;

namespace
{
// A folder of X fonts made from a TrueType font of the system: SDL's dialogs need a proportional
// font on the X server. Empty where the font is missing.
class XFonts
{
public:
    XFonts()
    {
        const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::error_code ec;
        if (!fs::exists(font, ec)) return;
        fs::create_symlink(font, folder_.path() / "DejaVuSans.ttf", ec);
        if (ec) return;
        writeFile(folder_ / "fonts.dir",
                  "2\n"
                  "DejaVuSans.ttf -misc-dejavu sans-medium-r-normal--0-0-0-0-p-0-iso10646-1\n"
                  "DejaVuSans.ttf -misc-dejavu sans-medium-r-normal--0-0-0-0-p-0-iso8859-1\n");
        ready_ = true;
    }
    bool ready() const { return ready_; }
    std::string path() const { return folder_.path().string(); }

private:
    TempDir folder_;
    bool ready_ = false;
};

RunOptions onScreen(const VirtualScreen& screen, std::chrono::seconds limit = std::chrono::seconds(20))
{
    RunOptions o;
    o.program = "xdotool";
    o.env = {"DISPLAY=" + screen.display()};
    o.limit = limit;
    return o;
}

// The top-level windows called "Mediplume": the game's, and a dialog's while one is open.
int windowsNamedMediplume(const VirtualScreen& screen)
{
    RunOptions o = onScreen(screen);
    o.program = "xwininfo";
    const auto tree = runProgram({"-root", "-children"}, o);
    int count = 0;
    for (std::size_t at = tree.out.find("\"Mediplume\""); at != std::string::npos;
         at = tree.out.find("\"Mediplume\"", at + 1))
        ++count;
    return count;
}

// The game's window once it is there, and where it is; empty when none appeared.
std::string findGameWindow(const VirtualScreen& screen, int& x, int& y)
{
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i)
    {
        const auto found = runProgram({"search", "--name", "^Mediplume$"}, onScreen(screen));
        std::stringstream ids(found.out);
        ids >> window;
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window.empty()) return window;
    const auto geometry = runProgram({"getwindowgeometry", "--shell", window}, onScreen(screen));
    std::stringstream lines(geometry.out);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.starts_with("X=")) x = std::stoi(line.substr(2));
        if (line.starts_with("Y=")) y = std::stoi(line.substr(2));
    }
    return window;
}

bool haveXTools()
{
    return onPath("Xvfb") && onPath("xdotool") && onPath("xwininfo");
}

// The windowed game for nine seconds in the background on an 800 x 600 frame, its input recorded
// to "rec.txt" and its end dumped to "end.json" in `dir`; `result` is filled when the thread ends.
std::thread runRecorded(const VirtualScreen& screen, const TempDir& dir, desktop_test::RunResult& result)
{
    // The run ends by itself; the input comes from the X server, not from the script.
    writeFile(dir / "s.txt", "wait 9\nquit\n");
    return std::thread(
        [&screen, &dir, &result]
        {
            result =
                runProgram({"--seed", "3", "--frame", "800x600", "--data", dir / "data", "--script",
                            dir / "s.txt", "--record", dir / "rec.txt", "--dump-at", "end", dir / "end.json"},
                           gameOn(screen));
        });
}

// A real click on the middle of the title: view (400, 366) of an 800 x 600 frame is design point
// (512, 299.52).
void clickTitleMiddle(const VirtualScreen& screen, int x, int y)
{
    runProgram({"mousemove", "--sync", std::to_string(x + 400), std::to_string(y + 366), "click", "1"},
               onScreen(screen));
}
} // namespace

TEST(Window, ARealClickAndEscapeReachTheGameThroughTheEventPath)
{
    if (!haveXTools()) GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    XFonts fonts;
    // With fonts SDL could open the exit prompt the Escape asks for; a scripted run answers it.
    for (const bool withFonts : {false, true})
    {
        SCOPED_TRACE(withFonts ? "with X fonts" : "without X fonts");
        if (withFonts && !fonts.ready())
        {
            std::cout << "no DejaVuSans.ttf: the run with X fonts is left out\n";
            continue;
        }
        VirtualScreen screen(withFonts ? fonts.path() : std::string());
        if (!screen.ready()) GTEST_SKIP() << "Xvfb did not start";

        TempDir dir;
        desktop_test::RunResult result;
        std::thread run = runRecorded(screen, dir, result);

        // Wait for the window, then click the title's middle and, once its fade is over, press Escape.
        int x = 0, y = 0;
        const std::string window = findGameWindow(screen, x, y);
        if (!window.empty())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            clickTitleMiddle(screen, x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            runProgram({"key", "Escape"}, onScreen(screen));
        }
        run.join();

        ASSERT_FALSE(window.empty()) << "no window appeared\n" << result.err;
        ASSERT_FALSE(result.timedOut) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string recording = readFile(dir / "rec.txt");
        EXPECT_NE(recording.find("down 512 299.52\n"), std::string::npos) << recording;
        EXPECT_NE(recording.find("up 512 299.52\n"), std::string::npos) << recording;
        EXPECT_NE(recording.find("key back"), std::string::npos) << recording;
        const auto end = nlohmann::json::parse(readFile(dir / "end.json"), nullptr, false);
        ASSERT_FALSE(end.is_discarded()) << result.err;
        EXPECT_EQ(end["frame_size"]["w"], 800);
        EXPECT_EQ(end["frame_size"]["h"], 600);
        EXPECT_EQ(end["message_boxes"].size(), 1u) << "the exit prompt was asked and answered no";

        // The same input replayed headless reaches the same scene on the same frame.
        const auto replay =
            runProgram({"--headless", "--seed", "3", "--frame", "800x600", "--data", dir / "data2",
                        "--script", dir / "rec.txt", "--dump-at", "end", dir / "replay.json"});
        ASSERT_EQ(replay.status, 0) << replay.err;
        const auto again = nlohmann::json::parse(readFile(dir / "replay.json"), nullptr, false);
        EXPECT_EQ(again["frame"], end["frame"]);
        EXPECT_EQ(again["scene"], end["scene"]);
        EXPECT_EQ(again["tree"], end["tree"]);
    }
}

TEST(Window, SigtermEndsTheProgramWhileTheExitPromptIsOpen)
{
    if (!haveXTools()) GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    XFonts fonts;
    if (!fonts.ready()) GTEST_SKIP() << "no DejaVuSans.ttf for the X server: SDL cannot open its dialog";
    VirtualScreen screen(fonts.path());
    if (!screen.ready()) GTEST_SKIP() << "Xvfb did not start";

    // Played, not driven: the Escape on the title opens the modal exit prompt, which stays open.
    TempDir dir;
    std::atomic<bool> promptOpen = false;
    RunOptions game = gameOn(screen);
    game.terminateWhen = [&] { return promptOpen.load(); };
    desktop_test::RunResult result;
    std::thread run(
        [&]
        {
            result = runProgram({"--seed", "3", "--data", dir / "data", "--dump-at", "end", dir / "end.json"},
                                game);
        });

    int x = 0, y = 0;
    const std::string window = findGameWindow(screen, x, y);
    if (!window.empty())
    {
        // The title hears keys only after its first second of game time, which a loaded machine may
        // take long to reach: an Escape it ignored is pressed again, one at a time, each given a few
        // seconds to bring the prompt up.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        for (int press = 0; press < 6 && !promptOpen; ++press)
        {
            runProgram({"key", "Escape"}, onScreen(screen));
            for (int i = 0; i < 80 && !promptOpen; ++i)
            {
                if (windowsNamedMediplume(screen) >= 2) promptOpen = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    const bool opened = promptOpen;
    promptOpen = true; // ends the run in any case
    run.join();

    ASSERT_FALSE(window.empty()) << "no window appeared\n" << result.err;
    EXPECT_TRUE(opened) << "the exit prompt did not open\n" << result.err;
    ASSERT_FALSE(result.timedOut) << "the open dialog kept the signal from ending the program\n"
                                  << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir / "data/store.json")) << "the store was flushed";
    const auto end = nlohmann::json::parse(readFile(dir / "end.json"), nullptr, false);
    ASSERT_FALSE(end.is_discarded()) << result.err;
    EXPECT_EQ(end["message_boxes"].size(), 1u);
    EXPECT_EQ(end["scene"], "Main_Screen");
}

TEST(Window, WithoutAWindowManagerTheFrameKeepsToTheWindowsRealSizeThroughF11)
{
    if (!haveXTools()) GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    // No window manager runs here, so the fullscreen switch is never carried out: the window stays
    // 800 x 600, and so must the frame the game draws and maps clicks into.
    VirtualScreen screen;
    if (!screen.ready()) GTEST_SKIP() << "Xvfb did not start";
    TempDir dir;
    desktop_test::RunResult result;
    std::thread run = runRecorded(screen, dir, result);
    int x = 0, y = 0;
    const std::string window = findGameWindow(screen, x, y);
    if (!window.empty())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (int i = 0; i < 2; ++i) // into fullscreen and out again, a click after each
        {
            // Away first: a --sync move to where the pointer already is would wait for ever.
            runProgram({"mousemove", std::to_string(x + 10), std::to_string(y + 10)}, onScreen(screen));
            runProgram({"key", "--window", window, "F11"}, onScreen(screen));
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            clickTitleMiddle(screen, x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
    }
    run.join();

    ASSERT_FALSE(window.empty()) << "no window appeared\n" << result.err;
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string recording = readFile(dir / "rec.txt");
    std::size_t clicks = 0;
    for (std::size_t at = recording.find("down 512 299.52\n"); at != std::string::npos;
         at = recording.find("down 512 299.52\n", at + 1))
        ++clicks;
    EXPECT_EQ(clicks, 2u) << recording;
    const auto end = nlohmann::json::parse(readFile(dir / "end.json"), nullptr, false);
    ASSERT_FALSE(end.is_discarded()) << result.err;
    EXPECT_EQ(end["frame_size"]["w"], 800);
    EXPECT_EQ(end["frame_size"]["h"], 600);
}

TEST(Window, AfterALostContextTheWindowDrawsAsWithoutTheLoss)
{
    if (!haveXTools()) GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    VirtualScreen screen;
    if (!screen.ready()) GTEST_SKIP() << "Xvfb did not start";
    TempDir dir;
    writeFile(dir / "s.txt", "wait 3\nquit\n");
    auto run = [&](const std::string& picture, std::vector<std::string> more)
    {
        std::vector<std::string> args = {"--seed",          "3",        "--data",
                                         dir / "data",      "--script", dir / "s.txt",
                                         "--screenshot-at", "2.5",      dir / picture};
        args.insert(args.end(), more.begin(), more.end());
        return runProgram(args, gameOn(screen));
    };
    const auto kept = run("kept.png", {});
    ASSERT_EQ(kept.status, 0) << kept.err;
    // The window has drawn its frames for a second and a half when its context goes.
    const auto lost = run("lost.png", {"--lose-context-at", "1.5", "--dump-at", "2.5", dir / "lost.json"});
    ASSERT_EQ(lost.status, 0) << lost.err;
    EXPECT_NE(lost.err.find("the GL context was lost and made again"), std::string::npos) << lost.err;
    const auto before = engine::decodePng(dir / "kept.png");
    const auto after = engine::decodePng(dir / "lost.png");
    ASSERT_TRUE(before && after);
    EXPECT_TRUE(after->pixels == before->pixels) << "the same picture, every pixel";
    const auto dump = nlohmann::json::parse(readFile(dir / "lost.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_GT(dump["textures"]["bytes"].get<long>(), 1000000) << "the title's pictures are held again";
    EXPECT_GT(dump["render"]["draw_calls"].get<int>(), 0);
}
