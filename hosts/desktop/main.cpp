// The desktop program: the game in a window, or driven headless from the command line.
#include "engine/core/Director.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/media/RenderTexture.h"
#include "engine/platform/Services.h"
#include "engine/render/SceneDrawer.h"
#include "game/app/Entry.h"
#include "hosts/desktop/GameWindow.h"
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
#ifdef MEDIPLUME_RECORDING
#include "hosts/desktop/record/Footage.h"
#endif

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using namespace desktop;

volatile std::sig_atomic_t gSignalled = 0;

// Sets the flag the frame loop ends the run on, and closes a dialog that would keep the loop from
// seeing it.
extern "C" void onSignal(int)
{
    gSignalled = 1;
    SdlMessageBox::closeForSignal();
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

// What a run reads from its inputs before anything runs.
struct RunInputs
{
    std::vector<Command> script;
    fs::path dataDir;
};

// Reads the script and checks the folders and the player; an exit status when the run must not go
// ahead (said on standard error).
std::optional<int> checkInputs(const Options& o, RunInputs& in)
{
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
        in.script = std::move(ps.commands);
    }

    for (const std::string& dir : o.assets)
        if (std::error_code ec; !fs::is_directory(dir, ec))
            return usageError("--assets " + dir + ": no such folder");

    in.dataDir = o.data.empty() ? defaultDataDir() : fs::path(o.data);
    if (std::error_code ec; !fs::create_directories(in.dataDir, ec) && !fs::is_directory(in.dataDir, ec))
        return usageError("--data " + in.dataDir.string() + ": cannot make the folder" +
                          (ec ? " (" + ec.message() + ")" : std::string()));

#ifndef MEDIPLUME_RECORDING
    if (!o.video.empty() || !o.contactSheet.empty())
        return usageError(std::string(o.video.empty() ? "--contact-sheet" : "--video") +
                          ": this program was built without FFmpeg's libraries, which it needs for that");
#endif

    installAutoplayPlayer();
    if (o.autoplay && !playerFactory())
        return usageError(
            "--autoplay: this program has no built-in player yet (it comes with the surgeries)");
    return std::nullopt;
}

// Opens the recording when one is asked for; false (said on standard error) when it cannot be.
bool openRecording(const Options& o, std::uint32_t seed, Recorder& recorder)
{
    if (o.record.empty()) return true;
    std::string header = "mediplume recording: replay with --script FILE --seed " + std::to_string(seed) +
                         " --frame " + std::to_string(o.frameW) + "x" + std::to_string(o.frameH);
    if (o.ads != "none") header += " --ads " + o.ads;
    std::string error;
    if (recorder.open(o.record, header, &error)) return true;
    usageError("--record: " + error);
    return false;
}

void startEngine(const Options& o, std::uint32_t seed, const fs::path& dataDir)
{
    engine::setLogLevel(o.logLevel);
    if (!o.seed)
        engine::logInfo("seed " + std::to_string(seed) + " (give --seed " + std::to_string(seed) +
                        " to run the same again)");
    engine::sharedRandom().reseed(seed);
    engine::fileUtils().setSearchPaths(assetSearchPaths(o));
    engine::fileUtils().setWritablePath(dataDir.string());
    catchSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // Ctrl+C and SIGTERM are ours
}

// The run's video and contact sheet, in a program built with them; nothing otherwise.
class RunFootage
{
public:
    // The game's sound, mixed for the video, in front of the run's audio service.
    std::unique_ptr<engine::Audio> listen(const Options& o, std::unique_ptr<engine::Audio> audio,
                                          const std::function<std::string(const std::string&)>& resolve)
    {
#ifdef MEDIPLUME_RECORDING
        if (o.video.empty()) return audio;
        auto mix = std::make_unique<record::SoundMix>(std::move(audio), resolve);
        sound_ = mix.get();
        return mix;
#else
        (void)o;
        (void)resolve;
        return audio;
#endif
    }

