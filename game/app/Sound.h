#pragma once
// Sound one-liners. Effects play once at pitch 1, pan 0, gain 1; sound off is only ever the volumes.
#include <string>

namespace game
{

inline constexpr const char* kTapSound = "tap button.mp3";
inline constexpr const char* kBackgroundMusic = "Background_Music_07.mp3";
inline constexpr double kMusicVolume = 0.2;

void playEffect(const std::string& file);
// The same, looped if asked; the id stops it.
unsigned playEffectId(const std::string& file, bool loop = false);
void stopEffect(unsigned id);
// Sound on: effects at 1.0 and music at 0.2; off: both at 0. Leaves `music` alone.
void setSoundVolumes(bool on);

} // namespace game
