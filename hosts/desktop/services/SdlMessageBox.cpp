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

bool SdlMessageBox::ask(const std::string& message, const std::string& title)
{
    record_.show(message, title);
    if (!showDialogs_) return false;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, window_, title.c_str(), message.c_str(),
                                    SDL_arraysize(buttons),     buttons, nullptr};
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0)
    {
        engine::log(engine::LogLevel::Warning,
                    "could not ask \"" + message + "\" (" + SDL_GetError() + "): taken as no");
        return false;
    }
    return answer == 1;
}

} // namespace desktop
