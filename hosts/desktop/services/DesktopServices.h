#pragma once
// The desktop's full set of services, ready to install.
#include "engine/platform/Services.h"

#include <filesystem>
#include <functional>
#include <string>

namespace desktop
{

struct DesktopServiceOptions
{
    // No audio device, no dialogs and no browser: everything is recorded only.
    bool headless = false;
    // Dialogs are recorded and answered no, also with a window: a run driven by a script, a
    // recording, the monkey or the player never waits on one.
    bool answerDialogs = false;
    // The writable folder of the store; empty for defaultDataDir().
    std::filesystem::path dataDir;
    // "simulated" for the simulated ad service; anything else is "none".
    std::string ads = "none";
    // Maps an asset name to the path the audio loads; empty for the name itself.
    std::function<std::string(const std::string&)> resolveAsset;
};

// SDL audio (recording only when headless), the file store in the data folder, xdg-open for web
// addresses (recording only when headless), SDL dialogs (recorded only when headless or answered),
// the recording host and review, and the chosen ad service. Install with engine::installServices();
// the clock is the director's business.
engine::Services makeDesktopServices(const DesktopServiceOptions& options);

} // namespace desktop
