#pragma once
// What the engine draws with: vertices, blend modes, texture ids and the renderer interface.
// No GL here, so headless logic can draw into a NullRenderBackend and never link GL.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/media/Image.h"

namespace engine
{

struct Texture;

// One corner of a quad or triangle. x, y in design points (origin bottom-left, y up); u, v in the
// texture, (0, 0) its picture's top-left corner and (1, 1) its bottom-right; r, g, b, a a straight
// (not premultiplied) colour the texel is multiplied with, a carrying the node's opacity.
struct Vertex
{
    float x = 0, y = 0;
    float u = 0, v = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Texture 0 is a single white texel: a quad drawn with it shows its vertex colours only.
using TextureId = std::uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

// GL blend factor values, as particle files store them.
namespace blendfactor
{
inline constexpr std::uint32_t Zero = 0;
inline constexpr std::uint32_t One = 1;
inline constexpr std::uint32_t SrcColor = 0x0300;
inline constexpr std::uint32_t OneMinusSrcColor = 0x0301;
inline constexpr std::uint32_t SrcAlpha = 0x0302;
inline constexpr std::uint32_t OneMinusSrcAlpha = 0x0303;
inline constexpr std::uint32_t DstAlpha = 0x0304;
inline constexpr std::uint32_t OneMinusDstAlpha = 0x0305;
inline constexpr std::uint32_t DstColor = 0x0306;
inline constexpr std::uint32_t OneMinusDstColor = 0x0307;
} // namespace blendfactor

// Batches never hold more vertices than 16-bit indices can reach.
inline constexpr std::size_t kMaxBatchVertices = 65536;

// Textures hold premultiplied alpha, and vertex colours are premultiplied by the renderer.
// Alpha: ONE, ONE_MINUS_SRC_ALPHA (ordinary transparency). Additive: ONE, ONE (glows).
// Custom: a particle file's own factor pair; as sources are already premultiplied, a SRC_ALPHA
// source factor is applied as ONE, so (SRC_ALPHA, ONE) glows and (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
// is ordinary transparency, as the file means.
enum class BlendMode : std::uint8_t
{
    Alpha,
    Additive,
    Custom
};

struct Blend
{
    BlendMode mode = BlendMode::Alpha;
    std::uint32_t src = blendfactor::One; // used by Custom only
    std::uint32_t dst = blendfactor::OneMinusSrcAlpha;

    constexpr Blend() = default;
    constexpr Blend(BlendMode m) : mode(m) {} // NOLINT: a plain mode reads as a Blend
    static constexpr Blend custom(std::uint32_t src, std::uint32_t dst)
    {
        Blend b(BlendMode::Custom);
        b.src = src;
        b.dst = dst;
        return b;
    }
    // The same blend in its plainest form: a custom pair that equals Alpha or Additive becomes it,
    // so such particles batch with sprites; unknown factors fall back to Alpha (the file's reader
    // warns about them, knowing the file).
    constexpr Blend resolved() const
    {
        if (mode != BlendMode::Custom) return Blend(mode);
        auto known = [](std::uint32_t f) { return f == 0 || f == 1 || (f >= 0x0300 && f <= 0x0307); };
        const std::uint32_t s = src == blendfactor::SrcAlpha ? blendfactor::One : src;
        if (!known(s) || !known(dst)) return Blend(BlendMode::Alpha);
        if (s == blendfactor::One && dst == blendfactor::OneMinusSrcAlpha) return Blend(BlendMode::Alpha);
        if (s == blendfactor::One && dst == blendfactor::One) return Blend(BlendMode::Additive);
        return custom(s, dst);
    }
    friend constexpr bool operator==(const Blend& a, const Blend& b)
    {
        return a.mode == b.mode && (a.mode != BlendMode::Custom || (a.src == b.src && a.dst == b.dst));
    }
};

// Whether indexed triangles are well formed: whole triangles, every index inside the vertices.
inline bool validTriangles(std::size_t vertexCount, std::span<const std::uint16_t> indices)
{
    if (indices.empty() || indices.size() % 3 != 0 || vertexCount > kMaxBatchVertices) return false;
    for (std::uint16_t index : indices)
        if (index >= vertexCount) return false;
    return true;
}

// The renderer as the engine sees it. One frame:
//   beginFrame → drawQuad / drawTriangles … (clips, fadeOverlay) → endFrame.
// Consecutive draws with the same texture and blend go out as one draw call, so a tree walker
// should simply draw in tree order. Clips nest:
//   beginStencil(inverted, threshold) → draw the stencil's geometry → beginClippedContent() →
//   draw the clipped content (may hold further clips) → endClip().
class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    // Starts a frame on the screen (the window, or a headless context's picture) of frameW x frameH
    // pixels, cleared to transparent. The design rectangle (0, 0)–(designW, designH) fills the
    // whole frame (exact fit, y up).
    virtual void beginFrame(int frameW, int frameH, float designW, float designH) = 0;
    // The same, drawn into an offscreen picture of frameW x frameH for a screenshot; the screen is
    // left untouched. Returns false (and the frame draws nowhere) where no picture can be made.
    virtual bool beginOffscreenFrame(int frameW, int frameH, float designW, float designH) = 0;
    // Sends what is still batched and closes any clip left open.
    virtual void endFrame() = 0;

