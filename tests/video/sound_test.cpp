// The video's sound: the mix hears every call the game makes to the audio service and plays it in
// engine time, while the service behind it still answers and records as before.
#include "hosts/desktop/record/MediaReader.h"
#include "hosts/desktop/record/SoundMix.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr const char* kEffect = "tap button.mp3";
constexpr const char* kMusic = "Background_Music_07.mp3";

std::string inPack(const std::string& name)
{
    return std::string(MEDIPLUME_ASSETS_DIR) + "/" + name;
}

struct Levels
{
    double left = 0, right = 0;
};

// The loudness of each side over the next `seconds` of the mix.
Levels listen(record::SoundMix& mix, double seconds)
{
    std::vector<float> out(static_cast<std::size_t>(seconds * 48000) * 2);
    mix.render(out);
    Levels l;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
    {
        l.left += double(out[i]) * out[i];
        l.right += double(out[i + 1]) * out[i + 1];
    }
    const double n = double(out.size() / 2);
    return {std::sqrt(l.left / n), std::sqrt(l.right / n)};
}

record::SoundMix makeMix(engine::RecordingAudio** recording)
{
    auto inner = std::make_unique<engine::RecordingAudio>();
    *recording = inner.get();
    return record::SoundMix(std::move(inner), inPack);
}
} // namespace

TEST(SoundMix, PlaysEffectsAsTheGameAsksAndStopsThem)
{
    engine::RecordingAudio* recording = nullptr;
    record::SoundMix mix = makeMix(&recording);
    const auto decoded = record::readSound(inPack(kEffect), nullptr);
    ASSERT_TRUE(decoded && !decoded->empty());
    const double length = double(decoded->size()) / 2 / 48000;

    EXPECT_EQ(listen(mix, 0.1).left, 0.0);
    const unsigned id = mix.playEffect(kEffect);
    EXPECT_EQ(recording->effects().size(), 1u) << "the service behind still records the call";
    const Levels played = listen(mix, length);
    EXPECT_GT(played.left, 0.01);
    EXPECT_NEAR(played.left, played.right, 1e-9) << "centred";
    EXPECT_EQ(listen(mix, 0.1).left, 0.0) << "an effect played once ends";
    EXPECT_TRUE(mix.heardAnything());

    // Panned right, quieter by its gain, looped until stopped.
    mix.playEffect(kEffect, true, 1, 1, 0.5);
    const Levels panned = listen(mix, length);
    EXPECT_EQ(panned.left, 0.0);
    EXPECT_NEAR(panned.right, played.right / 2, played.right * 0.01);
    EXPECT_GT(listen(mix, length).right, 0.0) << "still looping";
    mix.stopEffect(id + 1);
    EXPECT_EQ(listen(mix, 0.1).right, 0.0);

    // Sound off on the settings overlay: every effect silent, the calls still made.
    mix.setEffectsVolume(0);
    mix.playEffect(kEffect);
    EXPECT_EQ(listen(mix, length).left, 0.0);
    EXPECT_EQ(recording->effects().size(), 3u);

    // A file that cannot be decoded plays nothing, and says so once.
    engine::clearWarnings();
    mix.setEffectsVolume(1);
    mix.playEffect("no such sound.mp3");
    EXPECT_EQ(listen(mix, 0.1).left, 0.0);
    EXPECT_EQ(engine::warnings().size(), 1u);
}

TEST(SoundMix, MusicFollowsPauseResumeStopAndItsVolume)
{
    engine::RecordingAudio* recording = nullptr;
    record::SoundMix mix = makeMix(&recording);
    mix.playMusic(kMusic, true);
    mix.setMusicVolume(0.2);
    const double quiet = listen(mix, 0.5).left;
    EXPECT_GT(quiet, 0.001);
    mix.pauseMusic();
    EXPECT_FALSE(mix.isMusicPlaying());
    EXPECT_EQ(listen(mix, 0.5).left, 0.0);
    mix.resumeMusic();
    EXPECT_GT(listen(mix, 0.5).left, 0.0);
    mix.setMusicVolume(0);
    EXPECT_EQ(listen(mix, 0.5).left, 0.0);
    mix.setMusicVolume(0.2);
    mix.stopMusic();
    mix.resumeMusic(); // a stopped track does not come back
    EXPECT_EQ(listen(mix, 0.5).left, 0.0);
    EXPECT_TRUE(recording->music().file == kMusic);
}
