#pragma once
// Sound and video files read through FFmpeg's libraries: the game's effects and music for a
// recording's mix, and recorded videos for whoever checks them.
#include "engine/media/Image.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace record
{

struct MediaInfo
{
    std::string container;              // FFmpeg's name of the format, e.g. "matroska,webm"
    std::string videoCodec, soundCodec; // e.g. "vp9", "opus"; empty when the file has none
    int width = 0, height = 0;
    double picturesPerSecond = 0;
    long pictures = 0; // decoded; 0 unless the pictures were asked for
};

// Decodes `path`: each picture of its video, in order, as opaque RGBA to `onPicture`, and its sound
// resampled to 48 kHz interleaved stereo into `*sound`. Either may be left out (empty function, null)
// and is then not decoded. False, with *error, when the file cannot be opened or decoded.
bool readMedia(const std::string& path, const std::function<void(const engine::ImageRGBA&)>& onPicture,
               std::vector<float>* sound, MediaInfo* info, std::string* error);

// The sound of a file (an effect, the music) as 48 kHz interleaved stereo; nothing, with *error, when
// it cannot be read or has no sound.
std::optional<std::vector<float>> readSound(const std::string& path, std::string* error);

} // namespace record
