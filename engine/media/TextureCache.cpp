#include "engine/media/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/media/AssetFile.h"

namespace engine
{

const ImageRGBA* Texture::pixels() const
{
    if (!decoded_)
    {
        decoded_ = true;
        if (ok && !path.empty())
        {
            std::string error;
            if (auto image = decodePng(path, &error))
                pixels_ = std::make_unique<ImageRGBA>(std::move(*image));
            else
                warnOnce(file + ": " + error);
        }
    }
    return pixels_.get();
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
    textures_.emplace(file, texture);
    return texture;
}

const Texture* TextureCache::get(const std::string& file)
{
    return share(file).get();
}

const Texture* TextureCache::add(const std::string& key, ImageRGBA image)
{
    auto texture = std::make_shared<Texture>();
    texture->file = key;
    texture->size = {image.width, image.height};
    texture->ok = image.width > 0 && image.height > 0;
    texture->pixels_ = std::make_unique<ImageRGBA>(std::move(image));
    texture->decoded_ = true;
    textures_[key] = texture;
    return texture.get();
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
