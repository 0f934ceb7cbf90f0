#pragma once
// The game's window: an SDL window drawn through the GLES2 renderer, whose real size is the frame,
// and whose mouse, touch and key events become the game's input.
#include "engine/core/Geometry.h"
#include "hosts/desktop/Rendering.h"
#include "hosts/desktop/cli/Input.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace desktop
{

// SDL finger ids are large and arbitrary; the game sees each finger on the screen as a small number.
// The mouse is finger 0, so touches start at 1.
class FingerNumbers
{
public:
    int begin(SDL_FingerID id);
    std::optional<int> find(SDL_FingerID id) const;
    void end(SDL_FingerID id) { fingers_.erase(id); }

private:
    bool taken(int n) const;
    std::map<SDL_FingerID, int> fingers_;
};

class GameWindow
{
public:
    // Opens a window of w × h pixels with SDL's video; null, with `error` saying why, where there is
    // no display. Without GLES2 the window opens and stays black (the game still runs).
    static std::unique_ptr<GameWindow> open(int w, int h, std::string* error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    // Null when the window has no GLES2.
    WindowRenderer* renderer() const { return renderer_.get(); }
    // The window's real size in pixels: the frame the director draws and maps touches into. It
    // follows every change of the window (resize, fullscreen, one that no window manager carried out).
    engine::Size frameSize() const { return pixels_; }

    // Takes the window's pending events into the game. False once the window was closed.
    bool pumpEvents(InputPort& input);
    // Shows the frame the director has now (not while minimised).
    void present();

private:
    GameWindow() = default;
    // One event into the game; false when the window is closed.
    bool handle(const SDL_Event& e, InputPort& input);
    void handleWindowEvent(const SDL_WindowEvent& e, InputPort& input);
    void handleKeyDown(const SDL_KeyboardEvent& e, InputPort& input);
    void handleFinger(const SDL_TouchFingerEvent& e, InputPort& input);
    void toggleFullscreen();
    // Reads the window's real size again; the director's frame follows it.
    void measure();
    // Mouse positions come in window units; the view is in frame pixels.
    engine::Vec2 mouseToView(int x, int y) const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowRenderer> renderer_;
    engine::Size units_{1, 1}, pixels_{1, 1}; // the window's real size in window units and in pixels
    bool minimised_ = false;
    bool mouseDown_ = false;
    FingerNumbers fingers_;
};

} // namespace desktop
