/*
 * Builds pooled scenes and layers that start out placed by their origin, centre-anchored and as
 * large as the director's window. The base constructors do the placing, so coloured and gradient
 * layers inherit it and their factories add only colours or a size.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine
{
namespace
{
void placeLikeTheWindow(Node* n)
{
    n->setPlacedByOrigin(true);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize(director().winSize());
}
} // namespace

Scene* Scene::create() { return make<Scene>(); }
Scene::Scene() { placeLikeTheWindow(this); }

std::string Scene::mainLayerClass() const
{
    for (Node* c : sortedChildren())
        if (auto name = c->className(); !name.empty())
            return name;
    return className();
}

Layer* Layer::create() { return make<Layer>(); }
Layer::Layer() { placeLikeTheWindow(this); }

LayerColor* LayerColor::create(Color4B color)
{
    auto* l = make<LayerColor>();
    l->color_ = color;
    // Opacity is copied from the alpha only here; a later setColor leaves it as it was.
    l->setOpacity(color.a);
    return l;
}

LayerColor* LayerColor::create(Color4B color, float w, float h)
{
    auto* l = create(color);
    l->setContentSize({w, h});
    return l;
}

LayerGradient* LayerGradient::create() { return make<LayerGradient>(); }

LayerGradient* LayerGradient::create(Color4B start, Color4B end, Vec2 direction)
{
    auto* l = make<LayerGradient>();
    l->start_ = start;
    l->end_ = end;
    l->vector_ = direction;
    return l;
}

} // namespace engine
