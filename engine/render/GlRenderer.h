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
//
// Where the context is lost (an Android app sent to the background may lose it), the host makes a
// new one current and calls contextLost(): the renderer makes its own objects again, and pictures
// are decoded from their files again when next drawn.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/DrawStats.h"
#include "engine/render/PictureTextures.h"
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

    TextureId textureOf(const Texture& picture) override;
    void keepOnlyPictures(const std::unordered_set<const Texture*>& kept) override;
    TextureId createTexture(ImageRGBA image, std::string_view name = {}) override;
    void releaseTexture(TextureId id) override;
    std::uint32_t contextGeneration() const override { return generation_; }

    // The context this renderer drew with is gone, and with it every GL object it held; a new one
    // is current. Makes the renderer's own objects again in it and forgets every texture (none is
    // deleted: they went with the old context). False, with *error, where the new context cannot
    // run the renderer; it then draws nothing until a later call succeeds.
    bool contextLost(std::string* error = nullptr);
    // Textures held now (pictures and own ones).
    std::size_t textureCount() const { return textures_.size(); }

    void drawQuad(TextureId texture, Blend blend, const Vertex (&corners)[4]) override;
    void drawTriangles(TextureId texture, Blend blend, std::span<const Vertex> vertices,
                       std::span<const std::uint16_t> indices) override;

    void beginStencil(bool inverted, float alphaThreshold) override;
    void beginClippedContent() override;
    void endClip() override;

    void fadeOverlay(std::uint8_t opacity) override;

    int drawCallsLastFrame() const override { return lastDrawCalls_; }
    int quadsLastFrame() const override { return lastQuads_; }
    ImageRGBA readPixels() override;

private:
    GlRenderer() = default;
    bool init(std::string* error);
    void releaseGonePictures();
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
    bool ready_ = false;      // its objects are made in the current context
    int drawCalls_ = 0, lastDrawCalls_ = 0;
    int quads_ = 0, lastQuads_ = 0;
    std::uint32_t generation_ = 0;

    // Every texture it made, with the pixels it holds counted for the state dump.
    std::map<TextureId, HeldPixels> textures_;
    PictureTextures pictures_;
};

} // namespace engine
