// Renderer benchmarks.
//
// Batching: 200 sprites over 4 textures drawn in runs by texture, headless through EglContext;
// the draw_calls counter must stay at 4 (5 with a fade overlay on top).
//
// Side by side: the same 2,000 textured, rotated, alpha-blended 64x64 sprites (4 textures in runs of
// 500) in a 1024x768 frame, drawn by our GlRenderer and by SDL2's own 2D renderer with its OpenGL ES 2
// back end (SDL_HINT_RENDER_DRIVER "opengles2", batching on). Both run under SDL's "offscreen" video
// driver, which makes its GLES2 contexts through EGL's device platform on Mesa (llvmpipe here), so
// both draw into the same kind of context and surface with no display server: our renderer into a
// GLES2 context made with SDL_GL_CreateContext on one hidden window, SDL's renderer into its own on
// another. Every frame is finished by reading back one pixel, so the GPU work is counted. Ours
// computes the rotated corners on the CPU as the tree walk will. The SideBySide benchmark draws one
// frame of each per iteration and reports their mean frame times and ours_over_sdl (the goal: <= 1).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/render/EglContext.h"
#include "engine/render/GlRenderer.h"

namespace
{

using namespace engine;

constexpr int kFrameW = 1024, kFrameH = 768;
constexpr int kSprites = 2000, kTextures = 4, kSpriteSize = 64;

// A soft disc, tinted per texture, with alpha falling to 0 at its rim.
ImageRGBA spritePicture(int tint)
{
    ImageRGBA image;
    image.width = image.height = kSpriteSize;
    image.pixels.resize(std::size_t(kSpriteSize * kSpriteSize * 4));
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x)
        {
            const float dx = float(x) + 0.5f - kSpriteSize / 2.0f, dy = float(y) + 0.5f - kSpriteSize / 2.0f;
            const float fade = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / (kSpriteSize / 2.0f));
            std::uint8_t* p = &image.pixels[std::size_t((y * kSpriteSize + x) * 4)];
            p[0] = std::uint8_t(80 + 50 * tint);
            p[1] = std::uint8_t(255 - 40 * tint);
            p[2] = std::uint8_t(60 * tint);
            p[3] = std::uint8_t(255 * std::min(1.0f, fade * 2));
        }
    return image;
}

struct Sprite
{
    float x, y, degrees;
    int texture;
};

// The same scene for every renderer: positions and angles from a fixed pattern, textures in runs.
std::vector<Sprite> scene(int count)
{
    std::vector<Sprite> sprites;
    for (int i = 0; i < count; ++i)
        sprites.push_back({float((i * 37) % kFrameW), float((i * 53) % kFrameH), float((i * 7) % 360),
                           i * kTextures / count});
    return sprites;
}

void drawOurs(RenderBackend& renderer, const std::vector<Sprite>& sprites, const TextureId* textures)
{
    const float half = kSpriteSize / 2.0f;
    for (const Sprite& s : sprites)
    {
        // Positive degrees turn clockwise, y up.
        const float a = s.degrees * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(a), sn = std::sin(a);
        auto corner = [&](float dx, float dy, float u, float v)
        { return Vertex{s.x + dx * c + dy * sn, s.y - dx * sn + dy * c, u, v, 255, 255, 255, 200}; };
        const Vertex corners[4] = {corner(-half, -half, 0, 1), corner(half, -half, 1, 1),
                                   corner(half, half, 1, 0), corner(-half, half, 0, 0)};
        renderer.drawQuad(textures[s.texture], BlendMode::Alpha, corners);
    }
}

void finishOurs()
{
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    benchmark::DoNotOptimize(pixel);
}

// --- headless batching ----------------------------------------------------------------------------

struct Headless
{
    std::unique_ptr<EglContext> context;
    std::unique_ptr<GlRenderer> renderer;
    TextureId textures[kTextures] = {};
    std::string error;
};

std::unique_ptr<Headless>& headlessHolder()
{
    static std::unique_ptr<Headless> h;
    return h;
}

Headless& headless()
{
    if (!headlessHolder())
    {
        auto made = std::make_unique<Headless>();
        made->context = EglContext::create(kFrameW, kFrameH, &made->error);
        if (made->context) made->renderer = GlRenderer::create(&made->error);
        if (made->renderer)
            for (int t = 0; t < kTextures; ++t)
                made->textures[t] = made->renderer->createTexture(spritePicture(t));
        headlessHolder() = std::move(made);
    }
    return *headlessHolder();
}

