#pragma once
// Draws the node tree through a RenderBackend: every node kind, in drawing order (negative z below
// the parent's own picture), skipping hidden subtrees, with clipping nodes and scroll views as
// stencil clips and the director's fade as an overlay. Logic never calls this; hosts do.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screenshot.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// A walk sends its quads and clips at its end, and leaves out everything under the last quad that
// covers the whole stage with opaque pixels (a mini-game's panel, the report card's background):
// what it hides costs no fill. The pictures it hides are still asked for, so they stay resident.
//
// When another scene is shown (a fade's middle, a replacement without one), the pictures only the
// last scene showed are let go before the new scene's are decoded: the two are never held at once.
//
// Text is drawn from pictures the drawer renders once per distinct text and keeps while it is
// shown: once a scene has left, the text pictures its first walk after that did not draw are given
// back, as the texture cache does with the pictures no node holds.
class SceneDrawer
{
public:
    explicit SceneDrawer(RenderBackend& backend);
    ~SceneDrawer(); // gives back the text pictures it made
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws root and its subtree in design space (no frame begin or end).
    void drawTree(Node* root);
    // What the director shows now, fade included, into a frame already begun.
    void drawShown(const Director& director);

private:
    // Visits root and its subtree from where its parent places it, keeping what it draws.
    void walk(Node* root);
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
    // What a quad's texture shows: opaque texels only (a colour, a whole opaque picture), or any.
    enum class Fill : std::uint8_t
    {
        Any,
        Opaque,
    };
    // A rectangle of the node's space filled with a texture (whole) tinted by c; the texture is
    // asked for only when the rectangle shows.
    template <class TextureFn>
    void drawRect(TextureFn&& texture, const AffineTransform& world, Rect r, Color4B c,
                  Fill fill = Fill::Any);
    template <class TextureFn>
    void put(Blend blend, const Vertex (&quad)[4], TextureFn&& texture, Fill fill = Fill::Any);
    void beginStencil(bool inverted, float alphaThreshold);
    void beginClippedContent();
    void endClip();
    // Sends what the walk kept, from the last quad that covers the stage on.
    void send();
    void drawPlaceholder(const AffineTransform& world, std::uint8_t opacity);
    void drawImage(const Texture* texture, const AffineTransform& world, Rect rect, Rect uv, bool flipX,
                   bool flipY, Color4B tint, Blend blend);
    TextureId textureOf(const Texture* texture);
    // Another scene is shown from this frame on: the pictures `shown` draws now are found with a
    // walk that decodes nothing, and every other one is let go before they are decoded.
    void keepOnlyPicturesOf(Node* shown);
    TextureId textPicture(const std::string& key, const std::string& text,
                          const std::function<ImageRGBA()>& make);
    void beginWalk();
    void endWalk();
    void releaseText(const std::function<bool(long lastWalk)>& which);

    struct TextPicture
    {
        TextureId id;
        long lastWalk; // the walk that last drew it
    };

    // One thing a walk sends, kept until its end.
    struct Command
    {
        enum Kind : std::uint8_t
        {
            Quad,
            Stencil,
            ClippedContent,
            EndClip,
        } kind = Quad;
        bool inverted = false;
        float threshold = 1;
        TextureId texture = kWhiteTexture;
        Blend blend;
        Vertex quad[4];
    };

    RenderBackend& backend_;
    bool inStencil_ = false;
    int clipDepth_ = 0;
    std::vector<Command> commands_;
    std::size_t cover_ = 0; // the command of the last quad that covers the stage
    // Text pictures by content: rendered once per distinct text, font, size and layout.
    std::unordered_map<std::string, TextPicture> textTextures_;
    std::uint32_t generation_; // the backend's context the text pictures were made in
    long scenesLeftSeen_;      // the director's count of scenes that have left, at the last walk
    long walks_ = 0;
    bool sweepText_ = false;          // a scene has left: this walk's text is what stays
    const void* lastShown_ = nullptr; // the scene the last drawShown drew, compared, never used
    std::unordered_set<const Texture*>* finding_ = nullptr; // a finding walk's pictures
};

// Makes the game's pictures (render-to-texture, screenshots) through `backend` (a window's
// renderer), or, with none, through a headless EGL context made when first needed.
void installPictureRenderer(RenderBackend* backend = nullptr);
// Loses the headless context pictures are drawn in (made when the first was wanted) and carries on
// in a new one, as an Android app sent to the background may: the next picture decodes its
// pictures from their files again. A window's renderer is its host's to lose.
ContextLoss loseHeadlessPictureContext();
// Writes the frame as the director would show it now as a PNG of frameW × frameH (screenshots
// asked on the command line), with what the host draws over the game (`overTheGame`, in design
// space) on top. Headless without a context: a warning and a transparent picture.
bool saveScreenshot(const std::string& path, int frameW, int frameH,
                    const std::function<void(RenderBackend&)>& overTheGame = {});
// The same frame as a picture (straight RGBA, top row first), for a video of the run.
ImageRGBA screenPicture(int frameW, int frameH, const std::function<void(RenderBackend&)>& overTheGame = {});

} // namespace engine
