#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlRenderer.h"

namespace engine
{

bool saveFrameAsPng(RenderBackend* backend, const std::string& path, int frameW, int frameH, float designW,
                    float designH, const DrawFrame& draw, std::string* error,
                    std::string_view noBackendReason)
{
    if (frameW <= 0 || frameH <= 0)
    {
        if (error)
            *error = path + ": picture size " + std::to_string(frameW) + "x" + std::to_string(frameH) +
                     " is empty";
        return false;
    }
    ImageRGBA picture;
    if (backend && backend->beginOffscreenFrame(frameW, frameH, designW, designH))
    {
        if (draw) draw(*backend);
        backend->endFrame();
        picture = backend->readPixels();
    }
    else
    {
        if (!backend)
            warnOnce(path + ": no picture could be drawn (" + std::string(noBackendReason) +
                     "); writing a transparent one");
        else
            warnOnce(path + ": no offscreen picture could be made; writing a transparent one");
        picture.width = frameW;
        picture.height = frameH;
        picture.pixels.assign(std::size_t(frameW) * std::size_t(frameH) * 4, 0);
    }
    return writePng(path, picture, error);
}

HeadlessRenderer::HeadlessRenderer() = default;

HeadlessRenderer::~HeadlessRenderer()
{
    // The renderer's GL objects go while its context is still current.
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_.reset();
}

RenderBackend* HeadlessRenderer::backend()
{
    if (!tried_)
    {
        tried_ = true;
        // Pictures are drawn offscreen at their own size, so the context's own picture stays tiny.
        context_ = EglContext::create(1, 1, &failure_);
        if (context_)
        {
            renderer_ = GlRenderer::create(&failure_);
            if (!renderer_) context_.reset();
        }
        if (!renderer_) warnOnce("no headless OpenGL ES context: " + failure_);
    }
    if (!context_) return nullptr;
    context_->makeCurrent();
    return renderer_.get();
}

ContextLoss HeadlessRenderer::loseContext()
{
    if (!renderer_ || !context_) return ContextLoss::NothingToLose;
    context_.reset(); // its objects go with it, as a lost context's do
    context_ = EglContext::create(1, 1, &failure_);
    // Without a new context the renderer only forgets what it had, and draws nothing from then on.
    if (renderer_->contextLost(context_ ? &failure_ : nullptr) && context_) return ContextLoss::CarriedOn;
    warnOnce("no headless OpenGL ES context after losing one: " + failure_);
    context_.reset();
    return ContextLoss::NoNewContext;
}

bool HeadlessRenderer::saveFrameAsPng(const std::string& path, int frameW, int frameH, float designW,
                                      float designH, const DrawFrame& draw, std::string* error)
{
    RenderBackend* renderer = backend();
    return engine::saveFrameAsPng(renderer, path, frameW, frameH, designW, designH, draw, error, failure_);
}

} // namespace engine
