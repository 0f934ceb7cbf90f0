/*
 * Checks at the start which of the two outputs can be made, then after each ticking frame feeds
 * the video with pictures and sound and hands the key moments to the sheet. Both take the screen
 * through one cached picture, which afterFrame() makes stale. A failure adds to a running count
 * and does not end the run; finish() writes what is left, clears both outputs and returns that
 * count.
 */
#include "hosts/desktop/record/Footage.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace record
{
namespace
{
namespace fs = std::filesystem;

// The sound of one frame: 1/60 s at 48 kHz.
const std::size_t kSamplesPerFrame =
    static_cast<std::size_t>(std::lround(kSampleRate * engine::Director::kFrameStep)) * kChannels;
// Ticks per picture: 60 a second of engine time become 30.
constexpr long kFramesPerPicture = 2;
// Wall-clock time, unlike the recording itself, so a fast run does not flood the terminal.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

// Why a file cannot be written at `path`; empty when it can be tried.
std::string unwritable(const std::string& path)
{
    const fs::path p(path);
    if (p.filename().empty()) return "it names a folder, not a file";
    // A bare name such as run.mp4 has no parent path, so the current folder is checked.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "there is no folder " + folder.string();
    if (::access(folder.c_str(), W_OK) != 0) return folder.string() + ": " + std::strerror(errno);
    if (fs::is_directory(p, ec)) return "it is a folder";
    return {};
}

void said(const char* option, const std::string& file, const std::string& what)
{
    std::cerr << "mediplume: " << option << " " << file << ": " << what << "\n";
}
} // namespace

Footage::Footage(FootageOptions options, ScreenPicture screen, SoundMix* sound)
    : options_(std::move(options)), screen_(std::move(screen)), sound_(sound),
      samples_(kSamplesPerFrame, 0.0f)
{
    if (!options_.video.empty())
    {
        std::string error = unwritable(options_.video);
        if (error.empty())
            video_ = VideoFile::create(options_.video, options_.frameW, options_.frameH, &error);
        if (!video_)
        {
            said("--video", options_.video, error + "; the run goes on without a video");
            ++failures_;
        }
    }
    if (!options_.contactSheet.empty())
    {
        if (const std::string error = unwritable(options_.contactSheet); error.empty())
            sheetWanted_ = true;
        else
        {
            said("--contact-sheet", options_.contactSheet,
                 error + "; the run goes on without a contact sheet");
            ++failures_;
        }
    }
}

Footage::~Footage() = default;

// Fetches the screen at most once a frame, however many moments and the video ask for it. The
// reference is to the same member each time, so what it shows lasts only until a later frame's
// picture replaces it.
const engine::ImageRGBA& Footage::picture()
{
    if (!pictured_)
    {
        picture_ = screen_();
        pictured_ = true;
    }
    return picture_;
}

void Footage::afterFrame()
{
    if (!active()) return;
    ++frames_;
    pictured_ = false;
    if (video_ && !video_->failed())
    {
        // frames_ was raised above, so frames 1, 3, 5 give 1 here and get a picture; 2, 4, 6 get
        // sound only.
        if (frames_ % kFramesPerPicture == 1) video_->addPicture(picture());
        // With no mixer the zeros from the constructor go in, which keeps the sound track as long
        // as the pictures.
        if (sound_) sound_->render(samples_);
        video_->addSound(samples_);
    }
    if (sheetWanted_)
        for (const Moment& m : moments_.afterFrame())
            sheet_.add(m, picture());
    showProgress();
}

void Footage::showProgress()
{
    if (!options_.progress || !video_) return;
    const auto now = std::chrono::steady_clock::now();
    // shown_ means nothing before the first line, so progressShown_ lets that one through at once.
    if (progressShown_ && now - shown_ < kProgressEvery) return;
    shown_ = now;
    progressShown_ = true;
    const double t = engine::director().time();
    char line[256];
    // A planned end of zero would be divided by, so it takes the other form. At 15 s of 60 the
    // line says 25%; a run past its end stays at 100%.
    if (options_.plannedEnd && *options_.plannedEnd > 0)
        std::snprintf(line, sizeof line, "recording %s: %3.0f%% (%.1f of %.1f s)", options_.video.c_str(),
                      std::min(100.0, 100 * t / *options_.plannedEnd), t, *options_.plannedEnd);
    else
        std::snprintf(line, sizeof line, "recording %s: %.1f s of engine time", options_.video.c_str(), t);
    // Written over itself on a terminal.
    std::cerr << "\r" << line << "\033[K" << std::flush;
    lineOpen_ = true;
}

void Footage::endProgressLine()
{
    if (!lineOpen_) return;
    std::cerr << "\n";
    lineOpen_ = false;
}

int Footage::finish()
{
    if (video_)
    {
        const long pictures = video_->pictures();
        std::string error;
        const bool written = video_->finish(&error);
        if (options_.progress)
        {
            // The progress line becomes what was written.
            char line[256];
            std::snprintf(line, sizeof line, "recorded %s: %ld pictures, %.1f s of engine time",
                          options_.video.c_str(), pictures, engine::director().time());
            std::cerr << (lineOpen_ ? "\r" : "") << line << "\033[K\n";
            lineOpen_ = false;
        }
        if (!written)
        {
            said("--video", options_.video, error);
            ++failures_;
        }
        // With video_ gone and sheetWanted_ cleared below, active() is false, and a second call
        // writes nothing and returns the same count.
        video_.reset();
    }
    if (sheetWanted_)
    {
        // These come before the size test, since a moment that was still waiting is enough to fill
        // the sheet.
        for (const Moment& m : moments_.atEnd())
            sheet_.add(m, picture());
        if (sheet_.size() == 0)
        {
            // A run too short for any moment still shows where it ended.
            const engine::Scene* scene = engine::director().runningScene();
            sheet_.add(Moment{Moment::Kind::SceneEntry,
                              engine::director().time(),
                              scene ? scene->mainLayerClass() : std::string(),
                              {}},
                       picture());
        }
        std::string error;
        if (!sheet_.write(options_.contactSheet, &error))
        {
            said("--contact-sheet", options_.contactSheet, error);
            ++failures_;
        }
        sheetWanted_ = false;
    }
    return failures_;
}

} // namespace record
