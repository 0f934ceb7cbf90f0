/*
 * Maps image names to shared Texture objects. share() creates an entry on first use from just the
 * size in the PNG header, and get() goes through it; add() enters pixels that already exist.
 * Pixels come out later through Texture::decode(), which hands the caller its own copy. The map
 * holds one reference to each texture, so a count of 1 in releaseUnused() means nobody else uses
 * it.
 */
#include "engine/media/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/media/AssetFile.h"

namespace engine
{

std::string Texture::name() const
{
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

namespace
{
// Alpha is every fourth byte, starting at index 3. An image without pixels does not count as
// opaque.
bool allOpaque(const ImageRGBA& image)
{
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255) return false;
    return !image.pixels.empty();
}
} // namespace

std::optional<ImageRGBA> Texture::decode() const
{
    if (madeInMemory_) return *madeInMemory_;
    if (!ok || path.empty() || broken_) return std::nullopt;
    std::string error;
    auto image = decodePng(path, &error);
    if (!image)
    {
        broken_ = true;
        warnOnce(file + ": " + error);
        return std::nullopt;
    }
    ++decodes_;
    opaque_ = allOpaque(*image);
    return image;
}

std::shared_ptr<const Texture> TextureCache::share(const std::string& file)
{
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    auto texture = std::make_shared<Texture>();
    texture->file = file;
    const auto found = readFirstGood<ImageSize>(file, [](const std::string& path, std::string& reason)
                                                { return readPngSize(path, &reason); });
    if (found)
    {
        texture->path = found->path;
        texture->size = found->value;
        texture->ok = true;
    }
    // Failures are stored too, so a missing file is searched for again only after its entry has
    // been dropped.
    textures_.emplace(file, texture);
    return texture;
}

const Texture* TextureCache::get(const std::string& file)
{
    return share(file).get();
}

std::shared_ptr<const Texture> TextureCache::find(const std::string& key) const
{
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

const Texture* TextureCache::add(const std::string& key, ImageRGBA image)
{
    auto texture = std::make_shared<Texture>();
    texture->file = key;
    texture->size = {image.width, image.height};
    texture->ok = image.width > 0 && image.height > 0;
    // The byte count and the opacity must be taken before `image` is moved from below.
    texture->madeInMemoryHeld_ = HeldPixels(key, image.pixels.size());
    texture->opaque_ = allOpaque(image);
    texture->madeInMemory_ = std::make_unique<const ImageRGBA>(std::move(image));
    // Overwriting drops only the map's reference: whoever shares the old texture keeps it, while a
    // bare pointer to it may dangle.
    textures_[key] = texture;
    return texture.get();
}

std::size_t TextureCache::releaseUnused()
{
    return std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::clear()
{
    textures_.clear();
}

TextureCache& textureCache()
{
    static TextureCache cache;
    return cache;
}

} // namespace engine
