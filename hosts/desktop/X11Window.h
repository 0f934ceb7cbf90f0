#pragma once
// What the X server says about the game's window, where SDL runs it on X. Kept apart: Xlib's
// headers define names (None, Status, Window…) that clash with ordinary code.
#include <optional>

struct SDL_Window;
union SDL_Event;

namespace desktop::x11
{

struct PixelSize
{
    int width = 0, height = 0;
};

// The window's size as the X server has it; nullopt when the window is not on X. SDL reports the
// size it asked for, which a fullscreen switch with no window manager to carry it out never gets.
std::optional<PixelSize> realSize(SDL_Window* window);

// Asks SDL to hand over the X server's own events, so that every real change of size is seen (SDL
// drops a resize to the size it already assumed).
void watchServerEvents();

// Whether `event` is the X server saying that a window's size or place changed.
bool isConfigureEvent(const SDL_Event& event);

} // namespace desktop::x11
