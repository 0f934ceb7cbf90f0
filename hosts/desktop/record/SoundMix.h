#pragma once
// The game's sound as a recording hears it: the music and every effect, mixed in engine time into
// 48 kHz stereo, whether or not a device plays them. It stands in front of the audio service the run
// uses (SDL audio in a window, the recording one headless), passes every call on to it and lets it
// answer every question, so the game and the dump see no difference.
#include "engine/platform/Audio.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace record
{

class SoundMix : public engine::Audio
{
public:
    // Maps an asset name ("tap button.mp3") to the file to decode; empty when there is none.
    using Resolver = std::function<std::string(const std::string&)>;
    // As many effects as the desktop audio plays at once; one more is skipped, as there.
    static constexpr std::size_t kMaxEffects = 32;

    SoundMix(std::unique_ptr<engine::Audio> inner, Resolver resolve);

    // Fills `out` (interleaved stereo, −1 to 1) with what plays now and moves every sound on by as
    // much: music at the music volume while it plays and is not paused, effects at the effects
    // volume times their gain, panned. Effects play at their own pitch, as on the desktop's device.
    void render(std::span<float> out);
    // Whether any sound has been mixed in so far (not silence).
    bool heardAnything() const { return heard_; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override { inner_->pauseMusic(); }
    void resumeMusic() override { inner_->resumeMusic(); }
    void stopMusic() override;
    void setMusicVolume(double volume) override { inner_->setMusicVolume(volume); }
    double musicVolume() const override { return inner_->musicVolume(); }
    bool isMusicPlaying() const override { return inner_->isMusicPlaying(); }

    unsigned playEffect(const std::string& file, bool loop = false, double pitch = 1, double pan = 0,
                        double gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(double volume) override { inner_->setEffectsVolume(volume); }
    double effectsVolume() const override { return inner_->effectsVolume(); }

    nlohmann::json toJson() const override { return inner_->toJson(); }

private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    struct Voice
    {
        Samples samples;
        std::size_t at = 0; // next value to play
        bool loop = false;
        engine::StereoGains sides;
        double gain = 1;
        unsigned id = 0;
    };

    // The decoded file, kept for the run; null when there is none or (said once) it cannot be decoded.
    Samples decoded(const std::string& file);
    // Adds the voice's next values onto `out`; false once it has played out.
    static bool mixInto(Voice& v, std::span<float> out, double left, double right);

    std::unique_ptr<engine::Audio> inner_;
    Resolver resolve_;
    std::map<std::string, Samples> decoded_;
    std::optional<Voice> music_;
    std::vector<Voice> effects_;
    bool heard_ = false;
};

} // namespace record
