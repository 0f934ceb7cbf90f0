#pragma once
// What a run records for people to watch: its video (--video) and its contact sheet
// (--contact-sheet). After every frame that ticks, the video takes a picture of the screen every
// second frame (30 a second of engine time, the first after the first frame) and 1/60 s of the
// game's sound; the sheet takes the run's key moments as they come. Both follow engine time only, so
// a run gives the same video and sheet in a window as headless, however fast it goes.
#include "hosts/desktop/record/ContactSheet.h"
#include "hosts/desktop/record/KeyMoments.h"
#include "hosts/desktop/record/SoundMix.h"
#include "hosts/desktop/record/VideoFile.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace record
{

struct FootageOptions
{
    std::string video;        // empty: none
    std::string contactSheet; // empty: none
    int frameW = 0, frameH = 0;
    // A line on standard error saying how far the video has got, kept up to date (a terminal).
    bool progress = false;
    // Engine seconds the run will last, when its end is known before it starts.
    std::optional<double> plannedEnd;
};

class Footage
{
public:
    // The screen as the window shows it now, at the frame size (the screenshots' picture).
    using ScreenPicture = std::function<engine::ImageRGBA()>;

    // Starts what was asked. What cannot be started (the file cannot be made, an encoder is
    // missing) is said on standard error at once and counted as failed; the run goes on without it.
    // `sound` is the audio service in use when it mixes the game's sound (the video is silent
    // without it).
    Footage(FootageOptions options, ScreenPicture screen, SoundMix* sound);
    ~Footage();
    Footage(const Footage&) = delete;
    Footage& operator=(const Footage&) = delete;

    // Whether anything is being recorded.
    bool active() const { return video_ != nullptr || sheetWanted_; }
    // A frame's logic has run (frames in the background, which do not tick, are not recorded).
    void afterFrame();
    // Other lines are about to be written: the progress line, when one is shown, is ended, and the
    // next one starts on a line of its own.
    void endProgressLine();
    // The run is over: the files are written. Returns how many outputs that were asked for could
    // not be made, each said on standard error.
    int finish();

private:
    const engine::ImageRGBA& picture();
    void showProgress();

    FootageOptions options_;
    ScreenPicture screen_;
    SoundMix* sound_;
    std::unique_ptr<VideoFile> video_;
    bool sheetWanted_ = false;
    KeyMoments moments_;
    ContactSheet sheet_;
    long frames_ = 0;
    std::vector<float> samples_;
    engine::ImageRGBA picture_; // the screen after this frame, once asked for
    bool pictured_ = false;
    int failures_ = 0;
    std::chrono::steady_clock::time_point shown_{};
    bool progressShown_ = false; // at least once
    bool lineOpen_ = false;      // the progress line is the terminal's last, unended
};

} // namespace record
