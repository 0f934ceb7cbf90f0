#pragma once
// The OpenGL ES 2 renderer: premultiplied-alpha textures, one dynamic vertex and index buffer,
// batching of consecutive draws that share texture and blend, and nested stencil clips.
//
// It draws into whatever GLES2 context is current when it is made and stays current while it is
// used: a headless EglContext, or a window's context. For an SDL2 window, the host asks for
// SDL_GL_CONTEXT_PROFILE_MASK = SDL_GL_CONTEXT_PROFILE_ES, version 2.0 and SDL_GL_STENCIL_SIZE 8,
// makes the context current, then makes the GlRenderer; each frame it calls beginFrame … endFrame
// (and readPixels, if wanted) before SDL_GL_SwapWindow. The framebuffer bound when the renderer is
// made is its screen; destroy it while that context is still current.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine
{

class GlFramebuffer;

class GlRenderer final : public RenderBackend
{
public:
    // Returns null and sets *error where the current context cannot run it (no context, shaders
    // that do not compile, no stencil).
    static std::unique_ptr<GlRenderer> create(std::string* error = nullptr);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void beginFrame(int frameW, int frameH, float designW, float designH) override;
    bool beginOffscreenFrame(int frameW, int frameH, float designW, float designH) override;
    void endFrame() override;

    TextureId textureFor(const std::string& key, const ImageRGBA& image) override;
    std::optional<TextureId> findTexture(const std::string& key) const override;
    TextureId createTexture(const ImageRGBA& image) override;
    void releaseTexture(TextureId id) override;

    void drawQuad(TextureId texture, Blend blend, const Vertex (&corners)[4]) override;
    void drawTriangles(TextureId texture, Blend blend, std::span<const Vertex> vertices,
                       std::span<const std::uint16_t> indices) override;

    void beginStencil(bool inverted, float alphaThreshold) override;
    void beginClippedContent() override;
    void endClip() override;

    void fadeOverlay(std::uint8_t opacity) override;

    int drawCallsLastFrame() const override { return lastDrawCalls_; }
    ImageRGBA readPixels() override;

private:
    GlRenderer() = default;
    bool init(std::string* error);
    void startFrame(int frameW, int frameH, float designW, float designH);
    void append(TextureId texture, Blend blend, std::span<const Vertex> vertices,
                std::span<const std::uint16_t> indices);
    void flush();
    void submit(unsigned glTexture, Blend blend, bool alphaTest);
    void fullFramePass();
    void applyContentStencil();
    void applyBlend(Blend blend);
    unsigned glTextureOf(TextureId id) const;

    unsigned drawProgram_ = 0, stencilProgram_ = 0;
    int drawProjection_ = -1, stencilProjection_ = -1, stencilThreshold_ = -1;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
    unsigned whiteTexture_ = 0;
    int screenFramebuffer_ = 0;
    int maxTextureSize_ = 0;
    std::unique_ptr<GlFramebuffer> offscreen_;

    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    TextureId batchTexture_ = 0;
    Blend batchBlend_;

    int frameW_ = 0, frameH_ = 0;
    float designW_ = 0, designH_ = 0;
    int clipDepth_ = 0;
    bool inStencil_ = false;
    float alphaThreshold_ = 1;
    bool stencilCleared_ = false;
    bool discarding_ = false; // an offscreen frame whose picture could not be made
    int drawCalls_ = 0, lastDrawCalls_ = 0;

    std::set<TextureId> textures_;
    std::map<std::string, TextureId> keys_;
};

} // namespace engine