    // Starts recording at the frame size of now (a window resized later keeps its video's size).
    void start(const Options& o, const Session& session)
    {
#ifdef MEDIPLUME_RECORDING
        if (o.video.empty() && o.contactSheet.empty()) return;
        const engine::Size frame = engine::director().frameSize();
        const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
        record::FootageOptions fo{
            o.video, o.contactSheet, w, h, o.headless && ::isatty(STDERR_FILENO) == 1, session.plannedEnd()};
        footage_ = std::make_unique<record::Footage>(
            std::move(fo), [w, h] { return screenPicture(w, h); }, sound_);
#else
        (void)o;
        (void)session;
#endif
    }

    void afterFrame()
    {
#ifdef MEDIPLUME_RECORDING
        if (footage_) footage_->afterFrame();
#endif
    }

    // Other lines are about to be written where the progress line is.
    void endProgressLine()
    {
#ifdef MEDIPLUME_RECORDING
        if (footage_) footage_->endProgressLine();
#endif
    }

    // How many of the outputs could not be made.
    int finish()
    {
#ifdef MEDIPLUME_RECORDING
        return footage_ ? footage_->finish() : 0;
#else
        return 0;
#endif
    }

private:
#ifdef MEDIPLUME_RECORDING
    record::SoundMix* sound_ = nullptr;
    std::unique_ptr<record::Footage> footage_;
#endif
};

// The desktop's services, with the host's answers to the game's calls; `quitAsked` is set when the
// exit prompt is answered yes.
void installDesktopServices(const Options& o, const fs::path& dataDir, SDL_Window* window, bool& quitAsked,
                            RunFootage& footage)
{
    DesktopServiceOptions so;
    so.headless = o.headless;
    so.answerDialogs = !o.script.empty() || !o.record.empty() || o.monkey > 0 || o.autoplay;
    so.dataDir = dataDir;
    so.ads = o.ads;
    so.resolveAsset = [](const std::string& name) { return engine::fileUtils().fullPathFor(name); };
    engine::Services s = makeDesktopServices(so);
    s.audio = footage.listen(o, std::move(s.audio), so.resolveAsset);
    auto* box = dynamic_cast<SdlMessageBox*>(s.messageBox.get());
    if (box) box->setWindow(window);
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

// A PNG of the screen at `file`: what the window shows, at the frame size.
bool screenshot(const std::string& file)
{
    if (fs::path(file).filename().empty()) return false;
    const engine::Size frame = engine::director().frameSize();
    return saveScreenshot(file, static_cast<int>(frame.width), static_cast<int>(frame.height));
}

// How a loop drives the run: whether it is over, and one frame of the game.
struct Loop
{
    std::function<bool()> over;
    std::function<void()> frame;
};

// When the program started: as early as this file's globals are made, before main.
const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();

// Says once, in the log, how long the program took to its first frame (the start-up time).
void firstFrame(const char* how)
{
    static bool said = false;
    if (said) return;
    said = true;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProgramStart).count();
    char text[96];
    std::snprintf(text, sizeof text, "start-up: first frame %s %.0f ms after the program started", how, ms);
    engine::logInfo(text);
}

// Fixed steps as fast as the machine allows, until the run is over or nothing more can happen.
void runHeadless(Session& session, const InputPort& input, const Loop& loop)
{
    while (true)
    {
        session.beforeFrame();
        if (loop.over() || session.allDone()) return;
        if (input.inBackground() && session.scriptDone())
        {
            engine::logInfo("the game was left in the background, where nothing more happens: the run ends");
            return;
        }
        loop.frame();
        firstFrame("stepped");
    }
}

