/*
 * Makes one frame offscreen and returns its pixels or writes them as a PNG, through a given
 * backend or a headless one created on first use. The free functions do the drawing and the
 * fallbacks; HeadlessRenderer fetches its backend and hands it to them with the reason for any
 * failure. A frame that cannot be drawn yields a transparent picture of the requested size, so
 * callers still get something to write.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlRenderer.h"

namespace engine
{

ImageRGBA drawFramePicture(RenderBackend* backend, int frameW, int frameH, float designW, float designH,
                           const DrawFrame& draw, std::string_view subject, std::string_view noBackendReason)
{
    ImageRGBA picture;
    if (frameW <= 0 || frameH <= 0) return picture;
    if (backend && backend->beginOffscreenFrame(frameW, frameH, designW, designH))
    {
        // A frame with no draw function is still begun, ended and read.
        if (draw) draw(*backend);
        backend->endFrame();
        return backend->readPixels();
    }
    if (!backend)
        warnOnce(std::string(subject) + ": no picture could be drawn (" + std::string(noBackendReason) +
                 "); it is transparent");
    else
        warnOnce(std::string(subject) + ": no offscreen picture could be made; it is transparent");
    picture.width = frameW;
    picture.height = frameH;
    // Widening before multiplying avoids int overflow: 30000 by 30000 at 4 bytes is 3.6 billion.
    picture.pixels.assign(std::size_t(frameW) * std::size_t(frameH) * 4, 0);
    return picture;
}

bool saveFrameAsPng(RenderBackend* backend, const std::string& path, int frameW, int frameH, float designW,
                    float designH, const DrawFrame& draw, std::string* error,
                    std::string_view noBackendReason)
{
    // Tested here as well as in drawFramePicture, so that the caller gets a reason and not just an
    // empty picture.
    if (frameW <= 0 || frameH <= 0)
    {
        if (error)
            *error = path + ": picture size " + std::to_string(frameW) + "x" + std::to_string(frameH) +
                     " is empty";
        return false;
    }
    return writePng(path,
                    drawFramePicture(backend, frameW, frameH, designW, designH, draw, path, noBackendReason),
                    error);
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
    // Creation is tried once; a failure is remembered and not repeated for each picture.
    if (!tried_)
    {
        tried_ = true;
        // Pictures are drawn offscreen at their own size, so the context's own picture stays tiny.
        context_ = EglContext::create(1, 1, &failure_);
        if (context_)
        {
            renderer_ = GlRenderer::create(&failure_);
            // A context without a renderer is dropped, so the test of context_ below covers both.
            if (!renderer_) context_.reset();
        }
        if (!renderer_) warnOnce("no headless OpenGL ES context: " + failure_);
    }
    if (!context_) return nullptr;
    // Done on every call, as another context may have become current since the last picture.
    context_->makeCurrent();
    return renderer_.get();
}

ContextLoss HeadlessRenderer::loseContext()
{
    // Before the first picture there is no context yet, and losing one does not create it.
    if (!renderer_ || !context_) return ContextLoss::NothingToLose;
    context_.reset(); // its objects go with it, as a lost context's do
    context_ = EglContext::create(1, 1, &failure_);
    // Without a new context the renderer only forgets what it had, and draws nothing from then on.
    if (renderer_->contextLost(context_ ? &failure_ : nullptr) && context_) return ContextLoss::CarriedOn;
    warnOnce("no headless OpenGL ES context after losing one: " + failure_);
    // With context_ empty, backend returns null from now on, because tried_ stays set.
    context_.reset();
    return ContextLoss::NoNewContext;
}

ImageRGBA HeadlessRenderer::drawFramePicture(int frameW, int frameH, float designW, float designH,
                                             const DrawFrame& draw, std::string_view subject)
{
    // Fetched in its own statement, since this call may fill failure_, which is passed on below.
    RenderBackend* renderer = backend();
    return engine::drawFramePicture(renderer, frameW, frameH, designW, designH, draw, subject, failure_);
}

bool HeadlessRenderer::saveFrameAsPng(const std::string& path, int frameW, int frameH, float designW,
                                      float designH, const DrawFrame& draw, std::string* error)
{
    RenderBackend* renderer = backend();
    // Qualified because the member of the same name would otherwise hide the free function.
    return engine::saveFrameAsPng(renderer, path, frameW, frameH, designW, designH, draw, error, failure_);
}

} // namespace engine
