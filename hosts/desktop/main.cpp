// The desktop program: the game in a window, or driven headless from the command line.
#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/RenderTexture.h"
#include "engine/platform/Services.h"
#include "engine/render/SceneDrawer.h"
#include "game/app/Entry.h"
#include "hosts/desktop/Rendering.h"
#include "hosts/desktop/cli/Input.h"
#include "hosts/desktop/cli/Options.h"
#include "hosts/desktop/cli/Player.h"
#include "hosts/desktop/cli/Script.h"
#include "hosts/desktop/cli/Session.h"
#include "hosts/desktop/services/DataDir.h"
#include "hosts/desktop/services/DesktopHost.h"
#include "hosts/desktop/services/DesktopServices.h"
#include "hosts/desktop/services/SdlMessageBox.h"

#include <SDL.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using namespace desktop;

volatile std::sig_atomic_t gSignalled = 0;

// Only sets the flag: the frame loop sees it and ends the run cleanly.
extern "C" void onSignal(int)
{
    gSignalled = 1;
    SdlMessageBox::closeForSignal(); // a dialog open now would keep the loop from seeing the flag
}

void catchSignals()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int usageError(const std::string& message)
{
    std::cerr << "mediplume: " << message << "\n";
    return 2;
}

// The whole of a file, or of standard input for "-".
std::optional<std::string> readAll(const std::string& file, std::string& reason)
{
    std::ostringstream text;
    if (file == "-")
    {
        text << std::cin.rdbuf();
        return text.str();
    }
    std::error_code ec;
    if (fs::is_directory(file, ec))
    {
        reason = "it is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        reason = "no such file, or it cannot be read";
        return std::nullopt;
    }
    text << in.rdbuf();
    return text.str();
}

// The asset folders, searched in order: --assets, then the pack installed beside the program, then
// the pack generated in the build tree.
std::vector<std::string> assetSearchPaths(const Options& o)
{
    std::vector<std::string> paths = o.assets;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
    {
        const fs::path installed = self.parent_path().parent_path() / MEDIPLUME_INSTALLED_ASSETS;
        if (fs::is_directory(installed, ec)) paths.push_back(installed.lexically_normal().string());
    }
#ifdef MEDIPLUME_BUILD_ASSETS
    paths.push_back(MEDIPLUME_BUILD_ASSETS);
#endif
    return paths;
}

// SDL finger ids are large and arbitrary; the game sees each finger on the screen as a small number.
// The mouse is finger 0, so touches start at 1.
class FingerNumbers
{
public:
    int begin(SDL_FingerID id)
    {
        int n = 1;
        while (taken(n))
            ++n;
        fingers_[id] = n;
        return n;
    }
    std::optional<int> find(SDL_FingerID id) const
    {
        auto it = fingers_.find(id);
        if (it == fingers_.end()) return std::nullopt;
        return it->second;
    }
    void end(SDL_FingerID id) { fingers_.erase(id); }

private:
    bool taken(int n) const
    {
        for (const auto& [sdl, small] : fingers_)
            if (small == n) return true;
        return false;
    }
    std::map<SDL_FingerID, int> fingers_;
};

struct Window
{
    SDL_Window* window = nullptr;
    std::unique_ptr<WindowRenderer> renderer;
    bool minimised = false;
    bool mouseDown = false;
    FingerNumbers fingers;

    engine::Size drawableSize() const
    {
        int w = 0, h = 0;
        if (renderer)
            SDL_GL_GetDrawableSize(window, &w, &h);
        else
            SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }

    // Mouse positions come in window units; the view is in frame (drawable) pixels.
    engine::Vec2 mouseToView(int x, int y) const
    {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        const engine::Size frame = drawableSize();
        return {static_cast<float>(x) * frame.width / static_cast<float>(std::max(ww, 1)),
                static_cast<float>(y) * frame.height / static_cast<float>(std::max(wh, 1))};
    }
};