    // The texture of a picture of the texture cache, made when it is first drawn: its pixels are
    // decoded then, uploaded and let go. It is released once the cache has let the picture go (no
    // node holds it and a scene has left), or with a lost context; drawn after that, the picture is
    // decoded from its file again. A picture that is not ok or does not decode gives kWhiteTexture.
    virtual TextureId textureOf(const Texture& picture) = 0;
    // Releases the textures of every picture but those in `kept` (another scene is about to be
    // shown: what only the last one showed goes before this one's pictures are decoded).
    virtual void keepOnlyPictures(const std::unordered_set<const Texture*>& kept) = 0;
    // A texture of its own (not shared), shown under `name` in what the state dump lists as held.
    // The image is taken, not copied. An empty or malformed image gives kWhiteTexture with a warning.
    virtual TextureId createTexture(ImageRGBA image, std::string_view name = {}) = 0;
    // Frees a texture; releasing kWhiteTexture or an unknown id does nothing.
    virtual void releaseTexture(TextureId id) = 0;
    // Changes whenever every texture of the renderer was lost with its context: ids handed out
    // before are void, and must be neither drawn nor released.
    virtual std::uint32_t contextGeneration() const = 0;

    // A quad as two triangles (0, 1, 2) and (0, 2, 3): corners in order around it.
    virtual void drawQuad(TextureId texture, Blend blend, const Vertex (&corners)[4]) = 0;
    // Indexed triangles; indices count from the first of these vertices. Malformed ones (see
    // validTriangles) are not drawn.
    virtual void drawTriangles(TextureId texture, Blend blend, std::span<const Vertex> vertices,
                               std::span<const std::uint16_t> indices) = 0;

    // Starts a clip: what is drawn until beginClippedContent() is the stencil, not shown. Its pixels
    // whose alpha (texel times vertex) is not above alphaThreshold are left out of it; a threshold
    // of 1 or more keeps all its geometry. Inverted, the content shows everywhere but the stencil.
    // Within an enclosing clip the new one is further limited to it. Stencil geometry is plain
    // drawing: a clip inside a stencil is not supported.
    virtual void beginStencil(bool inverted, float alphaThreshold) = 0;
    virtual void beginClippedContent() = 0;
    virtual void endClip() = 0;

    // Darkens the frame with black at opacity 0–255 over everything drawn so far (scene fades).
    virtual void fadeOverlay(std::uint8_t opacity) = 0;

    // Draw calls sent in the last finished frame, stencil passes included, and the quads drawn in
    // it (pictures, text, particles, skeleton parts and the fade; not the stencil passes). Each
    // finished frame is also reported to noteFrameDrawn for the state dump.
    virtual int drawCallsLastFrame() const = 0;
    virtual int quadsLastFrame() const = 0;

    // The picture of the current or last frame: straight RGBA, top row first, transparent where
    // nothing was drawn. Read it before the window's buffers are swapped.
    virtual ImageRGBA readPixels() = 0;
};

} // namespace engine
