// The web program: the game on the page's canvas through WebGL, played with the page's touches,
// mouse, keys and text. With --headless it runs in fixed 1/60 s steps as fast as the browser allows,
// silent and deaf to the page, as the desktop's headless runs do: for tests, with the same options
// (the page turns its address's query into them) and the same state dump.
#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Services.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SceneDrawer.h"
#include "engine/testing/Dump.h"
#include "game/app/Entry.h"
#include "hosts/desktop/cli/Input.h"
#include "hosts/desktop/cli/Options.h"
#include "hosts/desktop/cli/Player.h"
#include "hosts/desktop/cli/Script.h"
#include "hosts/desktop/cli/Session.h"
#include "hosts/web/WebServices.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <sys/stat.h>

// The page's side, in library.js.
extern "C"
{
    void mpLog(int level, const char* text);
    void mpTextInput(int active);
    void mpFixFrame(int width, int height);
    void mpFirstFrame();
    void mpFinished(int status);
    void mpFailed(const char* message);
}

namespace
{
using namespace desktop;

constexpr const char* kCanvas = "#game";
constexpr const char* kAssets = "/assets"; // where the page preloads the pack
constexpr const char* kWritable = "/data"; // pictures the game writes (the store is the browser's)
// A headless run gives the page back its turn this often (milliseconds), so it stays responsive, and
// shows the scene on the canvas about this often (drawing costs more than many steps).
constexpr double kHeadlessSliceMs = 30;
constexpr double kHeadlessDrawMs = 500;

struct Page
{
    Options options;
    InputPort input;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<Session> session;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::SceneDrawer> drawer;
    engine::Random playerRandom{0};
    double lastMs = 0; // wall clock of the last frame (in a window) or drawing (headless)
    double behind = 0; // game seconds the window mode owes the wall clock
    bool firstFrameShown = false;
    bool drawDue = true; // the canvas needs a frame even if no step is taken
    bool typing = false;
    bool over = false;
    int status = -1; // -1 while running
    std::string dumpText;
};

Page* gPage = nullptr;

int refuse(const std::string& message)
{
    std::cerr << "mediplume: " << message << "\n";
    mpFailed(message.c_str());
    return 2;
}

// What the desktop program does with a script file, a recording or folders has no place in a page.
std::optional<std::string> notOnTheWeb(const Options& o)
{
    if (!o.assets.empty()) return "--assets: the page preloads its own pack";
    if (!o.data.empty()) return "--data: the store is the browser's storage";
    if (!o.record.empty()) return "--record: a page cannot write a file (record with the desktop program)";
    if (o.ads != "none") return "--ads: there are no ads on the web";
    return std::nullopt;
}

engine::Size canvasSize()
{
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

bool runOver(const Page& p)
{
    return p.session->quitRequested() || engine::director().hasEnded();
}

// One fixed step between the session's turns, as the desktop's loops take them.
void tick(Page& p)
{
    engine::Director& director = engine::director();
    const bool ticks = !director.isPaused();
    director.tick(engine::Director::kFrameStep);
    if (ticks) p.session->afterFrame();
}

void draw(Page& p)
{
    if (!p.renderer) return;
    const engine::Director& director = engine::director();
    const engine::Size frame = canvasSize();
    const engine::Size design = director.winSize();
    p.renderer->beginFrame(static_cast<int>(frame.width), static_cast<int>(frame.height), design.width,
                           design.height);
    p.drawer->drawShown(director);
    p.renderer->endFrame();
    p.drawDue = false;
    if (!p.firstFrameShown)
    {
        p.firstFrameShown = true;
        mpFirstFrame();
    }
}

void finish(Page& p)
{
    p.over = true;
    p.status = p.session->finish(nullptr) > 0 ? 1 : p.session->playerStatus();
    engine::services().store->flush();
    emscripten_cancel_main_loop();
    draw(p);
    mpFinished(p.status);
}

// Headless: steps until the slice is used up or the run is over, as the desktop's headless loop.
void headlessFrame(Page& p)
{
    const double start = emscripten_get_now();
    while (emscripten_get_now() - start < kHeadlessSliceMs)
    {
        p.session->beforeFrame();
        if (runOver(p) || p.session->allDone()) return finish(p);
        tick(p);
    }
    if (p.drawDue || start - p.lastMs >= kHeadlessDrawMs)
    {
        draw(p);
        p.lastMs = start;
    }
}

// In a window: fixed steps to keep up with the wall clock; a slow frame is caught up with a few
// steps at most and the rest of the delay is let go, as on the desktop.
void windowFrame(Page& p)
{
    constexpr double step = engine::Director::kFrameStep;
    const double now = emscripten_get_now();
    p.behind = std::min(p.behind + (now - p.lastMs) / 1000.0, 4 * step);
    p.lastMs = now;
    int steps = 0;
    while (p.behind >= step)
    {
        p.session->beforeFrame();
        if (runOver(p)) return finish(p);
        tick(p);
        p.behind -= step;
        ++steps;
    }
    if (steps > 0 || p.drawDue) draw(p);
    // The on-screen keyboard is up while a text field is attached.
    const bool typing = engine::director().textInputTarget() != nullptr;
    if (typing != p.typing)
    {
        p.typing = typing;
        mpTextInput(typing ? 1 : 0);
    }
}

void frame()
{
    if (!gPage || gPage->over) return;
    if (gPage->options.headless)
        headlessFrame(*gPage);
    else
        windowFrame(*gPage);
}

// The renderer on the page's context, made current. Without it the game runs and the page stays blank.
void startRenderer(Page& p)
{
    std::string error = "this browser gives the page no WebGL";
    if (p.context > 0 && emscripten_webgl_make_context_current(p.context) == EMSCRIPTEN_RESULT_SUCCESS)
        p.renderer = engine::GlRenderer::create(&error);
    if (!p.renderer)
    {
        engine::log(engine::LogLevel::Warning, "the page shows nothing: " + error);
        return;
    }
    p.drawer = std::make_unique<engine::SceneDrawer>(*p.renderer);
    engine::installPictureRenderer(p.renderer.get());
}

// A browser may take the context back (a tablet short of memory, a driver reset): everything on it
// is gone. The renderer is made again, with its pictures, once the context is restored.
void stopRenderer(Page& p)
{
    engine::installPictureRenderer(nullptr);
    p.drawer.reset();
    p.renderer.reset();
}

EM_BOOL contextLost(int, const void*, void* page)
{
    engine::log(engine::LogLevel::Warning,
                "the browser took the page's WebGL away: nothing is drawn until it is back");
    stopRenderer(*static_cast<Page*>(page));
    return EM_TRUE; // so that the browser may give it back
}

EM_BOOL contextRestored(int, const void*, void* page)
{
    engine::logInfo("the page's WebGL is back");
    auto& p = *static_cast<Page*>(page);
    startRenderer(p);
    p.drawDue = true;
    return EM_TRUE;
}

void makeRenderer(Page& p)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = true; // clipping nodes draw through the stencil
    attributes.antialias = false;
    attributes.majorVersion = 1;
    p.context = emscripten_webgl_create_context(kCanvas, &attributes);
    startRenderer(p);
    emscripten_set_webglcontextlost_callback(kCanvas, &p, false, contextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, &p, false, contextRestored);
}

bool interactive()
{
    return gPage && !gPage->over && !gPage->options.headless;
}
} // namespace

