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
    std::string file; // the name the game asked for
    std::string path; // where it was found; empty when missing
    ImageSize size;   // 0 × 0 when missing or broken
    bool ok = false;
    // Decoded on first use by a renderer; stays empty for broken files.
    const ImageRGBA* pixels() const;

private:
    mutable std::unique_ptr<ImageRGBA> pixels_;
    mutable bool decoded_ = false;
};

class TextureCache
{
public:
    // Never null: a missing file gives an empty texture (and one warning).
    const Texture* get(const std::string& file);
    // Registers pixels made in memory under a key (embedded particle images, text pictures).
    const Texture* add(const std::string& key, ImageRGBA image);
    void clear();

private:
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
};

TextureCache& textureCache();

} // namespace engine
