#pragma once
// Background music and sound effects.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine
{

// The simple audio engine the game plays through. Files are asset names; a file that is missing or
// cannot be decoded plays nothing, and every call behaves as if it had played.
class Audio
{
public:
    virtual ~Audio() = default;

    // Starts `file` as the background music, looped or once, replacing any music that plays.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    // Pauses playing music; does nothing when no music plays or it is paused already.
    virtual void pauseMusic() = 0;
    // Resumes paused music; does nothing otherwise.
    virtual void resumeMusic() = 0;
    // Stops the music; a later resume does nothing.
    virtual void stopMusic() = 0;
    // Music volume, clamped to [0, 1]; kept across tracks.
    virtual void setMusicVolume(double volume) = 0;
    virtual double musicVolume() const = 0;
    // True while music was started and is neither paused nor stopped. A track played once is
    // not followed to its end: the answer is the game's own state, the same with or without a device.
    virtual bool isMusicPlaying() const = 0;

    // Plays an effect and returns its id (1, 2, 3 … in the order played), also when the file is
    // missing. Pitch is a playback rate (1 is natural), pan runs from −1 (left) to 1 (right), gain
    // scales this effect on top of the effects volume.
    virtual unsigned playEffect(const std::string& file, bool loop = false, double pitch = 1, double pan = 0,
                                double gain = 1) = 0;
    // Stops the effect with this id; an unknown or finished id does nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Volume of all effects, playing and future, clamped to [0, 1].
    virtual void setEffectsVolume(double volume) = 0;
    virtual double effectsVolume() const = 0;

    // This service's section of the state dump: {music {file, loop, playing, paused, volume},
    // effects_volume, effects [{t, id, file, loop, stopped}]}.
    virtual nlohmann::json toJson() const = 0;
};

// How loud an effect panned to `pan` is on each side: −1 is the left side alone, 1 the right alone,
// 0 (and anything that is not a number) both in full; in between the far side fades.
struct StereoGains
{
    double left = 1, right = 1;
};
StereoGains panGains(double pan);

struct MusicState
{
    std::string file; // the last track started; kept after stop
    bool loop = false;
    bool playing = false; // started and not stopped (a paused track is still playing)
    bool paused = false;
    double volume = 1;
};

struct EffectRecord
{
    double t = 0; // engine time when it was played
    unsigned id = 0;
    std::string file;
    bool loop = false;
    bool stopped = false; // stopped by id or by stopping all; an effect ending by itself is not followed
};

// Plays nothing and records every request, stamped with engine time. Tests and headless runs read it;
// the desktop audio keeps one of these for the dump.
class RecordingAudio : public Audio
{
public:
    // With `resolve` (an asset name to its path, empty when no folder has it), a sound that is
    // missing is warned about once; it still gets its id and plays nothing.
    explicit RecordingAudio(std::function<std::string(const std::string&)> resolve = {})
        : resolve_(std::move(resolve))
    {
    }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(double volume) override;
    double musicVolume() const override { return music_.volume; }
    bool isMusicPlaying() const override { return music_.playing && !music_.paused; }

    unsigned playEffect(const std::string& file, bool loop = false, double pitch = 1, double pan = 0,
                        double gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(double volume) override;
    double effectsVolume() const override { return effectsVolume_; }

    nlohmann::json toJson() const override;

    const MusicState& music() const { return music_; }
    const std::vector<EffectRecord>& effects() const { return effects_; }

private:
    void checkFound(const std::string& file) const;

    std::function<std::string(const std::string&)> resolve_;
    MusicState music_;
    double effectsVolume_ = 1;
    std::vector<EffectRecord> effects_;
    unsigned nextId_ = 1;
};

// An audio engine that plays on a device and keeps a RecordingAudio of every request: the record
// answers the questions and gives the dump, so a run with a device reports what one without does.
// Each request goes to the record first, then, while the device plays at all (live()), to the
// device's hook, with the volumes as the record clamped them.
class DeviceAudio : public Audio
{
public:
    void playMusic(const std::string& file, bool loop) final;
    void pauseMusic() final;
    // The device resumes only music the record says is playing (not stopped).
    void resumeMusic() final;
    void stopMusic() final;
    void setMusicVolume(double volume) final;
    double musicVolume() const final { return record_.musicVolume(); }
    bool isMusicPlaying() const final { return record_.isMusicPlaying(); }

    unsigned playEffect(const std::string& file, bool loop = false, double pitch = 1, double pan = 0,
                        double gain = 1) final;
    void stopEffect(unsigned id) final;
    void stopAllEffects() final;
    void setEffectsVolume(double volume) final;
    double effectsVolume() const final { return record_.effectsVolume(); }

    nlohmann::json toJson() const final { return record_.toJson(); }
    const RecordingAudio& record() const { return record_; }

protected:
    // Whether there is a device to play on; without one, requests are only recorded.
    virtual bool live() const = 0;
    virtual void deviceMusic(const std::string& file, bool loop, double volume) = 0;
    virtual void devicePauseMusic() = 0;
    virtual void deviceResumeMusic() = 0;
    virtual void deviceStopMusic() = 0;
    virtual void deviceMusicVolume(double volume) = 0;
    // `id` is the effect's id in the record (0 is never one); `pan` is a number.
    virtual void deviceEffect(unsigned id, const std::string& file, bool loop, double pitch, double pan,
                              double gain) = 0;
    virtual void deviceStopEffect(unsigned id) = 0;
    virtual void deviceStopAllEffects() = 0;
    virtual void deviceEffectsVolume(double volume) = 0;

private:
    RecordingAudio record_;
};

} // namespace engine
