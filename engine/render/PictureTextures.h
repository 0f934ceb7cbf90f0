#pragma once
// Which texture of one renderer shows which picture of the texture cache. A picture's texture is
// made when it is first drawn, and released once the cache has let the picture go (no node holds it
// and a scene has left), or once the renderer has drawn kIdleFrames frames without it (a mini-game's
// panel after the game, a tool parked out of sight): what a renderer holds follows what is on the
// screen. A picture drawn again after that is decoded from its file again. Both renderers keep one,
// so they share, batch and count by the same rules.
#include "engine/media/TextureCache.h"
#include "engine/render/RenderTypes.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine
{

class PictureTextures
{
public:
    // Three seconds of frames at 60 a second.
    static constexpr long kIdleFrames = 180;

    // The picture's texture, made by `make` on first use; kWhiteTexture for a picture that is not
    // ok, or that `make` could not turn into a texture (it is tried again when next drawn).
    TextureId textureOf(const Texture& picture, const std::function<TextureId(const Texture&)>& make);
    // A new frame begins: returns the textures to release (their pictures gone from the cache, or
    // not drawn for kIdleFrames frames), forgotten here.
    std::vector<TextureId> beginFrame();
    // Forgets every picture but those in `kept`, returning their textures to release.
    std::vector<TextureId> keepOnly(const std::unordered_set<const Texture*>& kept);
    // Forgets the picture shown by `id`, released by its renderer's own caller.
    void forget(TextureId id);
    // Forgets every texture without releasing any (their context is gone).
    void forgetAll() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry
    {
        std::weak_ptr<const Texture> picture;
        TextureId id;
        long lastFrame; // the frame that last drew it
    };
    std::unordered_map<const Texture*, Entry> entries_;
    std::vector<TextureId> replaced_; // entries whose picture went and whose address came back
    long frame_ = 0;
};

} // namespace engine