void BM_Batching200SpritesOver4Textures(benchmark::State& state)
{
    Headless& h = headless();
    if (!h.renderer)
    {
        state.SkipWithError(("no headless GLES2 context: " + h.error).c_str());
        return;
    }
    h.context->makeCurrent();
    const bool overlay = state.range(0) != 0;
    const std::vector<Sprite> sprites = scene(200);
    for (auto _ : state)
    {
        h.renderer->beginFrame(kFrameW, kFrameH, kFrameW, kFrameH);
        drawOurs(*h.renderer, sprites, h.textures);
        if (overlay) h.renderer->fadeOverlay(128);
        h.renderer->endFrame();
        finishOurs();
    }
    state.counters["draw_calls"] = h.renderer->drawCallsLastFrame();
    state.SetLabel(overlay ? "with fade overlay" : "sprites only");
}
BENCHMARK(BM_Batching200SpritesOver4Textures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Sprites2000_OursHeadlessEgl(benchmark::State& state)
{
    Headless& h = headless();
    if (!h.renderer)
    {
        state.SkipWithError(("no headless GLES2 context: " + h.error).c_str());
        return;
    }
    h.context->makeCurrent();
    const std::vector<Sprite> sprites = scene(kSprites);
    for (auto _ : state)
    {
        h.renderer->beginFrame(kFrameW, kFrameH, kFrameW, kFrameH);
        drawOurs(*h.renderer, sprites, h.textures);
        h.renderer->endFrame();
        finishOurs();
    }
    state.counters["draw_calls"] = h.renderer->drawCallsLastFrame();
}
BENCHMARK(BM_Sprites2000_OursHeadlessEgl)->Unit(benchmark::kMillisecond);

// --- side by side with SDL's renderer ----------------------------------------------------------------

struct Sdl
{
    SDL_Window* ourWindow = nullptr;
    SDL_GLContext ourContext = nullptr;
    std::unique_ptr<GlRenderer> ours;
    TextureId ourTextures[kTextures] = {};
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    SDL_Texture* sdlTextures[kTextures] = {};
    std::string error;
    std::string sdlRendererName;

    ~Sdl()
    {
        for (SDL_Texture* t : sdlTextures)
            if (t) SDL_DestroyTexture(t);
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (sdlWindow) SDL_DestroyWindow(sdlWindow);
        if (ourContext) SDL_GL_MakeCurrent(ourWindow, ourContext);
        ours.reset();
        if (ourContext) SDL_GL_DeleteContext(ourContext);
        if (ourWindow) SDL_DestroyWindow(ourWindow);
        SDL_Quit();
    }
};

std::unique_ptr<Sdl> makeSdl()
{
    auto s = std::make_unique<Sdl>();
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0); // a driver asked for in the environment wins
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        s->error = std::string("SDL_Init: ") + SDL_GetError();
        return s;
    }
    // Our renderer in a window's GLES2 context, made the way the desktop host makes it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    s->ourWindow = SDL_CreateWindow("ours", 0, 0, kFrameW, kFrameH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!s->ourWindow || !(s->ourContext = SDL_GL_CreateContext(s->ourWindow)))
    {
        s->error = std::string("our window's GLES2 context: ") + SDL_GetError();
        return s;
    }
    SDL_GL_SetSwapInterval(0);
    s->ours = GlRenderer::create(&s->error);
    if (!s->ours) return s;
    for (int t = 0; t < kTextures; ++t)
        s->ourTextures[t] = s->ours->createTexture(spritePicture(t));

    // SDL's renderer: asking for a driver by name turns its batching off unless asked for.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    s->sdlWindow = SDL_CreateWindow("sdl", 0, 0, kFrameW, kFrameH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (s->sdlWindow) s->sdlRenderer = SDL_CreateRenderer(s->sdlWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!s->sdlRenderer)
    {
        s->error = std::string("SDL's opengles2 renderer: ") + SDL_GetError();
        return s;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(s->sdlRenderer, &info);
    s->sdlRendererName = info.name;
    for (int t = 0; t < kTextures; ++t)
    {
        const ImageRGBA image = spritePicture(t);
        s->sdlTextures[t] = SDL_CreateTexture(s->sdlRenderer, SDL_PIXELFORMAT_ABGR8888,
                                              SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        SDL_UpdateTexture(s->sdlTextures[t], nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(s->sdlTextures[t], SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(s->sdlTextures[t], 200);
    }
    return s;
}

std::unique_ptr<Sdl>& sdlHolder()
{
    static std::unique_ptr<Sdl> s;
    return s;
}

Sdl* sdl()
{
    if (!sdlHolder()) sdlHolder() = makeSdl();
    return sdlHolder()->sdlRenderer ? sdlHolder().get() : nullptr;
}

void ourSdlFrame(Sdl& s, const std::vector<Sprite>& sprites)
{
    SDL_GL_MakeCurrent(s.ourWindow, s.ourContext);
    s.ours->beginFrame(kFrameW, kFrameH, kFrameW, kFrameH);
    drawOurs(*s.ours, sprites, s.ourTextures);
    s.ours->endFrame();
    finishOurs();
}

void sdlFrame(Sdl& s, const std::vector<Sprite>& sprites)
{
    SDL_SetRenderDrawColor(s.sdlRenderer, 0, 0, 0, 0);
    SDL_RenderClear(s.sdlRenderer);
    const float half = kSpriteSize / 2.0f;
    for (const Sprite& sp : sprites)
    {
        // SDL's y runs down and its angles turn clockwise on screen.
        const SDL_FRect dst{sp.x - half, float(kFrameH) - sp.y - half, float(kSpriteSize),
                            float(kSpriteSize)};
        SDL_RenderCopyExF(s.sdlRenderer, s.sdlTextures[sp.texture], nullptr, &dst, sp.degrees, nullptr,
                          SDL_FLIP_NONE);
    }
    const SDL_Rect one{0, 0, 1, 1};
    std::uint32_t pixel = 0;
    SDL_RenderReadPixels(s.sdlRenderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

void BM_Sprites2000_OursInSdlWindow(benchmark::State& state)
{
    Sdl* s = sdl();
    if (!s)
    {
        state.SkipWithError(sdlHolder()->error.c_str());
        return;
    }
    const std::vector<Sprite> sprites = scene(kSprites);
    for (auto _ : state)
        ourSdlFrame(*s, sprites);
    state.counters["draw_calls"] = s->ours->drawCallsLastFrame();
}
BENCHMARK(BM_Sprites2000_OursInSdlWindow)->Unit(benchmark::kMillisecond);

void BM_Sprites2000_SdlRenderer(benchmark::State& state)
{
    Sdl* s = sdl();
    if (!s)
    {
        state.SkipWithError(sdlHolder()->error.c_str());
        return;
    }
    const std::vector<Sprite> sprites = scene(kSprites);
    for (auto _ : state)
        sdlFrame(*s, sprites);
    state.SetLabel(s->sdlRendererName);
}
BENCHMARK(BM_Sprites2000_SdlRenderer)->Unit(benchmark::kMillisecond);

// One frame of each per iteration, timed apart (the benchmark's own clock, not game time).
void BM_Sprites2000_SideBySide(benchmark::State& state)
{
    Sdl* s = sdl();
    if (!s)
    {
        state.SkipWithError(sdlHolder()->error.c_str());
        return;
    }
    const std::vector<Sprite> sprites = scene(kSprites);
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, sdlSeconds = 0;
    bool oursFirst = true; // the order swaps every iteration so neither pays for coming second
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool ours = (turn == 0) == oursFirst;
            const auto start = Clock::now();
            if (ours)
                ourSdlFrame(*s, sprites);
            else
                sdlFrame(*s, sprites);
            (ours ? oursSeconds : sdlSeconds) += std::chrono::duration<double>(Clock::now() - start).count();
        }
        oursFirst = !oursFirst;
    }
    const double frames = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / frames;
    state.counters["sdl_ms"] = 1000 * sdlSeconds / frames;
    state.counters["ours_over_sdl"] = sdlSeconds > 0 ? oursSeconds / sdlSeconds : 0;
    state.counters["draw_calls"] = s->ours->drawCallsLastFrame();
}
BENCHMARK(BM_Sprites2000_SideBySide)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // GL objects go while their contexts still exist.
    sdlHolder().reset();
    if (auto& h = headlessHolder(); h && h->context)
    {
        h->context->makeCurrent();
        h->renderer.reset();
        h->context.reset();
    }
    return 0;
}
