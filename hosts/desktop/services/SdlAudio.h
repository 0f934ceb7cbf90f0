#pragma once
// Audio through SDL_mixer.
#include "engine/platform/Audio.h"

#include <functional>
#include <memory>
#include <string>

namespace desktop
{

// Plays music and effects on the default audio device. Every request is also kept in a RecordingAudio,
// which answers the questions (is music playing, volumes) and gives the dump, so a windowed run
// reports the same as a headless one. Without an audio device it logs one warning and plays nothing.
// Effect pitch is not supported: effects play at their own pitch (noted once in the debug log).
class SdlAudio : public engine::Audio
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

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(double volume) override;
    double musicVolume() const override { return record_.musicVolume(); }
    bool isMusicPlaying() const override { return record_.isMusicPlaying(); }

    unsigned playEffect(const std::string& file, bool loop = false, double pitch = 1, double pan = 0,
                        double gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(double volume) override;
    double effectsVolume() const override { return record_.effectsVolume(); }

    nlohmann::json toJson() const override { return record_.toJson(); }
    const engine::RecordingAudio& record() const { return record_; }

private:
    struct Device;

    std::string resolve(const std::string& file) const { return resolve_ ? resolve_(file) : file; }

    engine::RecordingAudio record_;
    Resolver resolve_;
    std::unique_ptr<Device> device_;
    bool pitchNoted_ = false;
};

} // namespace desktop
