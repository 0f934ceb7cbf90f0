/*
 * Forwards sound calls to the engine's audio service, looked up afresh on each call, so nothing is
 * cached here.
 */
#include "game/app/Sound.h"

#include "engine/platform/Services.h"

namespace game
{

void playEffect(const std::string& file)
{
    engine::services().audio->playEffect(file, false, 1.0, 0.0, 1.0);
}

unsigned playEffectId(const std::string& file, bool loop)
{
    return engine::services().audio->playEffect(file, loop, 1.0, 0.0, 1.0);
}

void stopEffect(unsigned id)
{
    engine::services().audio->stopEffect(id);
}

// Muting touches only volumes, so effects started while sound is off still run and get ids.
void setSoundVolumes(bool on)
{
    engine::Audio& audio = *engine::services().audio;
    audio.setEffectsVolume(on ? 1.0 : 0.0);
    audio.setMusicVolume(on ? kMusicVolume : 0.0);
}

} // namespace game
