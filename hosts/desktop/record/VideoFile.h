#pragma once
// A video of a run: a WebM file of VP9 pictures and Opus sound, written through FFmpeg's libraries.
// Pictures come at 30 a second, sound as 48 kHz stereo. The encoding runs on a thread of its own
// while the caller goes on (it waits only when a few pictures are still to be taken); the encoders
// themselves run on that one thread with their output marked bit-exact, so the same pictures and
// sound always give the same file.
#include "engine/media/Image.h"

#include <memory>
#include <span>
#include <string>

namespace record
{

inline constexpr int kPicturesPerSecond = 30;
inline constexpr int kSampleRate = 48000; // Opus's own rate
inline constexpr int kChannels = 2;

class VideoFile
{
public:
    // Starts a file of width × height pictures at `path` (odd sides are padded to even by repeating
    // the last column or row). Until finish() the file is written beside it as `path` + ".part", so
    // a run that is stopped leaves no half video under the name. Null with *error when the encoders
    // are missing or the file cannot be made.
    static std::unique_ptr<VideoFile> create(const std::string& path, int width, int height,
                                             std::string* error);
    // Without finish(), the part file is removed.
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // One picture, 1/30 s long: straight RGBA of the size given at the start, shown over black.
    // A picture of another size is refused. After a failure (a full disk) every call does nothing
    // and finish() reports it.
    bool addPicture(const engine::ImageRGBA& picture);
    // Interleaved stereo samples, −1 to 1.
    bool addSound(std::span<const float> samples);
    // Flushes the encoders and puts the file under its name. False with *error when any part of the
    // writing failed; no file is left then.
    bool finish(std::string* error);

    // Something failed; nothing more is written.
    bool failed() const;
    // Pictures handed in so far.
    long pictures() const;
    // The encoded size (even).
    int width() const;
    int height() const;

private:
    VideoFile();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace record
