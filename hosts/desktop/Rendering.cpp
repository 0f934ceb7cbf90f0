/*
 * Draws the window's frames and lays the simulated ads over them. A frame goes from the director's
 * two sizes through beginFrame, the scene walk, the ad overlay and endFrame to SDL's buffer swap;
 * screenshots and video pictures get the same overlay through a callback. The GL context, the
 * renderer and the walk are held together in one Impl, because their order matters: the context
 * must be current before the renderer is made, and the walk has to go before the renderer it was
 * built on.
 */
#include "hosts/desktop/Rendering.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/media/Image.h"
#include "engine/platform/Services.h"

#include "engine/render/GlRenderer.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/Screenshot.h"
#include <SDL.h>

#include <cmath>
#include <cstring>

namespace desktop
{
namespace
{
void quad(engine::RenderBackend& b, float x, float y, float w, float h, std::uint8_t r, std::uint8_t g,
          std::uint8_t bl, std::uint8_t a = 255)
{
    // Design space has y up, while v runs down: the bottom corners get v = 1 and the top ones v =
    // 0.
    const engine::Vertex corners[4] = {
        {x, y, 0, 1, r, g, bl, a},
        {x + w, y, 1, 1, r, g, bl, a},
        {x + w, y + h, 1, 0, r, g, bl, a},
        {x, y + h, 0, 0, r, g, bl, a},
    };
    b.drawQuad(engine::kWhiteTexture, engine::BlendMode::Alpha, corners);
}

// "TEST AD" in blocks, 3 x 5 cells a letter, so the overlay needs no font.
void label(engine::RenderBackend& b, float centreX, float centreY, float cell)
{
    static const std::pair<char, const char*> glyphs[] = {
        {'T', "111010010010010"}, {'E', "111100110100111"}, {'S', "111100111001111"},
        {'A', "010101111101101"}, {'D', "110101101101110"}, {' ', "000000000000000"},
    };
    const char* text = "TEST AD";
    // Each letter takes 3 cells and a gap of 1, and the last gap is taken off again: 7 characters
    // give 7 × 4 - 1 = 27 cells.
    const float width = static_cast<float>(std::strlen(text)) * 4 * cell - cell;
    float x = centreX - width / 2;
    const float top = centreY + 2.5f * cell;
    // Cell i is column i % 3 of row i / 3, counted from the top. As y points up and a quad starts
    // at its bottom edge, row 0 lies at top - 1 cell and row 4 at top - 5 cells, so the text is
    // centred on centreY.
    for (const char* c = text; *c; ++c, x += 4 * cell)
        for (const auto& [letter, cells] : glyphs)
            if (letter == *c)
                for (int i = 0; i < 15; ++i)
                    if (cells[i] == '1')
                        quad(b, x + static_cast<float>(i % 3) * cell,
                             top - static_cast<float>(i / 3 + 1) * cell, cell, cell, 40, 40, 60);
}
} // namespace

void drawAdOverlay(engine::RenderBackend& b, const engine::Director& d)
{
    const engine::Ads& ads = *engine::services().ads;
    const engine::Size design = d.winSize();
    // A covering ad hides the banner too, so this case comes first and returns.
    if (ads.isCovering())
    {
        quad(b, 0, 0, design.width, design.height, 250, 250, 245);
        label(b, design.width / 2, design.height / 2, design.height / 40);
        return;
    }
    // The banner's height is in frame pixels; the strip sits at the bottom, where the scenes leave room.
    if (const int pixels = ads.bannerHeight(""); pixels > 0 && d.frameSize().height > 0)
    {
        // Turns frame pixels into design units: a banner of 100 pixels in a frame 1536 high, with
        // a design height of 768, becomes a strip 50 high. The label's 5 rows of h / 9 then leave
        // two cells free above and below.
        const float h = static_cast<float>(pixels) * design.height / d.frameSize().height;
        quad(b, 0, 0, design.width, h, 255, 214, 90);
        label(b, design.width / 2, h / 2, h / 9);
    }
}

namespace
{
void drawAds(engine::RenderBackend& b)
{
    // The director is looked up when the picture is drawn, which gives drawAdOverlay the
    // one-argument form the picture functions take.
    drawAdOverlay(b, engine::director());
}
} // namespace

bool saveScreenshot(const std::string& path, int frameW, int frameH)
{
    return engine::saveScreenshot(path, frameW, frameH, drawAds);
}

engine::ImageRGBA screenPicture(int frameW, int frameH)
{
    return engine::screenPicture(frameW, frameH, drawAds);
}

struct WindowRenderer::Impl
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<engine::GlRenderer> renderer;
    // The window's tree walk, kept for the run: it holds the text pictures it made.
    std::unique_ptr<engine::SceneDrawer> walk;

