#pragma once
// A picture from an image file. Changing the image changes the content size to the new image's.
#include "engine/core/Node.h"
#include "engine/core/NodeTraits.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>

namespace engine
{

struct Texture;

enum class BlendFunc
{
    Alpha,    // straight alpha over
    Additive, // brightens what is below
};

class Sprite : public Node, public HasImage
{
public:
    // Anchor (0.5, 0.5). A missing file gives a sprite of size 0 (and one warning).
    static Sprite* create(const std::string& file);
    static Sprite* create(); // no picture
    Sprite();

    // Shows the picture of `file` and takes its size; an empty name shows nothing (size 0).
    void setTexture(const std::string& file);
    void setImageFile(const std::string& file) override { setTexture(file); }
    const std::string& imageFile() const { return file_; }
    // What to draw: null with no picture; a texture that is not ok draws nothing.
    const Texture* texture() const { return texture_.get(); }

    // Mirrors the picture only (children stay as they are).
    void setFlippedX(bool on) override { flipX_ = on; }
    void setFlippedY(bool on) override { flipY_ = on; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Multiplies the picture's colours (white leaves it as it is).
    void setColor(Color4B c) { color_ = c; }
    Color4B color() const { return color_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc blendFunc() const { return blend_; }

    const char* typeName() const override { return "Sprite"; }
    void describe(nlohmann::json& out) const override; // "image"

private:
    std::string file_;
    std::shared_ptr<const Texture> texture_;
    bool flipX_ = false, flipY_ = false;
    Color4B color_{255, 255, 255, 255};
    BlendFunc blend_ = BlendFunc::Alpha;
};

} // namespace engine
