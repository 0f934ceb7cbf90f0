// The mediplume program's --video: a scripted run recorded headless is a WebM of VP9 pictures, one for
// every second frame, and Opus sound; decoded with the same libraries it holds as many pictures as
// the run had frames to show, at the frame size padded to even, with the game's sound in it, and its
// pictures look like the screenshots taken at the same engine time. The same run gives the same
// pictures; a video that cannot be written is said and the run still ends; the window records too.
#include "../desktop/Program.h"
#include "../desktop/VirtualScreen.h"

#include "hosts/desktop/record/MediaReader.h"
#include "hosts/desktop/record/Pictures.h"

#include "engine/media/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using desktop_test::readFile;
using desktop_test::RunOptions;
using desktop_test::runProgram;
using desktop_test::TempDir;
using desktop_test::writeFile;

// The title, a tap on its play button, the patient choice: 60 + 1 + 90 frames, and the frame after
// the last line.
constexpr const char* kScript = "wait 1\ntap 130 117\nwait 1.5\n";
constexpr int kFrames = 60 + 1 + 90 + 1;
// One picture after the first frame and after every second one from there.
constexpr int kPictures = (kFrames + 1) / 2;
// Picture n shows the screen after frame 2n + 1: a screenshot at that engine time is the same screen.
constexpr int kComparedPicture = 60;
constexpr int kFrameW = 641, kFrameH = 481; // odd: the video pads to 642 × 482

struct Decoded
{
    record::MediaInfo info;
    std::vector<engine::ImageRGBA> pictures;
    std::vector<float> sound;
    std::string error;
    bool ok = false;
};

Decoded decode(const std::string& path)
{
    Decoded d;
    d.ok = record::readMedia(
        path, [&](const engine::ImageRGBA& p) { d.pictures.push_back(p); }, &d.sound, &d.info, &d.error);
    return d;
}

// The engine time at the end of `frame`, exactly as a number reads back.
std::string seconds(int frame)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", frame / 60.0);
    return text;
}

// Peak signal to noise of `a` against `b` over the part both cover, colour only, in dB.
double psnr(const engine::ImageRGBA& a, const engine::ImageRGBA& b)
{
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    double squares = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const double d =
                    double(a.pixels[(std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 4 +
                                    std::size_t(c)]) -
                    double(b.pixels[(std::size_t(y) * std::size_t(b.width) + std::size_t(x)) * 4 +
                                    std::size_t(c)]);
                squares += d * d;
            }
    const double mean = squares / (3.0 * w * h);
    return mean == 0 ? 100 : 10 * std::log10(255.0 * 255.0 / mean);
}

double loudness(const std::vector<float>& sound)
{
    double sum = 0;
    for (float s : sound)
        sum += double(s) * s;
    return sound.empty() ? 0 : std::sqrt(sum / double(sound.size()));
}

std::vector<std::string> scriptedRun(const TempDir& dir, const std::string& video)
{
    writeFile(dir / "steps.txt", kScript);
    return {"--headless",
            "--seed",
            "3",
            "--frame",
            std::to_string(kFrameW) + "x" + std::to_string(kFrameH),
            "--data",
            dir / "data",
            "--script",
            dir / "steps.txt",
            "--video",
            video,
            "--screenshot-at",
            seconds(2 * kComparedPicture + 1),
            dir / "shot.png",
            "--log-level",
            "warning"};
}
} // namespace

