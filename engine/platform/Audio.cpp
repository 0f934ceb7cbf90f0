/*
 * Keeps the audio state as plain data and, for DeviceAudio, mirrors it to a device. RecordingAudio
 * holds the music state and a growing list of effects, whose ids it hands out. DeviceAudio updates
 * that record first and then calls its device hook if live(), so ids, clamped volumes and the
 * playing state come from the record even when nothing can be heard.
 */
#include "engine/platform/Audio.h"

#include "engine/core/Log.h"
#include "engine/platform/Services.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
double clampVolume(double volume)
{
    // NaN needs its own test because std::clamp would return it unchanged.
    return std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
}
} // namespace

StereoGains panGains(double pan)
{
    const double p = std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0);
    // The near side is capped at full and the far side drops linearly: pan 0.5 gives left 0.5 and
    // right 1, pan -1 gives left 1 and right 0.
    return {std::min(1.0, 1 - p), std::min(1.0, 1 + p)};
}

void RecordingAudio::checkFound(const std::string& file) const
{
    if (resolve_ && !file.empty() && resolve_(file).empty()) warnOnce(file + ": file not found");
}

void RecordingAudio::playMusic(const std::string& file, bool loop)
{
    checkFound(file);
    music_.file = file;
    music_.loop = loop;
    music_.playing = true;
    music_.paused = false;
}

void RecordingAudio::pauseMusic()
{
    if (music_.playing) music_.paused = true;
}

void RecordingAudio::resumeMusic()
{
    music_.paused = false;
}

void RecordingAudio::stopMusic()
{
    music_.playing = false;
    music_.paused = false;
}

void RecordingAudio::setMusicVolume(double volume)
{
    music_.volume = clampVolume(volume);
}

// Pitch, pan and gain are accepted but not recorded, so they do not appear in the dump.
unsigned RecordingAudio::playEffect(const std::string& file, bool loop, double, double, double)
{
    checkFound(file);
    effects_.push_back({serviceTime(), nextId_, file, loop, false});
    return nextId_++;
}

void RecordingAudio::stopEffect(unsigned id)
{
    // Ids are handed out in increasing order, so the list is sorted by id.
    auto it = std::lower_bound(effects_.begin(), effects_.end(), id,
                               [](const EffectRecord& e, unsigned wanted) { return e.id < wanted; });
    // For an unknown id the search lands on the next larger one or on the end, so the id must be
    // compared before marking.
    if (it != effects_.end() && it->id == id) it->stopped = true;
}

void RecordingAudio::stopAllEffects()
{
    for (auto& e : effects_)
        e.stopped = true;
}

void RecordingAudio::setEffectsVolume(double volume)
{
    effectsVolume_ = clampVolume(volume);
}

void DeviceAudio::playMusic(const std::string& file, bool loop)
{
    record_.playMusic(file, loop);
    // A new track starts at the volume already set, which the record keeps across tracks.
    if (live()) deviceMusic(file, loop, record_.musicVolume());
}

void DeviceAudio::pauseMusic()
{
    record_.pauseMusic();
    if (live()) devicePauseMusic();
}

void DeviceAudio::resumeMusic()
{
    record_.resumeMusic();
    // Asked after the record has resumed, so paused music counts as playing here while stopped
    // music does not.
    if (live() && record_.isMusicPlaying()) deviceResumeMusic();
}

void DeviceAudio::stopMusic()
{
    record_.stopMusic();
    if (live()) deviceStopMusic();
}

void DeviceAudio::setMusicVolume(double volume)
{
    record_.setMusicVolume(volume);
    if (live()) deviceMusicVolume(record_.musicVolume());
}

unsigned DeviceAudio::playEffect(const std::string& file, bool loop, double pitch, double pan, double gain)
{
    const unsigned id = record_.playEffect(file, loop, pitch, pan, gain);
    // Only a NaN pan is replaced; pitch, gain and a pan beyond [-1, 1] reach the hook as given.
    if (live()) deviceEffect(id, file, loop, pitch, std::isnan(pan) ? 0.0 : pan, gain);
    return id;
}

void DeviceAudio::stopEffect(unsigned id)
{
    record_.stopEffect(id);
    if (live() && id != 0) deviceStopEffect(id);
}

void DeviceAudio::stopAllEffects()
{
    record_.stopAllEffects();
    if (live()) deviceStopAllEffects();
}

void DeviceAudio::setEffectsVolume(double volume)
{
    record_.setEffectsVolume(volume);
    if (live()) deviceEffectsVolume(record_.effectsVolume());
}

nlohmann::json RecordingAudio::toJson() const
{
    auto effects = nlohmann::json::array();
    for (const auto& e : effects_)
        effects.push_back(
            {{"t", e.t}, {"id", e.id}, {"file", e.file}, {"loop", e.loop}, {"stopped", e.stopped}});
    return {{"music",
             {{"file", music_.file},
              {"loop", music_.loop},
              {"playing", music_.playing},
              {"paused", music_.paused},
              {"volume", music_.volume}}},
            {"effects_volume", effectsVolume_},
            {"effects", std::move(effects)}};
}

} // namespace engine
