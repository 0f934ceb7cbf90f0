/*
 * Turns a node tree into backend calls in two steps: a walk from the root collects quads and clip
 * commands in drawing order, then send passes them on. The drawing methods work out corners,
 * texture coordinates and tint, and put decides whether a quad is kept and its picture asked for.
 * beginWalk and endWalk surround a drawing walk, keeping the cached text pictures in step with the
 * backend's context and with what was last drawn. A walk with finding_ set only gathers textures
 * and sends nothing. The functions at the end run a short-lived drawer over an offscreen frame to
 * make pictures and PNG files.
 */
#include "engine/render/SceneDrawer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Utf8.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/Label.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/SkeletonPose.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextField.h"
#include "engine/media/TextureCache.h"
#include "engine/media/Widgets.h"
#include "engine/render/Screenshot.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
// Deeper trees than this are a stencil that contains its own clipping node: stop there.
constexpr int kMaxDepth = 256;

// The texture of a quad that shows its vertex colours only.
TextureId white()
{
    return kWhiteTexture;
}

// An upright rectangle (corners on two x and two y) over the whole of the stage.
bool coversStage(const Vertex (&quad)[4], Size stage)
{
    // The bounds come first, then every corner must lie on one bounding x and one bounding y. A
    // quarter turn still passes; a square turned 45° fails, since its top corner sits midway
    // between the two x bounds.
    float x0 = quad[0].x, x1 = quad[0].x, y0 = quad[0].y, y1 = quad[0].y;
    for (const Vertex& v : quad)
    {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    constexpr float kEdge = 1e-3f;
    auto on = [](float v, float a, float b) { return std::fabs(v - a) < kEdge || std::fabs(v - b) < kEdge; };
    for (const Vertex& v : quad)
        if (!on(v.x, x0, x1) || !on(v.y, y0, y1)) return false;
    // The rectangle may reach past the stage but not fall short of it by more than kEdge, which
    // absorbs rounding in the transforms.
    return x0 <= kEdge && y0 <= kEdge && x1 >= stage.width - kEdge && y1 >= stage.height - kEdge;
}

std::uint8_t channel(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// Multiplies the alphas in int and rounds down: alpha 200 under opacity 128 is 25600 / 255, so
// 100. Opacity 255 leaves the alpha as it was, which the opaque test in put relies on.
Color4B withOpacity(Color4B c, std::uint8_t opacity)
{
    c.a = static_cast<std::uint8_t>(c.a * opacity / 255);
    return c;
}

Vertex vertex(const AffineTransform& t, float x, float y, float u, float v, Color4B c)
{
    const Vec2 p = t.apply({x, y});
    return {p.x, p.y, u, v, c.r, c.g, c.b, c.a};
}

// Blends each channel in float, so a falling channel works too: from 200 to 100 at t 0.25 gives
// 175. Callers keep t within 0 to 1, or the result could leave the byte's range.
Color4B mix(Color4B a, Color4B b, float t)
{
    auto m = [t](std::uint8_t x, std::uint8_t y)
    { return static_cast<std::uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
} // namespace

// Starts from the present context and count of departed scenes, so the first walk does not take
// earlier departures for news.
SceneDrawer::SceneDrawer(RenderBackend& backend)
    : backend_(backend), generation_(backend.contextGeneration()), scenesLeftSeen_(director().scenesLeft())
{
}

SceneDrawer::~SceneDrawer()
{
    // Goes through releaseText so that ids from a context that has since been replaced are dropped
    // without being handed to the new one.
    releaseText([](long) { return true; });
}

void SceneDrawer::drawTree(Node* root)
{
    if (!root) return;
    // Must run before the walk: it drops text ids of a lost context, which textPicture would
    // otherwise find and reuse.
    beginWalk();
    walk(root);
    send();
    endWalk();
}

void SceneDrawer::walk(Node* root)
{
    // A root that has a parent is drawn where that parent places it, though the parent itself is
    // not drawn; a root without one starts at the identity.
    AffineTransform parent = AffineTransform::identity();
    if (Node* p = root->parent()) parent = p->nodeToWorldTransform();
    visit(root, parent, 0);
}

void SceneDrawer::beginWalk()
{
    // Counted up before anything is drawn, so each text picture this walk uses is stamped with a
    // number no earlier walk had.
    ++walks_;
    if (backend_.contextGeneration() != generation_)
    {
        // Made in a context that is gone: nothing to give back, everything to make again.
        textTextures_.clear();
        generation_ = backend_.contextGeneration();
    }
    if (const long left = director().scenesLeft(); left != scenesLeftSeen_)
    {
        scenesLeftSeen_ = left;
        sweepText_ = true;
    }
}

void SceneDrawer::endWalk()
{
    // Text changes (a typed name, a counter): beyond a bounded number of pictures, those this walk
    // did not draw go; and once a scene has left, all that this walk did not draw.
    constexpr std::size_t kMostText = 256;
    // With 257 pictures kept and 10 of them drawn by this walk, the other 247 go. The limit is no
    // hard cap: a walk that draws 300 texts keeps all 300.
    if (!sweepText_ && textTextures_.size() <= kMostText) return;
    sweepText_ = false;
    releaseText([this](long lastWalk) { return lastWalk != walks_; });
}

void SceneDrawer::releaseText(const std::function<bool(long lastWalk)>& which)
{
    // The context can have changed since the last walk, for instance when the destructor calls.
    // Entries are erased either way, but their ids are given back only to the context that made
    // them.
    const bool valid = backend_.contextGeneration() == generation_;
    std::erase_if(textTextures_,
                  [&](const auto& entry)
                  {
                      if (!which(entry.second.lastWalk)) return false;
                      if (valid) backend_.releaseTexture(entry.second.id);
                      return true;
                  });
}

void SceneDrawer::drawShown(const Director& director)
{
    Scene* shown = director.sceneToDraw();
    // Runs before drawTree, which is what asks the backend for the new scene's pictures. The first
    // call has no earlier scene to compare with and skips this step.
    if (lastShown_ && shown != lastShown_) keepOnlyPicturesOf(shown);
    lastShown_ = shown;
    drawTree(shown);
    // drawTree has already sent its commands, so the fade lies over the finished scene. A fade of
    // 0.5 becomes 127.5 and rounds to 128.
    if (const double fade = director.fadeOverlay(); fade > 0)
        backend_.fadeOverlay(static_cast<std::uint8_t>(std::lround(fade * 255)));
}

void SceneDrawer::visit(Node* node, const AffineTransform& parentWorld, int depth)
{
    // Returning here leaves out the whole subtree, and comes before any clip is begun, so no clip
    // stays open.
    if (!node->isVisible() || depth > kMaxDepth) return;
    const AffineTransform world = parentWorld * node->nodeToParentTransform();

    // A clip: its stencil (drawn with this node's transform) limits what its children show.
    auto* clip = dynamic_cast<ClippingNode*>(node);
    auto* scroll = dynamic_cast<ScrollView*>(node);
    // Inside a stencil no further clip is opened: a clipping node found there adds its contents to
    // the stencil unclipped. A clipping node without a stencil also draws its children unclipped.
    const bool clips = !inStencil_ && ((clip && clip->stencil()) || scroll);
    if (clips)
    {
        if (clip)
        {
            beginStencil(clip->isInverted(), clip->alphaThreshold());
            // While this is set, put keeps transparent quads and lets none count as covering the
            // stage, because these quads shape the clip and are not picture content.
            inStencil_ = true;
            visit(clip->stencil(), world, depth + 1);
            inStencil_ = false;
        }
        else
        {
            beginStencil(false, 1.0f);
            inStencil_ = true;
            // A scroll view has no stencil node, so a white rectangle of its content size in its
            // own space serves as one; it turns and scales with the view.
            const Size s = scroll->contentSize();
            drawRect(white, world, {0, 0, s.width, s.height}, {255, 255, 255, 255});
            inStencil_ = false;
        }
        beginClippedContent();
    }

    // The clip is open by now, so the node's own picture is limited as well as its children.
    // Splitting at the first z of 0 or more needs ascending order: with z -1, 0 and 2, the own
    // picture falls between the first child and the second.
    const auto kids = node->sortedChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
        visit(kids[i], world, depth + 1);
    drawOwnPicture(node, parentWorld, world);
    for (; i < kids.size(); ++i)
        visit(kids[i], world, depth + 1);

    if (clips) endClip();
}

void SceneDrawer::beginStencil(bool inverted, float alphaThreshold)
{
    Command c;
    c.kind = Command::Stencil;
    c.inverted = inverted;
    c.threshold = alphaThreshold;
    commands_.push_back(c);
}

void SceneDrawer::beginClippedContent()
{
    Command c;
    c.kind = Command::ClippedContent;
    commands_.push_back(c);
    // Counts open clips, which can nest when a clipping node lies among another's children. A quad
    // drawn at any depth above 0 may be cut, so put does not let it hide what came before.
    ++clipDepth_;
}

void SceneDrawer::endClip()
{
    Command c;
    c.kind = Command::EndClip;
    commands_.push_back(c);
    --clipDepth_;
}

void SceneDrawer::send()
{
    // Starting at the covering quad cannot split a clip: such a quad is recorded only with no
    // stencil or clip open, so each clip before it has ended and is skipped whole. With no
    // covering quad cover_ is 0 and everything is sent.
    for (std::size_t i = cover_; i < commands_.size(); ++i)
    {
        const Command& c = commands_[i];
        switch (c.kind)
        {
        case Command::Quad:
            backend_.drawQuad(c.texture, c.blend, c.quad);
            break;
        case Command::Stencil:
            backend_.beginStencil(c.inverted, c.threshold);
            break;
        case Command::ClippedContent:
            backend_.beginClippedContent();
            break;
        case Command::EndClip:
            backend_.endClip();
            break;
        }
    }
    commands_.clear();
    // Reset along with the list, since an index left from this walk would make the next one skip
    // its first commands.
    cover_ = 0;
}

// A quad that would change no pixel is not sent, and its picture not made: one wholly off the stage
// (parked out of sight), one of no area (scaled to 0), or, outside a stencil, one wholly transparent
// in a blend that only adds (a stencil may count transparent geometry, and other blends may darken
// with it). One that covers the stage with opaque pixels, outside any clip, hides all before it.
template <class TextureFn>
void SceneDrawer::put(Blend blend, const Vertex (&quad)[4], TextureFn&& texture, Fill fill)
{
    const Size stage = director().winSize();
    auto all = [&quad](auto&& test) { return std::all_of(quad, quad + 4, test); };
    // All four corners must be past the same edge. A quad with corners at x -100 and 1060 on a
    // stage 960 wide has none inside, yet crosses it and is kept. One that just touches an edge is
    // kept too.
    if (all([](const Vertex& v) { return v.x < 0; }) || all([](const Vertex& v) { return v.y < 0; }) ||
        all([&](const Vertex& v) { return v.x > stage.width; }) ||
        all([&](const Vertex& v) { return v.y > stage.height; }))
        return;
    // Sums cross products round the outline, giving twice the signed area: 200 for a 10 by 10
    // square, negative when mirrored, hence the absolute value.
    float twiceArea = 0;
    for (int k = 0; k < 4; ++k)
        twiceArea += quad[k].x * quad[(k + 1) % 4].y - quad[(k + 1) % 4].x * quad[k].y;
    if (std::fabs(twiceArea) < 1e-6f) return;
    const BlendMode mode = blend.resolved().mode;
    if (!inStencil_ && mode != BlendMode::Custom && all([](const Vertex& v) { return v.a == 0; })) return;
    Command c;
    // The first point where the picture is asked for, after all the tests that drop a quad, so a
    // dropped quad costs no decoding or text rendering. In a finding walk this call records the
    // texture.
    c.texture = texture();
    c.blend = blend;
    std::copy(quad, quad + 4, c.quad);
    commands_.push_back(c);
    // Both the texels and the vertex colours must be opaque: fill vouches for the texture, the
    // alpha test for tint and opacity. A later covering quad replaces an earlier one, so send
    // skips as much as it can.
    if (fill == Fill::Opaque && mode == BlendMode::Alpha && !inStencil_ && clipDepth_ == 0 &&
        all([](const Vertex& v) { return v.a == 255; }) && coversStage(quad, stage))
        cover_ = commands_.size() - 1;
}

void SceneDrawer::drawOwnPicture(Node* node, const AffineTransform& parentWorld, const AffineTransform& world)
{
    // The first cast that succeeds decides, so a class derived from another in this list has to be
    // tested before its base. A node of none of these kinds draws nothing itself, while visit
    // still goes through its children.
    const std::uint8_t opacity = node->displayedOpacity();
    if (auto* sprite = dynamic_cast<Sprite*>(node)) return drawSprite(*sprite, world, opacity);
    if (auto* gradient = dynamic_cast<LayerGradient*>(node)) return drawGradient(*gradient, world, opacity);
    if (auto* colour = dynamic_cast<LayerColor*>(node)) return drawColourLayer(*colour, world, opacity);
    if (auto* label = dynamic_cast<Label*>(node)) return drawLabel(*label, world, opacity);
    if (auto* field = dynamic_cast<TextField*>(node)) return drawTextField(*field, world, opacity);
    if (auto* bar = dynamic_cast<ProgressTimer*>(node)) return drawProgressBar(*bar, world, opacity);
    if (auto* particles = dynamic_cast<ParticleSystem*>(node))
        return drawParticles(*particles, parentWorld, opacity);
    if (auto* skeleton = dynamic_cast<SkeletonAnimation*>(node))
        return drawSkeleton(*skeleton, world, opacity);
}

template <class TextureFn>
void SceneDrawer::drawRect(TextureFn&& texture, const AffineTransform& world, Rect r, Color4B c, Fill fill)
{
    // Corners run bottom left, bottom right, top right, top left. Node space has y up and texture
    // rows run downwards, so the bottom edge reads v 1.
    const Vertex quad[4] = {
        vertex(world, r.minX(), r.minY(), 0, 1, c), vertex(world, r.maxX(), r.minY(), 1, 1, c),
        vertex(world, r.maxX(), r.maxY(), 1, 0, c), vertex(world, r.minX(), r.maxY(), 0, 0, c)};
    put(BlendMode::Alpha, quad, texture, fill);
}

void SceneDrawer::drawSprite(Sprite& sprite, const AffineTransform& world, std::uint8_t opacity)
{
    // Only a texture that names a file and failed gets the placeholder; one with no file name, or
    // no texture at all, reaches drawImage and draws nothing.
    if (const Texture* t = sprite.texture(); t && !t->ok && !t->file.empty())
        return drawPlaceholder(world, opacity);
    const Size size = sprite.contentSize();
    const Blend blend = sprite.blendFunc() == BlendFunc::Additive ? Blend(BlendMode::Additive) : Blend();
    drawImage(sprite.texture(), world, {0, 0, size.width, size.height}, {0, 0, 1, 1}, sprite.isFlippedX(),
              sprite.isFlippedY(), withOpacity(sprite.color(), opacity), blend);
}

void SceneDrawer::drawGradient(LayerGradient& gradient, const AffineTransform& world, std::uint8_t opacity)
{
    const Size size = gradient.contentSize();
    // Each corner takes its place along the gradient's direction: start at the far end, end at the
    // near one (a vector pointing down runs from the top to the bottom).
    Vec2 dir = gradient.vector();
    const float len = dir.length();
    // A vector of length zero cannot be normalised and is taken as pointing straight down.
    dir = len > 0 ? dir / len : Vec2(0, -1);
    auto corner = [&](float fx, float fy)
    {
        // Maps the corner to -1 or 1 on each axis and projects it on the direction; the division
        // by the square root of 2 keeps the result within -1 to 1. Straight down gives the top
        // corners a share of about 0.146 of the end colour and the bottom ones 0.854, while a 45°
        // diagonal reaches 0 and 1.
        const float along = ((fx * 2 - 1) * dir.x + (fy * 2 - 1) * dir.y) / std::sqrt(2.f);
        const Color4B c =
            mix(gradient.startColor(), gradient.endColor(), std::clamp(0.5f + along * 0.5f, 0.f, 1.f));
        return vertex(world, fx * size.width, fy * size.height, fx, 1 - fy, withOpacity(c, opacity));
    };
    const Vertex quad[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
    // Opaque speaks for the white texture only; put still checks the alpha of each corner.
    put(BlendMode::Alpha, quad, white, Fill::Opaque);
}

void SceneDrawer::drawColourLayer(LayerColor& layer, const AffineTransform& world, std::uint8_t opacity)
{
    Color4B c = layer.color();
    // The alpha is replaced by the displayed opacity, not multiplied with it as withOpacity does.
    c.a = opacity;
    const Size size = layer.contentSize();
    drawRect(white, world, {0, 0, size.width, size.height}, c, Fill::Opaque);
}

void SceneDrawer::drawLabel(Label& label, const AffineTransform& world, std::uint8_t opacity)
{
    if (label.string().empty()) return;
    // The key is built only for a label that shows: one parked out of sight costs no string.
    auto picture = [&]
    {
        // The colour is left out of the key because it is applied as a tint, so recolouring a
        // label reuses its picture. The prefix keeps labels apart from text fields, and the text
        // comes last so that a bar inside it cannot pass for a separator.
        const std::string key = "label|" + label.fontFile() + "|" + std::to_string(label.fontSize()) + "|" +
                                std::to_string(static_cast<int>(label.hAlign())) + "|" +
                                std::to_string(label.dimensions().width) + "|" + label.string();
        return textPicture(key, label.string(), [&label] { return label.renderPicture(); });
    };
    drawRect(picture, world, label.textRect(), withOpacity(label.textColor(), opacity));
}

void SceneDrawer::drawTextField(TextField& field, const AffineTransform& world, std::uint8_t opacity)
{
    // An empty field shows its placeholder in the placeholder's colour. If that is empty too, no
    // text picture is made, but the caret can still show.
    const bool empty = field.string().empty();
    const std::string& text = empty ? field.placeHolder() : field.string();
    const Size size = field.contentSize();
    if (!text.empty())
    {
        auto picture = [&]
        {
            const std::string key =
                "field|" + field.fontFile() + "|" + std::to_string(field.fontSize()) + "|" + text;
            return textPicture(key, text,
                               [&] {
                                   return renderText(text, field.fontFile(), field.fontSize(),
                                                     field.textHorizontalAlignment());
                               });
        };
        drawRect(picture, world, {0, 0, size.width, size.height},
                 withOpacity(empty ? field.placeHolderColor() : field.textColor(), opacity));
    }
    // Drawn after the text so that it lies on top, and always in the text colour, even beside a
    // placeholder.
    if (field.isCaretShown())
        drawRect(white, world, field.caretRect(), withOpacity(field.textColor(), opacity));
}

void SceneDrawer::drawProgressBar(ProgressTimer& bar, const AffineTransform& world, std::uint8_t opacity)
{
    Sprite* sprite = bar.sprite();
    if (!sprite) return;
    // The visible part, as fractions of the picture (y up); texture rows run top to bottom.
    const Rect f = bar.visibleFraction();
    if (f.empty()) return;
    const Size size = bar.contentSize();
    // Position and texture are cut by the same fractions, so the picture is uncovered and not
    // squeezed. For the lowest quarter, y 0 to 0.25, the texture rows run from 0.75 to 1.
    drawImage(sprite->texture(), world,
              {f.minX() * size.width, f.minY() * size.height, f.size.width * size.width,
               f.size.height * size.height},
              {f.minX(), 1 - f.maxY(), f.size.width, f.size.height}, false, false,
              withOpacity(sprite->color(), opacity), Blend());
}

void SceneDrawer::drawParticles(ParticleSystem& particles, const AffineTransform& parentWorld,
                                std::uint8_t opacity)
{
    const ParticleEmitter* emitter = particles.emitter();
    if (!emitter || emitter->particles().empty()) return;
    const ParticleConfig& cfg = emitter->config();
    // The emitter's two blend factors are resolved once for the whole system, before the loop.
    const Blend blend = Blend::custom(static_cast<std::uint32_t>(cfg.blendFuncSource),
                                      static_cast<std::uint32_t>(cfg.blendFuncDestination))
                            .resolved();
    // Free particles live in the parent's space: moving the system leaves them where they are.
    for (const Particle& p : emitter->particles())
    {
        const float half = p.size / 2;
        // Read from right to left: the particle turns about its own centre, moves to its origin
        // plus its position, then goes through the parent's transform.
        const AffineTransform t =
            parentWorld * AffineTransform::translation(p.origin.x + p.position.x, p.origin.y + p.position.y) *
            AffineTransform::rotationClockwise(p.rotation);
        const Color4B c{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                        static_cast<std::uint8_t>(channel(p.color.a) * opacity / 255)};
        const Vertex quad[4] = {vertex(t, -half, -half, 0, 1, c), vertex(t, half, -half, 1, 1, c),
                                vertex(t, half, half, 1, 0, c), vertex(t, -half, half, 0, 0, c)};
        put(blend, quad, [&] { return textureOf(particles.texture()); });
    }
}

void SceneDrawer::drawSkeleton(SkeletonAnimation& skeleton, const AffineTransform& world,
                               std::uint8_t opacity)
{
    const SkeletonPose* pose = skeleton.pose();
    if (!pose) return;
    for (const AttachmentQuad& q : pose->quads(skeleton.atlas()))
    {
        if (!q.region) continue;
        const Texture* page = skeleton.pageTexture(q.region->page);
        // The size test also guards the divisions below, which turn texel positions into
        // fractions: a region at x 64 on a page 256 wide starts at u 0.25.
        if (!page || !page->ok || page->size.width <= 0 || page->size.height <= 0) continue;
        const float pw = static_cast<float>(page->size.width), ph = static_cast<float>(page->size.height);
        const float u0 = q.region->x / pw, v0 = q.region->y / ph;
        const float u1 = (q.region->x + q.region->packedWidth()) / pw;
        const float v1 = (q.region->y + q.region->packedHeight()) / ph;
        // Corners bottom-left, bottom-right, top-right, top-left; a region turned 90° in its page
        // reads its texels a quarter turn round.
        float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
        if (q.region->rotate == 90)
        {
            // The bottom left corner reads the top left of the packed rectangle, and the bottom
            // right corner reads its bottom left, so the picture's bottom edge runs down the left
            // side of the packed area.
            const float ru[4] = {u0, u0, u1, u1}, rv[4] = {v0, v1, v1, v0};
            std::copy(ru, ru + 4, us);
            std::copy(rv, rv + 4, vs);
        }
        const Color4B c{channel(q.color.r), channel(q.color.g), channel(q.color.b),
                        static_cast<std::uint8_t>(channel(q.color.a) * opacity / 255)};
        Vertex quad[4];
        for (int k = 0; k < 4; ++k)
            quad[k] = vertex(world, q.x[k], q.y[k], us[k], vs[k], c);
        put(BlendMode::Alpha, quad, [&] { return textureOf(page); });
    }
}

void SceneDrawer::drawImage(const Texture* texture, const AffineTransform& world, Rect rect, Rect uv,
                            bool flipX, bool flipY, Color4B tint, Blend blend)
{
    if (!texture || !texture->ok || rect.empty()) return;
    // Flipping swaps texture coordinates and leaves the corners in place, so a flipped picture
    // fills the same rectangle.
    float u0 = uv.minX(), u1 = uv.maxX(), v0 = uv.maxY(), v1 = uv.minY(); // v0 at the bottom edge
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const Vertex quad[4] = {vertex(world, rect.minX(), rect.minY(), u0, v0, tint),
                            vertex(world, rect.maxX(), rect.minY(), u1, v0, tint),
                            vertex(world, rect.maxX(), rect.maxY(), u1, v1, tint),
                            vertex(world, rect.minX(), rect.maxY(), u0, v1, tint)};
    // Only a picture shown in full can count as opaque, and so hide what lies beneath; a part of
    // one goes as Any.
    const bool whole = uv.minX() == 0 && uv.minY() == 0 && uv.maxX() == 1 && uv.maxY() == 1;
    put(
        blend, quad, [&] { return textureOf(texture); },
        whole && texture->opaque() ? Fill::Opaque : Fill::Any);
}

void SceneDrawer::drawPlaceholder(const AffineTransform& world, std::uint8_t opacity)
{
    // A picture no folder has a good copy of: a magenta square where it would stand, so a missing
    // picture shows on the screen and in screenshots (its node still has size 0 to touches).
    constexpr float kHalf = 16;
    const Color4B c = withOpacity(Color4B{255, 0, 255, 255}, opacity);
    // Centred on the node's origin, 32 units a side before the node's own scale and the scales
    // above it.
    const Vertex quad[4] = {vertex(world, -kHalf, -kHalf, 0, 1, c), vertex(world, kHalf, -kHalf, 1, 1, c),
                            vertex(world, kHalf, kHalf, 1, 0, c), vertex(world, -kHalf, kHalf, 0, 0, c)};
    put(BlendMode::Alpha, quad, white);
}

void SceneDrawer::keepOnlyPicturesOf(Node* shown)
{
    std::unordered_set<const Texture*> pictures;
    if (shown)
    {
        finding_ = &pictures;
        walk(shown);
        commands_.clear();
        cover_ = 0;
        finding_ = nullptr;
    }
    backend_.keepOnlyPictures(pictures);
}

TextureId SceneDrawer::textureOf(const Texture* texture)
{
    if (finding_)
    {
        if (texture) finding_->insert(texture);
        return kWhiteTexture;
    }
    // A missing or failed texture becomes plain white, so its quad still shows its vertex colours.
    if (!texture || !texture->ok) return kWhiteTexture;
    return backend_.textureOf(*texture);
}

TextureId SceneDrawer::textPicture(const std::string& key, const std::string& text,
                                   const std::function<ImageRGBA()>& make)
{
    if (finding_) return kWhiteTexture; // text is swept by its own rule
    if (auto it = textTextures_.find(key); it != textTextures_.end())
    {
        // Stamping the picture as drawn by this walk is what saves it from the sweep in endWalk.
        it->second.lastWalk = walks_;
        return it->second.id;
    }
    const TextureId id = backend_.createTexture(make(), "text \"" + utf8Prefix(text, 24) + "\"");
    textTextures_[key] = {id, walks_};
    return id;
}

// --- Pictures --------------------------------------------------------------------------------------

namespace
{
// Not owned: a backend installed here has to outlive its use or be replaced by another install.
// Null selects the headless renderer.
RenderBackend* g_pictureBackend = nullptr;

HeadlessRenderer& headless()
{
    static HeadlessRenderer h;
    return h;
}

using DrawPicture = std::function<void(SceneDrawer&, RenderBackend&)>;

// Through the window's renderer when there is one, else through the headless one.
ImageRGBA drawPicture(int w, int h, const DrawPicture& draw, std::string_view subject)
{
    const Size design = director().winSize();
    const DrawFrame frame = [&draw](RenderBackend& b)
    {
        // A new drawer for each picture: the text pictures it makes are given back when it goes,
        // still within the frame. As it has shown no scene before, drawShown lets go of no
        // pictures.
        SceneDrawer drawer(b);
        draw(drawer, b);
    };
    return g_pictureBackend
               ? drawFramePicture(g_pictureBackend, w, h, design.width, design.height, frame, subject)
               : headless().drawFramePicture(w, h, design.width, design.height, frame, subject);
}

bool savePicture(const std::string& path, int w, int h, const DrawPicture& draw)
{
    // Preset because an empty size stops the chain before writePng is called, leaving nobody else
    // to fill in the reason.
    std::string error = "its size " + std::to_string(w) + "x" + std::to_string(h) + " is empty";
    const bool ok = w > 0 && h > 0 && writePng(path, drawPicture(w, h, draw, path), &error);
    if (!ok) warnOnce(path + ": picture not written: " + error);
    return ok;
}

// The screen as shown, fade included, with what the host draws over the game.
DrawPicture shownScreen(const std::function<void(RenderBackend&)>& overTheGame)
{
    // Holds the caller's function by reference, so the result may be used only while that argument
    // lives; both callers use it up within one call.
    return [&overTheGame](SceneDrawer& d, RenderBackend& b)
    {
        d.drawShown(director());
        if (overTheGame) overTheGame(b);
    };
}
} // namespace

void installPictureRenderer(RenderBackend* backend)
{
    g_pictureBackend = backend;
    // The callback looks up g_pictureBackend on each call, so a later install takes effect for the
    // pictures that follow.
    setPictureRenderer(
        [](Node* root, int w, int h, const std::string& path)
        { return savePicture(path, w, h, [root](SceneDrawer& d, RenderBackend&) { d.drawTree(root); }); });
}

ContextLoss loseHeadlessPictureContext()
{
    return headless().loseContext();
}

bool saveScreenshot(const std::string& path, int frameW, int frameH,
                    const std::function<void(RenderBackend&)>& overTheGame)
{
    return savePicture(path, frameW, frameH, shownScreen(overTheGame));
}

ImageRGBA screenPicture(int frameW, int frameH, const std::function<void(RenderBackend&)>& overTheGame)
{
    // Unlike saveScreenshot, an empty size gives an empty picture without a warning.
    return drawPicture(frameW, frameH, shownScreen(overTheGame), "a picture of the screen");
}

} // namespace engine