// Fixed steps paced by the clock, the window's events between them, until the window is closed or
// the run is over.
void runWindow(GameWindow& window, Session& session, InputPort& input, const Loop& loop)
{
    const double step = engine::Director::kFrameStep;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double behind = step; // the first frame is stepped and shown at once: start-up ends there
    while (!loop.over())
    {
        if (!window.pumpEvents(input) || loop.over()) return;
        const Uint64 now = SDL_GetPerformanceCounter();
        // A slow frame is caught up with a few fixed steps at most; the rest of the delay is let go.
        behind = std::min(behind + static_cast<double>(now - last) / frequency, 4 * step);
        last = now;
        int steps = 0;
        while (behind >= step && !loop.over())
        {
            session.beforeFrame();
            if (loop.over()) break;
            loop.frame();
            behind -= step;
            ++steps;
        }
        if (steps > 0)
        {
            window.present();
            firstFrame("shown");
        }
        else
            SDL_Delay(1);
    }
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
    RunInputs in;
    if (const auto status = checkInputs(o, in)) return *status;
    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    Recorder recorder;
    if (!openRecording(o, seed, recorder)) return 2;

    // --- The engine, the player, the window and the services ---
    startEngine(o, seed, in.dataDir);
    InputPort input;
    if (recorder.isOpen()) input.setRecorder(&recorder);
    engine::Random playerRandom(seed ^ 0x706c6179u);
    std::unique_ptr<Player> player;
    if (o.autoplay)
    {
        player = playerFactory()(PlayerContext{o.surgeries, input, playerRandom});
        if (!player) return usageError("--autoplay: the player cannot play what was asked");
    }
    std::unique_ptr<GameWindow> window;
    if (!o.headless)
    {
        std::string error;
        window = GameWindow::open(o.frameW, o.frameH, &error);
        if (!window)
        {
            std::cerr << "mediplume: no window (" << error << "); try --headless\n";
            return 1;
        }
    }
    bool quitAsked = false;
    RunFootage footage;
    installDesktopServices(o, in.dataDir, window ? window->sdlWindow() : nullptr, quitAsked, footage);
    engine::Director& director = engine::director();
    director.setFrameSize(window ? window->frameSize()
                                 : engine::Size(static_cast<float>(o.frameW), static_cast<float>(o.frameH)));
    installPictureRenderer(window ? window->renderer() : nullptr);

    // --- The game ---
    std::unique_ptr<engine::Application> app = game::createApplication();
    input.setApplication(app.get());
    app->applicationDidFinishLaunching();
    Session session(o, seed, std::move(in.script), input, screenshot, std::move(player));
    session.setContextLoser(
        [&window]
        {
            engine::ContextLoss loss = engine::ContextLoss::NothingToLose;
            if (window && window->renderer())
                loss = window->renderer()->loseContext() ? engine::ContextLoss::CarriedOn
                                                         : engine::ContextLoss::NoNewContext;
            else // headless, the context is the one pictures are drawn in
                loss = engine::loseHeadlessPictureContext();
            if (loss == engine::ContextLoss::NothingToLose)
                engine::logInfo("--lose-context-at: no picture has been drawn yet, so no context is lost");
            if (loss == engine::ContextLoss::CarriedOn)
                engine::logInfo("--lose-context-at: the GL context was lost and made again");
            return loss != engine::ContextLoss::NoNewContext;
        });
    footage.start(o, session);
    session.setReportSink(
        [&footage](const std::string& report)
        {
            footage.endProgressLine();
            std::cerr << report;
        });
    const Loop loop{[&] { return gSignalled || quitAsked || session.quitRequested() || director.hasEnded(); },
                    [&]
                    {
                        const bool ticks = !director.isPaused();
                        director.tick(engine::Director::kFrameStep);
                        if (!ticks) return;
                        session.afterFrame();
                        footage.afterFrame();
                    }};
    if (window)
        runWindow(*window, session, input, loop);
    else
        runHeadless(session, input, loop);

    // --- A clean end: outputs, the store on disk, everything released in order ---
    const int failed = session.finish(recorder.isOpen() ? &recorder : nullptr) + footage.finish();
    int status = failed > 0 ? 1 : session.playerStatus();
    engine::services().store->flush();
    director.reset();
    engine::setPictureRenderer({});
    input.setApplication(nullptr);
    app.reset();
    engine::installServices(engine::Services::recording());
    window.reset();
    return status;
}
