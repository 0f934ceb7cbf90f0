#include "engine/media/ClippingNode.h"

namespace engine
{

ClippingNode* ClippingNode::create(Node* stencil)
{
    ClippingNode* c = make<ClippingNode>();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == stencil_.get()) return;
    Ptr<Node> old = std::move(stencil_);
    stencil_ = Ptr<Node>(stencil);
    // A free stencil lives with this node: the old one leaves with its actions stopped, the new one
    // enters when this node is running.
    if (old && !old->parent())
    {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    if (stencil && !stencil->parent() && isRunning() && !stencil->isRunning()) stencil->onEnter();
}

} // namespace engine
