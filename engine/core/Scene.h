#pragma once
// Scenes and layers: placed by their origin, with the window's size and anchor (0.5, 0.5).
#include "engine/core/Node.h"

#include <cstdint>

namespace engine
{

struct Color4B
{
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// Makes a T and runs its set-up (`init`); null when the set-up fails. The caller gets a pooled object.
template <class T, class... Args> T* createWithInit(Args&&... args)
{
    T* t = new T();
    if (!t->init(std::forward<Args>(args)...))
    {
        t->release();
        return nullptr;
    }
    return autorelease(t);
}

class Scene : public Node
{
public:
    static Scene* create();
    Scene();
    const char* typeName() const override { return "Scene"; }
    // The class of the scene's main layer (its first child with a class), for dumps.
    std::string mainLayerClass() const;
};

class Layer : public Node
{
public:
    static Layer* create();
    Layer();
    const char* typeName() const override { return "Layer"; }
};

// A layer tinting its own rectangle with one colour; its opacity is the node's opacity.
class LayerColor : public Layer
{
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float w, float h);
    void setColor(Color4B c) { color_ = c; }
    Color4B color() const { return color_; }
    const char* typeName() const override { return "LayerColor"; }

private:
    Color4B color_{0, 0, 0, 255};
};

// A layer shading its rectangle from a start colour to an end colour along a direction.
// Made without colours it runs from opaque black to opaque black.
class LayerGradient : public Layer
{
public:
    static LayerGradient* create();
    static LayerGradient* create(Color4B start, Color4B end, Vec2 direction = {0, -1});
    Color4B startColor() const { return start_; }
    Color4B endColor() const { return end_; }
    Vec2 vector() const { return vector_; }
    void setStartColor(Color4B c) { start_ = c; }
    void setEndColor(Color4B c) { end_ = c; }
    void setVector(Vec2 v) { vector_ = v; }
    const char* typeName() const override { return "LayerGradient"; }

private:
    Color4B start_{0, 0, 0, 255};
    Color4B end_{0, 0, 0, 255};
    Vec2 vector_{0, -1};
};

} // namespace engine
