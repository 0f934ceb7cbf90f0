/*
 * Runs the game in an SDL window and turns the window's events into calls on an InputPort. open
 * makes the window, with an OpenGL ES 2 renderer if it can; after that pumpEvents drains the event
 * queue and present shows the frame. measure keeps the window's size in units and in pixels and
 * passes the pixels to the director; the mouse and finger handlers use those sizes to place
 * touches in the view. The mouse is touch 0, and fingers get small numbers from 1 up.
 */
#include "hosts/desktop/GameWindow.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "hosts/desktop/X11Window.h"

#include <algorithm>

namespace desktop
{

// Takes the lowest free number, so numbers stay small while SDL's ids can be anything: with 1 and
// 3 taken, the loop stops at 2. The caller checks first that the id has no number yet, as a second
// one would replace it.
int FingerNumbers::begin(SDL_FingerID id)
{
    int n = 1;
    while (taken(n))
        ++n;
    fingers_[id] = n;
    return n;
}

std::optional<int> FingerNumbers::find(SDL_FingerID id) const
{
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return std::nullopt;
    return it->second;
}

// The map is keyed by SDL's id, so finding a number means looking through the values.
bool FingerNumbers::taken(int n) const
{
    for (const auto& [sdl, small] : fingers_)
        if (small == n) return true;
    return false;
}

std::unique_ptr<GameWindow> GameWindow::open(int w, int h, std::string* error)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and its context, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    std::unique_ptr<GameWindow> out(new GameWindow());
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    out->window_ = SDL_CreateWindow("Mediplume", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    flags | SDL_WINDOW_OPENGL);
    if (out->window_)
    {
        // A missing renderer is not fatal: the window stays open and handles input, and present
        // does nothing.
        std::string why;
        out->renderer_ = WindowRenderer::create(out->window_, &why);
        if (!out->renderer_) engine::log(engine::LogLevel::Warning, "the window shows nothing: " + why);
    }
    else
        out->window_ =
            SDL_CreateWindow("Mediplume", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!out->window_)
    {
        // Read before SDL_Quit, which may clear the message.
        if (error) *error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    x11::watchServerEvents();
    SDL_StartTextInput();
    // Gives the input conversions and the director their sizes before the first event is handled.
    out->measure();
    return out;
}

GameWindow::~GameWindow()
{
    // The renderer was made on the window, so it goes first, and SDL itself last.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Window units and drawable pixels differ on high-density screens. Without a renderer there is no
// GL drawable to ask, so a unit counts as a pixel. A size from x11::realSize overrides both.
void GameWindow::measure()
{
    int uw = 0, uh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &uw, &uh);
    if (renderer_)
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
    else
        pw = uw, ph = uh;
    if (const auto real = x11::realSize(window_))
    {
        // On X window units are pixels.
        uw = pw = real->width;
        uh = ph = real->height;
    }
    // At least 1 each way, so mouseToView never divides by zero.
    units_ = {static_cast<float>(std::max(uw, 1)), static_cast<float>(std::max(uh, 1))};
    pixels_ = {static_cast<float>(std::max(pw, 1)), static_cast<float>(std::max(ph, 1))};
    engine::director().setFrameSize(pixels_);
}

// SDL gives mouse positions in window units. In a window 800 units and 1600 pixels wide, x = 100
// becomes 200.
engine::Vec2 GameWindow::mouseToView(int x, int y) const
{
    return {static_cast<float>(x) * pixels_.width / units_.width,
            static_cast<float>(y) * pixels_.height / units_.height};
}

void GameWindow::toggleFullscreen()
{
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Measured at once, so events still in the queue are not converted with the old size.
    measure();
}

// False means the window was asked to close; events queued behind the quit are left unread.
bool GameWindow::pumpEvents(InputPort& input)
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!handle(e, input)) return false;
    return true;
}

void GameWindow::present()
{
    if (renderer_ && !minimised_) renderer_->present();
}

bool GameWindow::handle(const SDL_Event& e, InputPort& input)
{
    using engine::TouchPhase;
    // Tested before the switch, so the new size is taken as soon as the X server reports it.
    if (x11::isConfigureEvent(e))
    {
        measure();
        return true;
    }
    switch (e.type)
    {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        handleWindowEvent(e.window, input);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also sends touches as mouse events marked SDL_TOUCH_MOUSEID. They are skipped here
        // because handleFinger reports them already. mouseDown_ pairs each Began with one Ended
        // and lets motion through only while the button is held.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown_)
        {
            mouseDown_ = true;
            input.touchInView(TouchPhase::Began, mouseToView(e.button.x, e.button.y), 0);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
            input.touchInView(TouchPhase::Moved, mouseToView(e.motion.x, e.motion.y), 0);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_)
        {
            mouseDown_ = false;
            input.touchInView(TouchPhase::Ended, mouseToView(e.button.x, e.button.y), 0);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(e.tfinger, input);
        break;
    case SDL_KEYUP:
        // Acts on release, so holding the key down, which repeats SDL_KEYDOWN, still gives one
        // back press.
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.keyBack();
        break;
    case SDL_KEYDOWN:
        handleKeyDown(e.key, input);
        break;
    case SDL_TEXTINPUT:
        input.text(e.text.text, false);
        break;
    default:
        break;
    }
    return true;
}

void GameWindow::handleWindowEvent(const SDL_WindowEvent& e, InputPort& input)
{
    // Whatever changed, the frame follows the window's real size.
    measure();
    switch (e.event)
    {
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        input.background();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        // These events also come without a minimise before them, as when the window is first
        // shown, so foreground is sent only to answer an earlier background.
        if (minimised_)
        {
            minimised_ = false;
            input.foreground();
        }
        break;
    default:
        break;
    }
}

void GameWindow::handleKeyDown(const SDL_KeyboardEvent& e, InputPort& input)
{
    switch (e.keysym.sym)
    {
    case SDLK_F11:
        // Key repeat is ignored here and for Enter, or a held F11 would keep flipping the mode.
        // Backspace does repeat, so holding it goes on deleting.
        if (!e.repeat) toggleFullscreen();
        break;
    case SDLK_BACKSPACE:
        input.backspace();
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (!e.repeat) input.enter();
        break;
    default:
        break;
    }
}

void GameWindow::handleFinger(const SDL_TouchFingerEvent& e, InputPort& input)
{
    using engine::TouchPhase;
    // SDL gives finger positions as fractions of the window: 0.5 across 1080 pixels is 540.
    const engine::Vec2 view{e.x * pixels_.width, e.y * pixels_.height};
    if (e.type == SDL_FINGERDOWN)
    {
        if (fingers_.find(e.fingerId)) return; // a second down without an up
        input.touchInView(TouchPhase::Began, view, fingers_.begin(e.fingerId));
    }
    else if (const auto finger = fingers_.find(e.fingerId))
    {
        const bool up = e.type == SDL_FINGERUP;
        input.touchInView(up ? TouchPhase::Ended : TouchPhase::Moved, view, *finger);
        // Freed after Ended is sent, so the next finger down can take the number.
        if (up) fingers_.end(e.fingerId);
    }
}

} // namespace desktop
