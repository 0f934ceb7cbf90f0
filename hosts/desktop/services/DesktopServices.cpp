/*
 * Starts from the engine's recording set and swaps in the desktop's own services as the options
 * ask, so whatever is not replaced still records.
 */
#include "hosts/desktop/services/DesktopServices.h"

#include "engine/platform/FileStore.h"
#include "engine/platform/SimulatedAds.h"
#include "hosts/desktop/services/DataDir.h"
#include "hosts/desktop/services/DesktopUrlOpener.h"
#include "hosts/desktop/services/SdlAudio.h"
#include "hosts/desktop/services/SdlMessageBox.h"

namespace desktop
{

engine::Services makeDesktopServices(const DesktopServiceOptions& options)
{
    engine::Services s = engine::Services::recording();
    if (options.headless)
        s.audio = std::make_unique<engine::RecordingAudio>(options.resolveAsset);
    else
    {
        s.audio = std::make_unique<SdlAudio>(options.resolveAsset);
        s.urlOpener = std::make_unique<DesktopUrlOpener>();
    }
    // Either option alone keeps dialogs shut: with a window and answerDialogs set, sound and the
    // browser are real but a question is still answered no.
    s.messageBox = std::make_unique<SdlMessageBox>(!options.headless && !options.answerDialogs);
    s.store =
        std::make_unique<engine::FileStore>(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    if (options.ads == "simulated") s.ads = std::make_unique<engine::SimulatedAds>();
    return s;
}

} // namespace desktop
