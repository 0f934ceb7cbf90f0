#pragma once
// Shows its children only where its stencil is drawn (or, inverted, only where it is not).
// The stencil is drawn with the clipping node's transform. The stencil may also be a child
// elsewhere in the tree; a stencil that is no one's child counts as this node's child for entering,
// leaving, actions and timers. Nested clipping nodes clip by every stencil above them.
#include "engine/core/Node.h"

namespace engine
{

class ClippingNode : public Node
{
public:
    static ClippingNode* create(Node* stencil = nullptr);
    void setStencil(Node* stencil);
    Node* stencil() const { return stencil_.get(); }
    void setInverted(bool on) { inverted_ = on; }
    bool isInverted() const { return inverted_; }
    // Stencil pixels with alpha at or below the threshold do not count (1 = the stencil's whole
    // rectangle counts).
    void setAlphaThreshold(float a) { alphaThreshold_ = a; }
    float alphaThreshold() const { return alphaThreshold_; }
    Node* attachedNode() const override { return stencil_.get(); }
    const char* typeName() const override { return "ClippingNode"; }

private:
    Ptr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

} // namespace engine
