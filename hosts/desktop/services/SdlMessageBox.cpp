#include "hosts/desktop/services/SdlMessageBox.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace desktop
{

void SdlMessageBox::show(const std::string& message, const std::string& title)
{
    record_.show(message, title);
    if (!showDialogs_) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_) != 0)
        engine::log(engine::LogLevel::Warning,
                    "could not show the message \"" + message + "\" (" + SDL_GetError() + ")");
}

} // namespace desktop