// One SDL event into the game. Returns false when the window is closed.
bool handleEvent(const SDL_Event& e, Window& w, InputPort& input)
{
    using engine::TouchPhase;
    switch (e.type)
    {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event)
        {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            engine::director().setFrameSize(w.drawableSize());
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            w.minimised = true;
            input.background();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (w.minimised)
            {
                w.minimised = false;
                input.foreground();
            }
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !w.mouseDown)
        {
            w.mouseDown = true;
            input.touchInView(TouchPhase::Began, w.mouseToView(e.button.x, e.button.y), 0);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && w.mouseDown)
            input.touchInView(TouchPhase::Moved, w.mouseToView(e.motion.x, e.motion.y), 0);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && w.mouseDown)
        {
            w.mouseDown = false;
            input.touchInView(TouchPhase::Ended, w.mouseToView(e.button.x, e.button.y), 0);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const engine::Size frame = w.drawableSize();
        const engine::Vec2 view{e.tfinger.x * frame.width, e.tfinger.y * frame.height};
        if (e.type == SDL_FINGERDOWN)
        {
            if (w.fingers.find(e.tfinger.fingerId)) break; // a second down without an up
            input.touchInView(TouchPhase::Began, view, w.fingers.begin(e.tfinger.fingerId));
        }
        else if (const auto finger = w.fingers.find(e.tfinger.fingerId))
        {
            const bool up = e.type == SDL_FINGERUP;
            input.touchInView(up ? TouchPhase::Ended : TouchPhase::Moved, view, *finger);
            if (up) w.fingers.end(e.tfinger.fingerId);
        }
        break;
    }
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.keyBack();
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym)
        {
        case SDLK_F11:
            if (!e.key.repeat)
            {
                const bool full = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;
        case SDLK_BACKSPACE:
            input.backspace();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!e.key.repeat) input.enter();
            break;
        default:
            break;
        }
        break;
    case SDL_TEXTINPUT:
        input.text(e.text.text, false);
        break;
    default:
        break;
    }
    return true;
}

// A PNG of the screen at `file`: what the window shows, at the frame size.
bool screenshot(const std::string& file)
{
    if (fs::path(file).filename().empty()) return false;
    const engine::Size frame = engine::director().frameSize();
    return saveScreenshot(file, static_cast<int>(frame.width), static_cast<int>(frame.height));
}
} // namespace

