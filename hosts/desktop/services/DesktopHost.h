#pragma once
// The desktop's answers to the game's static host calls: the exit prompt, and saving or sharing the
// screenshot the game wrote into its writable folder.
#include "engine/platform/Host.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace desktop
{

struct DesktopHostHooks
{
    // Asks a yes/no question; true for yes. Empty: always no.
    std::function<bool(const std::string& message, const std::string& title)> ask;
    // Tells the player something (where a picture went).
    std::function<void(const std::string& message, const std::string& title)> tell;
    // The exit prompt was answered yes.
    std::function<void()> quit;
    // The writable folder the game's pictures are in.
    std::function<std::filesystem::path()> writableFolder;
    // Where saved pictures go; empty for picturesFolder().
    std::function<std::filesystem::path()> picturesFolder;
    // Headless: the exit prompt is answered no (by `ask`) and pictures stay where they are.
    bool headless = false;
};

// Records every call like RecordingHost (the dump's host_calls) and answers these methods, on any
// class path:
//   "popup1" "()V": asks whether to quit; quits on yes.
//   "SaveImageAndroidJNI" / "ShareImageAndroidJNI" "(Ljava/lang/String;)V": copies the named picture
//   from the writable folder into the user's pictures folder under a name with the date and time,
//   and says where. The name must be a plain file name in that folder: one with "/" or ".." is
//   refused with a log line, so a call can never read or write elsewhere.
// Any other method or signature is not found (the call is skipped).
class DesktopHost : public engine::Host
{
public:
    explicit DesktopHost(DesktopHostHooks hooks) : hooks_(std::move(hooks)) {}

    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                    const std::optional<std::string>& arg = std::nullopt) override;
    nlohmann::json toJson() const override { return record_.toJson(); }

    // A name the image calls accept: not empty, no "/", no "..", no NUL.
    static bool isPlainFileName(const std::string& name);
    // Copies `picture` into `folder` (made if missing) as "Mediplume-YYYYMMDD-HHMMSS.png" (with
    // "-2", "-3" … when taken). Returns the new file, or nullopt with `error` set.
    static std::optional<std::filesystem::path> savePicture(const std::filesystem::path& picture,
                                                            const std::filesystem::path& folder,
                                                            std::string* error);

private:
    void saveImage(const std::string& method, const std::optional<std::string>& arg);

    DesktopHostHooks hooks_;
    engine::RecordingHost record_;
};

// The user's pictures folder: what `xdg-user-dir PICTURES` names, else "$HOME/Pictures".
std::filesystem::path picturesFolder();

} // namespace desktop