// --- What the page calls ---
extern "C"
{
    // A finger (0 is the mouse) at a canvas location in drawing-buffer pixels, y down.
    // Phase: 0 began, 1 moved, 2 ended, 3 cancelled.
    EMSCRIPTEN_KEEPALIVE void mediplume_touch(int phase, int finger, float x, float y)
    {
        if (!interactive() || phase < 0 || phase > 3) return;
        gPage->input.touchInView(static_cast<engine::TouchPhase>(phase), {x, y}, finger);
    }

    EMSCRIPTEN_KEEPALIVE void mediplume_back()
    {
        if (interactive()) gPage->input.keyBack();
    }

    EMSCRIPTEN_KEEPALIVE void mediplume_text(const char* utf8)
    {
        if (interactive() && utf8) gPage->input.text(utf8, false);
    }

    EMSCRIPTEN_KEEPALIVE void mediplume_backspace()
    {
        if (interactive()) gPage->input.backspace();
    }

    EMSCRIPTEN_KEEPALIVE void mediplume_enter()
    {
        if (interactive()) gPage->input.enter();
    }

    // The tab was hidden (0) or shown again (1).
    EMSCRIPTEN_KEEPALIVE void mediplume_visible(int visible)
    {
        if (!interactive()) return;
        if (visible)
        {
            gPage->lastMs = emscripten_get_now();
            gPage->input.foreground();
        }
        else
        {
            gPage->input.background();
            engine::services().store->flush();
        }
    }

    // The canvas's drawing buffer has a new size.
    EMSCRIPTEN_KEEPALIVE void mediplume_resize(int width, int height)
    {
        if (!interactive() || width <= 0 || height <= 0) return;
        engine::director().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        gPage->drawDue = true;
    }

    // The state dump as JSON text (valid until the next call).
    EMSCRIPTEN_KEEPALIVE const char* mediplume_dump()
    {
        if (!gPage) return "null";
        gPage->dumpText = engine::dumpStateText();
        return gPage->dumpText.c_str();
    }

    // The page is going away: the store goes to the browser's storage now.
    EMSCRIPTEN_KEEPALIVE void mediplume_flush()
    {
        if (gPage) engine::services().store->flush();
    }

    // -1 while the run goes on; once a headless run is over, its exit status as the desktop's.
    EMSCRIPTEN_KEEPALIVE int mediplume_status()
    {
        return gPage ? gPage->status : -1;
    }
}

