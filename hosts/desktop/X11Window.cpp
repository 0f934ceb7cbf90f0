/*
 * Asks the X server for the window's real size and recognises its configure events, using the
 * native handles SDL gives out. Built without SDL's X11 driver, the queries answer nullopt and
 * false.
 */
#include "hosts/desktop/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace desktop::x11
{

std::optional<PixelSize> realSize(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller has, so it must be set
    // before SDL_GetWindowWMInfo.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return std::nullopt;
    return PixelSize{attributes.width, attributes.height};
#else
    (void)window;
    return std::nullopt;
#endif
}

void watchServerEvents()
{
    // SDL leaves these events off by default; without this call isConfigureEvent finds none in the
    // queue.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool isConfigureEvent(const SDL_Event& event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    return event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
           event.syswm.msg->msg.x11.event.type == ConfigureNotify;
#else
    (void)event;
    return false;
#endif
}

} // namespace desktop::x11
