#pragma once
// Audio through SDL_mixer.
#include "engine/platform/Audio.h"

#include <functional>
#include <memory>
#include <string>

namespace desktop
{

// Plays music and effects on the default audio device, recording every request (DeviceAudio), so a
// windowed run reports the same as a headless one. Without an audio device it logs one warning and
// plays nothing. Effect pitch is not supported: effects play at their own pitch (noted once in the
// debug log).
class SdlAudio : public engine::DeviceAudio
{
public:
    // Maps an asset name ("tap button.mp3") to the path to load; by default the name itself.
    using Resolver = std::function<std::string(const std::string&)>;

    explicit SdlAudio(Resolver resolve = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Whether an audio device was opened.
    bool hasDevice() const { return device_ != nullptr; }

protected:
    bool live() const override { return hasDevice(); }
    void deviceMusic(const std::string& file, bool loop, double volume) override;
    void devicePauseMusic() override;
    void deviceResumeMusic() override;
    void deviceStopMusic() override;
    void deviceMusicVolume(double volume) override;
    void deviceEffect(unsigned id, const std::string& file, bool loop, double pitch, double pan,
                      double gain) override;
    void deviceStopEffect(unsigned id) override;
    void deviceStopAllEffects() override;
    void deviceEffectsVolume(double volume) override;

private:
    struct Device;

    std::string resolve(const std::string& file) const { return resolve_ ? resolve_(file) : file; }

    Resolver resolve_;
    std::unique_ptr<Device> device_;
    bool pitchNoted_ = false;
};

} // namespace desktop
