#pragma once
// Images by file name: their size from the PNG header (no GL needed, so headless logic has the
// right content sizes), their pixels decoded only when a renderer uploads them, and not kept after
// that. A missing or broken image is reported once (file and reason) and comes up empty, size 0.
//
// Nodes hold the pictures they show (share()). Once a scene has left, the director asks the cache
// to let go of every picture no node holds any longer (releaseUnused()); renderers then release
// their textures of those pictures at their next frame, so what stays resident follows the scenes
// that still exist.
#include "engine/media/DrawStats.h"
#include "engine/media/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine
{

struct Texture : std::enable_shared_from_this<Texture>
{
    std::string file; // the name the game asked for (or the key it was added under)
    std::string path; // where it was found; empty when missing or made in memory
    ImageSize size;   // 0 × 0 when missing or broken
    bool ok = false;

    // The pixels at the file's size, for a renderer to upload and let go: decoded from the file
    // each time they are asked for (nothing keeps them), or a copy of a picture made in memory.
    // Nothing for a missing or broken file; a body that does not decode is reported once and not
    // read again.
    std::optional<ImageRGBA> decode() const;
    // How many times the file has been decoded (a renderer decodes it once, and again after it
    // lost its context).
    int decodeCount() const { return decodes_; }
    // Every pixel is opaque: known once the pixels have been decoded (false until then), so a
    // renderer may leave out what such a picture covers.
    bool opaque() const { return opaque_; }
    // A name to show it by in the state dump: the file's own name, without a folder.
    std::string name() const;

private:
    friend class TextureCache;
    std::unique_ptr<const ImageRGBA> madeInMemory_;
    HeldPixels madeInMemoryHeld_;
    mutable bool broken_ = false;
    mutable bool opaque_ = false;
    mutable int decodes_ = 0;
};

class TextureCache
{
public:
    // Never null: a missing file gives an empty texture (and one warning). The pointer stays valid
    // while a node holds the texture, or until the cache lets it go; keep it through share().
    const Texture* get(const std::string& file);
    // The same texture, shared: it outlives the cache letting it go.
    std::shared_ptr<const Texture> share(const std::string& file);
    // The texture under `key` if the cache has it (no file is looked for).
    std::shared_ptr<const Texture> find(const std::string& key) const;
    // Registers pixels made in memory under a key (embedded particle images), replacing what the
    // key held. They stay in memory as long as the texture lives: a renderer that lost its
    // context uploads them again.
    const Texture* add(const std::string& key, ImageRGBA image);

    // Lets go of every texture no one else holds; returns how many. The director calls this once a
    // scene has left.
    std::size_t releaseUnused();
    // Forgets every texture; the next get() reads the files again.
    void clear();
    std::size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

TextureCache& textureCache();

} // namespace engine
