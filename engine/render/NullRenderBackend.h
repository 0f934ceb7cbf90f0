/*
 * Each draw adds its vertices to one open batch, which becomes a counted draw call once texture,
 * blend or size no longer fits, at a clip step, or at the end of the frame. Counters restart in
 * beginFrame and are published by endFrame, so the last-frame getters stay unchanged while a frame
 * is under way. Pictures and own textures take ids from one counter, but pictures_ tracks the
 * former and live_ the latter.
 */
#pragma once
// A renderer that draws nothing: headless runs without pictures. It batches and counts draw calls
// by the same rules as the GL renderer, so a test can check how a scene would be drawn. It decodes
// no picture and holds no pixels; its pictures (readPixels) are transparent frames of the right size.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "engine/media/DrawStats.h"
#include "engine/render/PictureTextures.h"
#include "engine/render/RenderTypes.h"

namespace engine
{

class NullRenderBackend final : public RenderBackend
{
public:
    void beginFrame(int frameW, int frameH, float, float) override
    {
        // A negative size becomes 0; otherwise readPixels would convert it to a huge size_t.
        frameW_ = std::max(frameW, 0);
        frameH_ = std::max(frameH, 0);
        drawCalls_ = 0;
        quads_ = 0;
        clipDepth_ = 0;
        inStencil_ = false;
        closeBatch();
        for (TextureId id : pictures_.beginFrame())
            releaseTexture(id);
    }
    bool beginOffscreenFrame(int frameW, int frameH, float designW, float designH) override
    {
        beginFrame(frameW, frameH, designW, designH);
        return true;
    }
    void endFrame() override
    {
        closeBatch();
        // A stencil still open becomes a level of its own before it is ended. With clipDepth_ 1
        // and a stencil open, the first pass takes the depth to 2 and back to 1, the second to 0.
        while (clipDepth_ > 0 || inStencil_)
            endClip();
        lastDrawCalls_ = drawCalls_;
        lastQuads_ = quads_;
        noteFrameDrawn({lastDrawCalls_, lastQuads_});
    }

    TextureId textureOf(const Texture& picture) override
    {
        return pictures_.textureOf(picture, [this](const Texture&) { return nextId_++; });
    }
    void keepOnlyPictures(const std::unordered_set<const Texture*>& kept) override
    {
        for (TextureId id : pictures_.keepOnly(kept))
            releaseTexture(id);
    }
    TextureId createTexture(ImageRGBA image, std::string_view = {}) override
    {
        // Widened before multiplying so that large sides can't overflow int; a 2 × 2 image must
        // carry exactly 16 bytes.
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
            return kWhiteTexture;
        live_.insert(nextId_);
        return nextId_++;
    }
    void releaseTexture(TextureId id) override
    {
        // An id is in at most one of the two, and erasing an absent one does nothing, so ids that
        // pictures_ has already forgotten can come through here as well.
        live_.erase(id);
        pictures_.forget(id);
    }
    std::uint32_t contextGeneration() const override { return 0; }
    // Own textures plus pictures it was asked for and still keeps.
    std::size_t textureCount() const { return live_.size() + pictures_.size(); }

    void drawQuad(TextureId texture, Blend blend, const Vertex (&)[4]) override
    {
        ++quads_;
        add(texture, blend, 4);
    }
    void drawTriangles(TextureId texture, Blend blend, std::span<const Vertex> vertices,
                       std::span<const std::uint16_t> indices) override
    {
        if (!validTriangles(vertices.size(), indices)) return;
        add(texture, blend, vertices.size());
    }

    void beginStencil(bool inverted, float) override
    {
        if (inStencil_ || clipDepth_ >= 255) return;
        closeBatch();
        inStencil_ = true;
        if (inverted) ++drawCalls_; // the full-frame pass that opens the hole's surroundings
    }
    void beginClippedContent() override
    {
        if (!inStencil_) return;
        closeBatch();
        inStencil_ = false;
        ++clipDepth_;
    }
    void endClip() override
    {
        // A clip ended while still in its stencil gets its level first, so the decrement below
        // takes back this clip and not the enclosing one.
        if (inStencil_) beginClippedContent();
        if (clipDepth_ == 0) return;
        closeBatch();
        ++drawCalls_; // the full-frame pass that takes the level back
        --clipDepth_;
    }
    void fadeOverlay(std::uint8_t opacity) override
    {
        if (opacity == 0) return;
        ++quads_;
        add(kWhiteTexture, BlendMode::Alpha, 4);
    }

    int drawCallsLastFrame() const override { return lastDrawCalls_; }
    int quadsLastFrame() const override { return lastQuads_; }
    int clipDepth() const { return clipDepth_; }

    ImageRGBA readPixels() override
    {
        ImageRGBA image;
        image.width = frameW_;
        image.height = frameH_;
        image.pixels.assign(std::size_t(frameW_) * std::size_t(frameH_) * 4, 0);
        return image;
    }

private:
    void add(TextureId texture, Blend blend, std::size_t vertices)
    {
        // Resolved before comparing, so a custom (SrcAlpha, One) joins an open Additive batch.
        blend = blend.resolved();
        // A batch at 65532 vertices still takes a quad, reaching 65536; the next quad starts a new
        // batch. A single draw always fits an empty batch, since validTriangles has the same
        // limit.
        if (batchOpen_ && (texture != batchTexture_ || !(blend == batchBlend_) ||
                           batchVertices_ + vertices > kMaxBatchVertices))
            closeBatch();
        if (!batchOpen_)
        {
            batchOpen_ = true;
            batchTexture_ = texture;
            batchBlend_ = blend;
            batchVertices_ = 0;
        }
        batchVertices_ += vertices;
    }
    void closeBatch()
    {
        // With nothing open this counts nothing, so clip steps can call it unconditionally.
        if (batchOpen_) ++drawCalls_;
        batchOpen_ = false;
    }

    int frameW_ = 0, frameH_ = 0;
    int drawCalls_ = 0, lastDrawCalls_ = 0;
    int quads_ = 0, lastQuads_ = 0;
    int clipDepth_ = 0;
    bool inStencil_ = false;
    bool batchOpen_ = false;
    TextureId batchTexture_ = 0;
    Blend batchBlend_;
    std::size_t batchVertices_ = 0;
    TextureId nextId_ = 1;
    std::set<TextureId> live_;
    PictureTextures pictures_;
};

} // namespace engine
