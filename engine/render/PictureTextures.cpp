/*
 * Finds a picture's texture id by the picture's address, and keeps a weak pointer beside it to
 * notice when that picture has died. Textures are made through the caller's function and never
 * deleted here: beginFrame and keepOnly drop the entries and hand back their ids for the renderer
 * to release.
 */
#include "engine/render/PictureTextures.h"

namespace engine
{

TextureId PictureTextures::textureOf(const Texture& picture,
                                     const std::function<TextureId(const Texture&)>& make)
{
    if (!picture.ok) return kWhiteTexture;
    auto it = entries_.find(&picture);
    if (it != entries_.end())
    {
        // The address alone proves nothing, as a new picture can be allocated where a dead one
        // was; the old weak pointer then locks to null.
        if (it->second.picture.lock().get() == &picture)
        {
            it->second.lastFrame = frame_;
            return it->second.id;
        }
        // A new picture where a released one lived: its texture showed the old one.
        replaced_.push_back(it->second.id);
        entries_.erase(it);
    }
    std::weak_ptr<const Texture> holder = picture.weak_from_this();
    if (holder.expired()) return kWhiteTexture; // not the cache's: nothing would ever release it
    const TextureId id = make(picture);
    if (id != kWhiteTexture) entries_.emplace(&picture, Entry{std::move(holder), id, frame_});
    return id;
}

std::vector<TextureId> PictureTextures::beginFrame()
{
    ++frame_;
    std::vector<TextureId> gone = std::move(replaced_);
    replaced_.clear();
    // A picture last drawn in frame 10 is kept in frame 190 (180 is not above kIdleFrames) and
    // goes when frame 191 begins.
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->second.picture.expired() || frame_ - it->second.lastFrame > kIdleFrames)
        {
            gone.push_back(it->second.id);
            it = entries_.erase(it);
        }
        else
            ++it;
    return gone;
}

std::vector<TextureId> PictureTextures::keepOnly(const std::unordered_set<const Texture*>& kept)
{
    std::vector<TextureId> gone;
    for (auto it = entries_.begin(); it != entries_.end();)
        if (!kept.contains(it->first))
        {
            gone.push_back(it->second.id);
            it = entries_.erase(it);
        }
        else
            ++it;
    return gone;
}

void PictureTextures::forget(TextureId id)
{
    std::erase_if(entries_, [id](const auto& entry) { return entry.second.id == id; });
}

} // namespace engine
