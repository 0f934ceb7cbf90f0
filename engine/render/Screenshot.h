#pragma once
// Pictures of a frame saved as PNG with alpha: screenshots and the game's share picture.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace engine
{

class EglContext;
class GlRenderer;

// Draws what the caller draws between a frame's begin and end (the scene walk).
using DrawFrame = std::function<void(RenderBackend&)>;

// Draws one frame of frameW x frameH offscreen through backend and gives back its picture: straight
// RGBA, top row first, transparent where nothing was drawn. The screen is left as it was. With no
// backend (noBackendReason says why), or no offscreen picture, it warns once about `subject` (the
// picture's file, say) and gives a transparent picture of frameW x frameH instead; an empty size gives
// an empty picture.
ImageRGBA drawFramePicture(RenderBackend* backend, int frameW, int frameH, float designW, float designH,
                           const DrawFrame& draw, std::string_view subject,
                           std::string_view noBackendReason = "no renderer");

// Draws one frame of frameW x frameH offscreen through backend and writes it to path as PNG with
// alpha, transparent where nothing was drawn; the file is complete when this returns. The screen is
// left as it was. With no backend (no GL context could be made; noBackendReason says why), or no
// offscreen picture, it warns and writes a transparent picture of frameW x frameH instead.
// Returns false, with *error, only when no file could be written.
bool saveFrameAsPng(RenderBackend* backend, const std::string& path, int frameW, int frameH, float designW,
                    float designH, const DrawFrame& draw, std::string* error = nullptr,
                    std::string_view noBackendReason = "no renderer");

// What losing a context on purpose came to.
enum class ContextLoss
{
    NothingToLose, // no context had been made yet
    CarriedOn,     // lost, and the renderer carries on in a new one
    NoNewContext,  // lost, and no new one could be made: nothing is drawn from then on
};

// The renderer of headless runs: an EGL context and a GlRenderer made when first needed, once.
class HeadlessRenderer
{
public:
    HeadlessRenderer();
    ~HeadlessRenderer();
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    // The renderer, its context current; null where none can be made, failure() saying why.
    RenderBackend* backend();
    const std::string& failure() const { return failure_; }

    // What an app sent to the background may suffer, on purpose: the context is destroyed with
    // every GL object in it, a new one is made and the renderer carries on in it (pictures are
    // decoded from their files again when next drawn).
    ContextLoss loseContext();

    // drawFramePicture through this renderer, or its transparent fallback.
    ImageRGBA drawFramePicture(int frameW, int frameH, float designW, float designH, const DrawFrame& draw,
                               std::string_view subject);
    // saveFrameAsPng through this renderer, or its transparent fallback.
    bool saveFrameAsPng(const std::string& path, int frameW, int frameH, float designW, float designH,
                        const DrawFrame& draw, std::string* error = nullptr);

private:
    bool tried_ = false;
    std::string failure_;
    std::unique_ptr<EglContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
};

} // namespace engine
