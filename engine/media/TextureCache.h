#pragma once
// Images by file name: their size from the PNG header (no GL needed, so headless logic has the
// right content sizes), their pixels decoded only when something draws them. A missing or broken
// image is reported once (file and reason) and comes up empty, size 0.
#include "engine/media/Image.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine
{

struct Texture
{
    std::string file; // the name the game asked for (or the key it was added under)
    std::string path; // where it was found; empty when missing or made in memory
    ImageSize size;   // 0 × 0 when missing or broken
    bool ok = false;
    // Decoded on first use by a renderer; null for missing or broken files (reported once).
    const ImageRGBA* pixels() const;

private:
    friend class TextureCache;
    mutable std::unique_ptr<ImageRGBA> pixels_;
    mutable bool decoded_ = false;
};

class TextureCache
{
public:
    // Never null: a missing file gives an empty texture (and one warning). The pointer stays valid
    // until clear(); nodes that keep a texture hold it through share().
    const Texture* get(const std::string& file);
    // The same texture, shared: it outlives a clear() of the cache.
    std::shared_ptr<const Texture> share(const std::string& file);
    // Registers pixels made in memory under a key (embedded particle images, text pictures),
    // replacing what the key held.
    const Texture* add(const std::string& key, ImageRGBA image);
    // Textures held (by file name or key).
    std::size_t size() const { return textures_.size(); }
    // Forgets every texture; the next get() reads the files again.
    void clear();

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

TextureCache& textureCache();

} // namespace engine
