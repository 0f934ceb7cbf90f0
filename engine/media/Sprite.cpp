/*
 * Keeps a sprite's file name, shared texture and content size in step, by sending both creation
 * from a file and later changes through setTexture().
 */
#include "engine/media/Sprite.h"

#include "engine/media/TextureCache.h"

#include <nlohmann/json.hpp>

namespace engine
{

Sprite* Sprite::create(const std::string& file)
{
    Sprite* s = make<Sprite>();
    s->setTexture(file);
    return s;
}

Sprite* Sprite::create()
{
    return make<Sprite>();
}

Sprite::Sprite()
{
    setAnchorPoint({0.5f, 0.5f});
}

void Sprite::setTexture(const std::string& file)
{
    file_ = file;
    texture_ = file.empty() ? nullptr : textureCache().share(file);
    // Without a texture the size falls to 0 instead of keeping the previous picture's.
    const ImageSize size = texture_ ? texture_->size : ImageSize{};
    setContentSize({static_cast<float>(size.width), static_cast<float>(size.height)});
}

void Sprite::describe(nlohmann::json& out) const
{
    out["image"] = file_;
}

} // namespace engine