TEST(Video, AScriptedRunHasAPictureForEveryOtherFrameItsSoundAndTheScreenshotsLook)
{
    TempDir dir;
    const auto run = runProgram(scriptedRun(dir, dir / "run.webm"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir / "run.webm.part"));

    const Decoded d = decode(dir / "run.webm");
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_NE(d.info.container.find("webm"), std::string::npos) << d.info.container;
    EXPECT_EQ(d.info.videoCodec, "vp9");
    EXPECT_EQ(d.info.soundCodec, "opus");
    EXPECT_EQ(d.info.width, kFrameW + 1);
    EXPECT_EQ(d.info.height, kFrameH + 1);
    EXPECT_DOUBLE_EQ(d.info.picturesPerSecond, 30);
    ASSERT_EQ(static_cast<int>(d.pictures.size()), kPictures);

    // The sound lasts as long as the frames (Opus works in 20 ms pieces), and the title's music
    // and voice are in it.
    const double soundSeconds = double(d.sound.size()) / 2 / 48000;
    EXPECT_NEAR(soundSeconds, kFrames / 60.0, 0.03);
    EXPECT_GT(loudness(d.sound), 0.01);

    std::string error;
    const auto shot = engine::decodePng(dir / "shot.png", &error);
    ASSERT_TRUE(shot) << error;
    const double match = psnr(d.pictures[kComparedPicture], record::overBlack(*shot));
    std::cout << "picture " << kComparedPicture << " against the screenshot at its time: " << match
              << " dB\n";
    EXPECT_GE(match, 35.0);
    // A picture of another moment is told apart: the comparison is not met by any picture.
    EXPECT_LT(psnr(d.pictures[5], record::overBlack(*shot)), 30.0);
}

TEST(Video, TheSameRunGivesTheSamePictures)
{
    TempDir dir;
    std::vector<Decoded> runs;
    for (const char* name : {"a.webm", "b.webm"})
    {
        const auto run = runProgram(scriptedRun(dir, dir / name));
        ASSERT_EQ(run.status, 0) << run.err;
        runs.push_back(decode(dir / name));
        ASSERT_TRUE(runs.back().ok) << runs.back().error;
    }
    ASSERT_EQ(runs[0].pictures.size(), runs[1].pictures.size());
    for (std::size_t i = 0; i < runs[0].pictures.size(); ++i)
        ASSERT_EQ(runs[0].pictures[i].pixels, runs[1].pictures[i].pixels) << "picture " << i;
    EXPECT_EQ(runs[0].sound, runs[1].sound);
}

TEST(Video, OutputsThatCannotBeWrittenAreSaidAndTheRunStillEnds)
{
    TempDir dir;
    writeFile(dir / "steps.txt", "wait 0.5\n");
    const std::string video = dir / "no-such-folder/run.webm", sheet = dir / "no-such-folder/sheet.png";
    const auto run =
        runProgram({"--headless", "--seed", "1", "--data", dir / "data", "--script", dir / "steps.txt",
                    "--video", video, "--contact-sheet", sheet, "--dump-at", "end", dir / "end.json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("--video " + video + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--contact-sheet " + sheet + ": "), std::string::npos) << run.err;
    const auto end = nlohmann::json::parse(readFile(dir / "end.json"), nullptr, false);
    ASSERT_FALSE(end.is_discarded()) << "the run ends as usual, with its outputs";
    EXPECT_NEAR(end["time"].get<double>(), 31 / 60.0, 1e-6);

    // A name that says another kind of file is refused before anything runs.
    const auto mp4 = runProgram({"--headless", "--video", dir / "run.mp4"});
    EXPECT_EQ(mp4.status, 2);
    EXPECT_NE(mp4.err.find(".webm"), std::string::npos) << mp4.err;
}

TEST(Video, TheWindowRecordsItsRunToo)
{
    if (!desktop_test::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    desktop_test::VirtualScreen screen;
    if (!screen.ready()) GTEST_SKIP() << "Xvfb did not start";
    TempDir dir;
    // A window runs until it is closed: the script quits it.
    writeFile(dir / "steps.txt", "wait 1\ntap 130 117\nwait 0.5\nquit\n");
    RunOptions on = desktop_test::gameOn(screen);
    const auto run = runProgram({"--seed", "3", "--frame", "400x300", "--data", dir / "data", "--script",
                                 dir / "steps.txt", "--video", dir / "window.webm"},
                                on);
    ASSERT_EQ(run.status, 0) << run.err;
    const Decoded d = decode(dir / "window.webm");
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.info.width, 400);
    EXPECT_EQ(d.info.height, 300);
    // Engine time, not the clock: 60 + 1 + 30 frames, however slowly the window went.
    EXPECT_EQ(static_cast<int>(d.pictures.size()), (91 + 1) / 2);
    EXPECT_GT(loudness(d.sound), 0.01);
}