    // GL objects can be freed only while their context is current, so the order is: make current,
    // walk, renderer, context. After a loseContext() that got no new context the body is skipped,
    // and the members still go in reverse order of declaration, the walk before the renderer.
    ~Impl()
    {
        if (context)
        {
            SDL_GL_MakeCurrent(window, context);
            walk.reset();
            renderer.reset();
            SDL_GL_DeleteContext(context);
        }
    }
};

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window, std::string* error)
{
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    impl->context = SDL_GL_CreateContext(window);
    if (!impl->context)
    {
        if (error) *error = std::string("no GLES2 context for the window: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer is created against the current context, so this has to come before
    // GlRenderer::create. If that fails, returning drops impl, whose destructor deletes the
    // context again.
    SDL_GL_MakeCurrent(window, impl->context);
    SDL_GL_SetSwapInterval(1);
    impl->renderer = engine::GlRenderer::create(error);
    if (!impl->renderer) return nullptr;
    impl->walk = std::make_unique<engine::SceneDrawer>(*impl->renderer);
    std::unique_ptr<WindowRenderer> out(new WindowRenderer());
    out->impl_ = std::move(impl);
    return out;
}

WindowRenderer::~WindowRenderer() = default;

engine::RenderBackend* WindowRenderer::backend()
{
    return impl_->renderer.get();
}

bool WindowRenderer::loseContext()
{
    Impl& w = *impl_;
    SDL_GL_MakeCurrent(w.window, nullptr);
    SDL_GL_DeleteContext(w.context);
    w.context = SDL_GL_CreateContext(w.window);
    // Kept at once, before later calls can replace SDL's message.
    std::string error = SDL_GetError();
    if (w.context)
    {
        SDL_GL_MakeCurrent(w.window, w.context);
        SDL_GL_SetSwapInterval(1);
        if (w.renderer->contextLost(&error)) return true;
    }
    else
        w.renderer->contextLost(); // forgets what went with the old context; draws nothing from now on
    engine::log(engine::LogLevel::Warning, "the window shows nothing after losing its context: " + error);
    return false;
}

void WindowRenderer::present()
{
    engine::Director& d = engine::director();
    // After a failed loseContext() the renderer and the walk still exist but the context is null;
    // this test keeps them from being used.
    if (!impl_->context) return;
    engine::GlRenderer& r = *impl_->renderer;
    // The frame is the window's real size, which SDL's own idea of it may not be.
    const engine::Size frame = d.frameSize(), design = d.winSize();
    r.beginFrame(static_cast<int>(frame.width), static_cast<int>(frame.height), design.width, design.height);
    impl_->walk->drawShown(d);
    // Drawn after the scene and before endFrame, so the ads lie on top within the same frame.
    drawAdOverlay(r, d);
    r.endFrame();
    SDL_GL_SwapWindow(impl_->window);
}

void installPictureRenderer(WindowRenderer* window)
{
    // The backend stays owned by the WindowRenderer; just a plain pointer is passed on.
    engine::installPictureRenderer(window ? window->backend() : nullptr);
}

} // namespace desktop
