/*
 * Turns the engine's audio requests into SDL_mixer calls. The constructor opens the device and
 * creates the Device object last, so a non-null device_ is what marks sound as available through
 * live(). The device methods use device_ or the mixer without checking, so they must run only
 * while live() is true. Device holds the current music, a cache of loaded effects, and for each
 * mixer channel the id and gain last started there, which the later stop and volume calls look up.
 */
#include "hosts/desktop/services/SdlAudio.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace desktop
{
namespace
{
constexpr int channelCount = 32;

int mixerVolume(double volume)
{
    // Clamped before scaling, so 1.7 gives the full 128 and 0.5 gives 64.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}
} // namespace

struct SdlAudio::Device
{
    struct Channel
    {
        unsigned id = 0; // the effect last started on it; 0 for none
        double gain = 1;
    };

    Mix_Music* music = nullptr;
    std::map<std::string, Mix_Chunk*> chunks; // by path; null for a file that did not load
    std::vector<Channel> channels = std::vector<Channel>(channelCount);

    // Order matters: playback is halted before the music and chunks it reads are freed, and they
    // are freed before the mixer closes.
    ~Device()
    {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music) Mix_FreeMusic(music);
        for (auto& [path, chunk] : chunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* chunk(const std::string& path, const std::string& file)
    {
        // A failed load leaves its null entry in the map, so the file is not read from disk again
        // on every request. Loaded chunks stay until the device is destroyed.
        auto [it, added] = chunks.try_emplace(path, nullptr);
        if (added)
        {
            it->second = Mix_LoadWAV(path.c_str());
            if (!it->second)
                engine::warnOnce("sound effect " + file + " could not be loaded (" + SDL_GetError() + ")");
        }
        return it->second;
    }
};

SdlAudio::SdlAudio(Resolver resolve) : resolve_(std::move(resolve))
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        engine::log(engine::LogLevel::Warning,
                    std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        engine::log(engine::LogLevel::Warning,
                    std::string("no audio device (") + Mix_GetError() + "): the game runs silent");
        // Undoes the two steps that succeeded and leaves device_ null, so no Device destructor
        // will run for them.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(channelCount);
    device_ = std::make_unique<Device>();
}

SdlAudio::~SdlAudio() = default;

void SdlAudio::deviceMusic(const std::string& file, bool loop, double volume)
{
    Mix_HaltMusic();
    // The old piece is freed before the new one loads, and the pointer is overwritten even by a
    // failed load, so it never dangles.
    if (device_->music) Mix_FreeMusic(device_->music);
    device_->music = Mix_LoadMUS(resolve(file).c_str());
    if (!device_->music)
    {
        engine::warnOnce("music " + file + " could not be loaded (" + SDL_GetError() + ")");
        return;
    }
    Mix_VolumeMusic(mixerVolume(volume));
    Mix_PlayMusic(device_->music, loop ? -1 : 1);
}

void SdlAudio::devicePauseMusic()
{
    Mix_PauseMusic();
}

void SdlAudio::deviceResumeMusic()
{
    Mix_ResumeMusic();
}

void SdlAudio::deviceStopMusic()
{
    Mix_HaltMusic();
}

void SdlAudio::deviceMusicVolume(double volume)
{
    Mix_VolumeMusic(mixerVolume(volume));
}

void SdlAudio::deviceEffect(unsigned id, const std::string& file, bool loop, double pitch, double pan,
                            double gain)
{
    if (pitch != 1 && !pitchNoted_)
    {
        engine::logDebug(
            "effect pitch is not supported by the desktop audio: effects play at their own pitch");
        pitchNoted_ = true;
    }
    Mix_Chunk* chunk = device_->chunk(resolve(file), file);
    // Finds a channel that is not playing; -1 as the result means all are busy.
    const int channel = Mix_GroupAvailable(-1);
    if (!chunk || channel < 0 || channel >= channelCount)
        return; // nothing to play, or every channel busy: the effect is skipped
    // Overwrites the id of whatever finished here earlier, so a late stop for that old effect
    // cannot cut off the new one.
    device_->channels[static_cast<std::size_t>(channel)] = {id, gain};
    // An effects volume of 0.5 and a gain of 0.5 give 0.25, which is 32 of 128.
    Mix_Volume(channel, mixerVolume(effectsVolume() * gain));
    // Centred (full on both sides) removes the panning a channel may still carry.
    const engine::StereoGains sides = engine::panGains(pan);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * sides.left)),
                   static_cast<Uint8>(std::lround(255 * sides.right)));
    // The count here is of extra repeats, so 0 plays once, unlike Mix_PlayMusic above, where 1
    // does.
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudio::deviceStopEffect(unsigned id)
{
    for (std::size_t channel = 0; channel < device_->channels.size(); ++channel)
        if (device_->channels[channel].id == id)
        {
            Mix_HaltChannel(static_cast<int>(channel));
            device_->channels[channel].id = 0;
        }
}

void SdlAudio::deviceStopAllEffects()
{
    Mix_HaltChannel(-1);
    for (auto& c : device_->channels)
        c.id = 0;
}

void SdlAudio::deviceEffectsVolume(double volume)
{
    // Each channel's own gain is multiplied in again, so a change of the overall volume keeps the
    // balance between playing effects.
    for (std::size_t channel = 0; channel < device_->channels.size(); ++channel)
        Mix_Volume(static_cast<int>(channel), mixerVolume(volume * device_->channels[channel].gain));
}

} // namespace desktop
