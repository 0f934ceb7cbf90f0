/*
 * Mirrors the game's sound calls into voices of decoded samples, while the inner audio service
 * stays the authority on ids, volumes and whether music is playing. Play calls add a voice, stop
 * calls drop it, and render() adds the next stretch of the sounding voices to the buffer.
 * Positions therefore move with the amount rendered, not with a clock.
 */
#include "hosts/desktop/record/SoundMix.h"

#include "hosts/desktop/record/MediaReader.h"
#include "hosts/desktop/record/VideoFile.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace record
{

SoundMix::SoundMix(std::unique_ptr<engine::Audio> inner, Resolver resolve)
    : inner_(std::move(inner)), resolve_(std::move(resolve))
{
}

SoundMix::Samples SoundMix::decoded(const std::string& file)
{
    // The entry is made before decoding, so a file that fails keeps its null and is not tried
    // again.
    auto [it, added] = decoded_.try_emplace(file);
    if (added && !file.empty())
    {
        const std::string path = resolve_ ? resolve_(file) : file;
        std::string error;
        if (path.empty()) return nullptr; // no folder has it: the audio service says so
        if (auto samples = readSound(path, &error))
            it->second = std::make_shared<const std::vector<float>>(std::move(*samples));
        else
            engine::warnOnce("the video's sound leaves out " + file + ": " + error);
    }
    return it->second;
}

void SoundMix::playMusic(const std::string& file, bool loop)
{
    inner_->playMusic(file, loop);
    music_.reset();
    if (Samples s = decoded(file); s && !s->empty()) music_ = Voice{s, 0, loop, {}, 1, 0};
}

void SoundMix::stopMusic()
{
    inner_->stopMusic();
    music_.reset();
}

unsigned SoundMix::playEffect(const std::string& file, bool loop, double pitch, double pan, double gain)
{
    const unsigned id = inner_->playEffect(file, loop, pitch, pan, gain);
    // Checked before decoding, so an effect past the limit costs no work here; the inner service's
    // id is still returned.
    if (effects_.size() >= kMaxEffects) return id;
    if (Samples s = decoded(file); s && !s->empty())
        effects_.push_back(Voice{s, 0, loop, engine::panGains(pan), std::max(0.0, gain), id});
    return id;
}

void SoundMix::stopEffect(unsigned id)
{
    inner_->stopEffect(id);
    std::erase_if(effects_, [id](const Voice& v) { return v.id == id; });
}

void SoundMix::stopAllEffects()
{
    inner_->stopAllEffects();
    effects_.clear();
}

bool SoundMix::mixInto(Voice& v, std::span<float> out, double left, double right)
{
    const std::vector<float>& in = *v.samples;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
    {
        // A loop rewinds and goes on within the same buffer. Both callers keep empty sounds out,
        // since a rewind would find nothing to read.
        if (v.at + 1 >= in.size())
        {
            if (!v.loop) return false;
            v.at = 0;
        }
        out[i] += static_cast<float>(in[v.at] * left);
        out[i + 1] += static_cast<float>(in[v.at + 1] * right);
        v.at += 2;
    }
    // A one-shot that ends exactly with the buffer is dropped now, not at the next render.
    return v.loop || v.at + 1 < in.size();
}

void SoundMix::render(std::span<float> out)
{
    std::fill(out.begin(), out.end(), 0.0f);
    // Paused music is skipped with its position kept, so it resumes where it stopped.
    if (music_ && inner_->isMusicPlaying())
    {
        const double volume = inner_->musicVolume();
        if (!mixInto(*music_, out, volume, volume)) music_.reset();
    }
    const double volume = inner_->effectsVolume();
    std::erase_if(effects_,
                  [&](Voice& v)
                  {
                      const double level = volume * v.gain;
                      return !mixInto(v, out, level * v.sides.left, level * v.sides.right);
                  });
    for (float& value : out)
    {
        // Voices that overlap can add up past full scale: 0.8 + 0.7 is cut to 1.
        value = std::clamp(value, -1.0f, 1.0f);
        heard_ = heard_ || value != 0.0f;
    }
}

} // namespace record
