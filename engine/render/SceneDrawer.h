#pragma once
// Draws the node tree through a RenderBackend: every node kind, in drawing order (negative z below
// the parent's own picture), skipping hidden subtrees, with clipping nodes and scroll views as
// stencil clips and the director's fade as an overlay. Logic never calls this; hosts do.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine
{

class Node;
class Sprite;
class LayerGradient;
class LayerColor;
class Label;
class TextField;
class ProgressTimer;
class ParticleSystem;
class SkeletonAnimation;
struct Texture;

class SceneDrawer
{
public:
    explicit SceneDrawer(RenderBackend& backend) : backend_(backend) {}
    ~SceneDrawer(); // gives back the text pictures it made
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws root and its subtree in design space (no frame begin or end).
    void drawTree(Node* root);
    // What the director shows now, fade included, into a frame already begun.
    void drawShown(const Director& director);

private:
    void visit(Node* node, const AffineTransform& parentWorld, int depth);
    void drawOwnPicture(Node* node, const AffineTransform& parentWorld, const AffineTransform& world);
    void drawSprite(Sprite& sprite, const AffineTransform& world, std::uint8_t opacity);
    void drawGradient(LayerGradient& gradient, const AffineTransform& world, std::uint8_t opacity);
    void drawColourLayer(LayerColor& layer, const AffineTransform& world, std::uint8_t opacity);
    void drawLabel(Label& label, const AffineTransform& world, std::uint8_t opacity);
    void drawTextField(TextField& field, const AffineTransform& world, std::uint8_t opacity);
    void drawProgressBar(ProgressTimer& bar, const AffineTransform& world, std::uint8_t opacity);
    // Free particles are placed in the parent's space.
    void drawParticles(ParticleSystem& particles, const AffineTransform& parentWorld, std::uint8_t opacity);
    void drawSkeleton(SkeletonAnimation& skeleton, const AffineTransform& world, std::uint8_t opacity);
    // A rectangle of the node's space filled with a texture (whole) tinted by c.
    void drawRect(TextureId id, const AffineTransform& world, Rect r, Color4B c);
    void drawPlaceholder(const AffineTransform& world, std::uint8_t opacity);
    void drawImage(const Texture* texture, const AffineTransform& world, Rect rect, Rect uv, bool flipX,
                   bool flipY, Color4B tint, Blend blend);
    TextureId textureOf(const Texture* texture);
    TextureId textPicture(const std::string& key, const std::function<ImageRGBA()>& make);

    RenderBackend& backend_;
    bool inStencil_ = false;
    // Text pictures by content: rendered once per distinct text, font, size and layout.
    std::unordered_map<std::string, TextureId> textTextures_;
};

// Makes the game's pictures (render-to-texture, screenshots) through `backend` (a window's
// renderer), or, with none, through a headless EGL context made when first needed.
void installPictureRenderer(RenderBackend* backend = nullptr);
// Writes the frame as the director would show it now as a PNG of frameW × frameH (screenshots
// asked on the command line), with what the host draws over the game (`overTheGame`, in design
// space) on top. Headless without a context: a warning and a transparent picture.
bool saveScreenshot(const std::string& path, int frameW, int frameH,
                    const std::function<void(RenderBackend&)>& overTheGame = {});

} // namespace engine