int main(int argc, char** argv)
{
    // --- Everything is checked before anything runs ---
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) return usageError(*parsed.error);
    const Options& o = parsed.options;
    if (o.help)
    {
        std::cout << usageText();
        return 0;
    }

    std::vector<Command> script;
    if (!o.script.empty())
    {
        std::string reason;
        const auto text = readAll(o.script, reason);
        if (!text) return usageError("--script " + o.script + ": " + reason);
        ParsedScript ps = parseScript(*text);
        if (ps.error)
        {
            std::cerr << ps.error->text() << "\n";
            return 2;
        }
        script = std::move(ps.commands);
    }

    for (const std::string& dir : o.assets)
        if (std::error_code ec; !fs::is_directory(dir, ec))
            return usageError("--assets " + dir + ": no such folder");

    const fs::path dataDir = o.data.empty() ? defaultDataDir() : fs::path(o.data);
    if (std::error_code ec; !fs::create_directories(dataDir, ec) && !fs::is_directory(dataDir, ec))
        return usageError("--data " + dataDir.string() + ": cannot make the folder" +
                          (ec ? " (" + ec.message() + ")" : std::string()));

    installAutoplayPlayer();
    if (o.autoplay && !playerFactory())
        return usageError(
            "--autoplay: this program has no built-in player yet (it comes with the surgeries)");

    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();

    Recorder recorder;
    if (!o.record.empty())
    {
        std::string header = "mediplume recording: replay with --script FILE --seed " + std::to_string(seed) +
                             " --frame " + std::to_string(o.frameW) + "x" + std::to_string(o.frameH);
        if (o.ads != "none") header += " --ads " + o.ads;
        std::string error;
        if (!recorder.open(o.record, header, &error)) return usageError("--record: " + error);
    }

    // --- The engine and its services ---
    engine::setLogLevel(o.logLevel);
    if (!o.seed)
        engine::logInfo("seed " + std::to_string(seed) + " (give --seed " + std::to_string(seed) +
                        " to run the same again)");
    engine::sharedRandom().reseed(seed);
    engine::fileUtils().setSearchPaths(assetSearchPaths(o));
    engine::fileUtils().setWritablePath(dataDir.string());
    catchSignals();

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // Ctrl+C and SIGTERM are ours
    Window w;
    if (!o.headless)
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            std::cerr << "mediplume: no window (" << SDL_GetError() << "); try --headless\n";
            return 1;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        w.window = SDL_CreateWindow("Mediplume", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.frameW,
                                    o.frameH, flags | SDL_WINDOW_OPENGL);
        if (w.window)
        {
            std::string error;
            w.renderer = WindowRenderer::create(w.window, &error);
            if (!w.renderer) engine::log(engine::LogLevel::Warning, "the window shows nothing: " + error);
        }
        else
            w.window = SDL_CreateWindow("Mediplume", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.frameW,
                                        o.frameH, flags);
        if (!w.window)
        {
            std::cerr << "mediplume: no window (" << SDL_GetError() << "); try --headless\n";
            SDL_Quit();
            return 1;
        }
        SDL_StartTextInput();
    }

    bool quitAsked = false;
    {
        DesktopServiceOptions so;
        so.headless = o.headless;
        so.answerDialogs = !o.script.empty() || !o.record.empty() || o.monkey > 0 || o.autoplay;
        so.dataDir = dataDir;
        so.ads = o.ads;
        so.resolveAsset = [](const std::string& name) { return engine::fileUtils().fullPathFor(name); };
        engine::Services s = makeDesktopServices(so);
        auto* box = dynamic_cast<SdlMessageBox*>(s.messageBox.get());
        if (box) box->setWindow(w.window);
        DesktopHostHooks hooks;
        hooks.headless = o.headless;
        hooks.ask = [box](const std::string& m, const std::string& t) { return box && box->ask(m, t); };
        hooks.tell = [](const std::string& m, const std::string& t)
        { engine::services().messageBox->show(m, t); };
        hooks.quit = [&quitAsked] { quitAsked = true; };
        hooks.writableFolder = [] { return fs::path(engine::fileUtils().writablePath()); };
        s.host = std::make_unique<DesktopHost>(std::move(hooks));
        engine::installServices(std::move(s));
    }

    engine::Director& director = engine::director();
    director.setFrameSize(w.window
                              ? w.drawableSize()
                              : engine::Size(static_cast<float>(o.frameW), static_cast<float>(o.frameH)));
    installPictureRenderer(w.renderer.get());

    // --- The game ---
    std::unique_ptr<engine::Application> app = game::createApplication();
    InputPort input;
    input.setApplication(app.get());
    if (recorder.isOpen()) input.setRecorder(&recorder);
    app->applicationDidFinishLaunching();

    engine::Random playerRandom(seed ^ 0x706c6179u);
    std::unique_ptr<Player> player;
    int status = 0;
    if (o.autoplay)
    {
        player = playerFactory()(PlayerContext{o.surgeries, input, playerRandom});
        if (!player)
        {
            std::cerr << "mediplume: --autoplay: the player cannot play what was asked\n";
            status = 2;
        }
    }

    Session session(o, seed, std::move(script), input, screenshot, std::move(player));
    auto over = [&] { return gSignalled || quitAsked || session.quitRequested() || director.hasEnded(); };
    auto frame = [&]
    {
        const bool ticks = !director.isPaused();
        director.tick(engine::Director::kFrameStep);
        if (ticks) session.afterFrame();
    };

    if (status != 0)
    {
        // Nothing is run.
    }
    else if (o.headless)
    {
        while (true)
        {
            session.beforeFrame();
            if (over() || session.allDone()) break;
            if (input.inBackground() && session.scriptDone())
            {
                engine::logInfo(
                    "the game was left in the background, where nothing more happens: the run ends");
                break;
            }
            frame();
        }
    }
    else
    {
        const double step = engine::Director::kFrameStep;
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        double behind = 0;
        bool open = true;
        while (open && !over())
        {
            SDL_Event e;
            while (open && SDL_PollEvent(&e))
                open = handleEvent(e, w, input);
            if (!open || over()) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            // A slow frame is caught up with a few fixed steps at most; the rest of the delay is let go.
            behind = std::min(behind + static_cast<double>(now - last) / frequency, 4 * step);
            last = now;
            int steps = 0;
            while (behind >= step && !over())
            {
                session.beforeFrame();
                if (over()) break;
                frame();
                behind -= step;
                ++steps;
            }
            if (steps > 0 && w.renderer && !w.minimised)
                w.renderer->present();
            else
                SDL_Delay(1);
        }
    }

    // --- A clean end: outputs, the store on disk, everything released in order ---
    if (status == 0 && session.finish(recorder.isOpen() ? &recorder : nullptr) > 0) status = 1;
    if (status == 0) status = session.playerStatus();
    engine::services().store->flush();
    director.reset();
    engine::setPictureRenderer({});
    app.reset();
    engine::installServices(engine::Services::recording());
    w.renderer.reset();
    if (w.window)
    {
        SDL_DestroyWindow(w.window);
        SDL_Quit();
    }
    return status;
}