int main(int argc, char** argv)
{
    engine::setLogSink([](engine::LogLevel level, std::string_view text)
                       { mpLog(static_cast<int>(level), std::string(text).c_str()); });

    auto page = std::make_unique<Page>();
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) return refuse(*parsed.error);
    page->options = parsed.options;
    Options& o = page->options;
    if (o.help)
    {
        std::cout << usageText();
        return 0;
    }
    if (const auto why = notOnTheWeb(o)) return refuse(*why);

    std::vector<Command> script;
    if (!o.script.empty())
    {
        std::ifstream in(o.script, std::ios::binary);
        if (!in) return refuse("--script " + o.script + ": no such file, or it cannot be read");
        std::ostringstream text;
        text << in.rdbuf();
        ParsedScript ps = parseScript(text.str());
        if (ps.error) return refuse(ps.error->text());
        script = std::move(ps.commands);
    }

    installAutoplayPlayer();
    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    engine::setLogLevel(o.logLevel);
    if (!o.seed)
        engine::logInfo("seed " + std::to_string(seed) + " (add seed=" + std::to_string(seed) +
                        " to the address to run the same again)");
    engine::sharedRandom().reseed(seed);
    engine::fileUtils().setSearchPaths({kAssets});
    ::mkdir(kWritable, 0755);
    engine::fileUtils().setWritablePath(kWritable);
    engine::installServices(web::makeWebServices(o.headless));

    // Headless runs draw at the frame size asked for (the desktop's, unless given), whatever the
    // window; otherwise the canvas follows the window.
    if (o.headless) mpFixFrame(o.frameW, o.frameH);
    makeRenderer(*page);
    engine::director().setFrameSize(canvasSize());

    page->app = game::createApplication();
    page->input.setApplication(page->app.get());
    page->app->applicationDidFinishLaunching();

    page->playerRandom = engine::Random(seed ^ 0x706c6179u);
    std::unique_ptr<Player> player;
    if (o.autoplay)
    {
        player = playerFactory()(PlayerContext{o.surgeries, page->input, page->playerRandom});
        if (!player) return refuse("--autoplay: the player cannot play what was asked");
    }
    page->session = std::make_unique<Session>(
        o, seed, std::move(script), page->input,
        [](const std::string& file)
        {
            const engine::Size frame = canvasSize();
            return engine::saveScreenshot(file, static_cast<int>(frame.width),
                                          static_cast<int>(frame.height));
        },
        std::move(player));

    page->lastMs = emscripten_get_now();
    gPage = page.release();
    emscripten_set_main_loop(frame, 0, false);
    if (o.headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
    return 0;
}
