/*
 * Answers the game's calls to Java methods on the desktop: a quit question, and pictures to save
 * or share. callStatic() records each call and then picks a handler by method name and signature.
 * For a picture, the name is checked, the file is found in the writable folder and copied under a
 * name made from the time into the user's pictures folder. What the user sees and where files lie
 * comes through hooks, which may be unset.
 */
#include "hosts/desktop/services/DesktopHost.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktop
{
namespace
{
constexpr const char* kTitle = "Mediplume";

// A relative HOME is passed over for the password database, since picturesFolder() compares the
// result with an absolute path.
std::filesystem::path homeFolder()
{
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') return env;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return ".";
}

// What `xdg-user-dir PICTURES` prints, without its newline; empty when it cannot be run.
std::string askXdgUserDir()
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output goes into the pipe; both of its original pipe ends are then closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // argv takes pointers to writable characters, so the words are held in strings rather than
    // passed as literals.
    std::string program = "xdg-user-dir", which = "PICTURES";
    char* argv[] = {program.data(), which.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (rc == 0)
    {
        char buffer[512];
        ssize_t n = 0;
        // Reading ends once every write end is closed: ours just above, the child's when it exits.
        // Output past the limit is read but dropped, so that the child does not block on a full
        // pipe.
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0 && out.size() < 4096) out.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        // Collects the child so that no zombie stays, trying again when a signal interrupts the
        // wait.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    ::close(fds[0]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}
} // namespace

std::filesystem::path picturesFolder()
{
    const std::filesystem::path home = homeFolder();
    // xdg-user-dir answers the home folder itself when no pictures folder is configured.
    const std::string named = askXdgUserDir();
    if (!named.empty() && named[0] == '/' && std::filesystem::path(named) != home) return named;
    return home / "Pictures";
}

// Refuses ".." anywhere, so "a..b.png" fails too. A NUL is refused because system calls would end
// the path there.
bool DesktopHost::isPlainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::filesystem::path> DesktopHost::savePicture(const std::filesystem::path& picture,
                                                              const std::filesystem::path& folder,
                                                              std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(picture, ec))
    {
        if (error) *error = picture.string() + " does not exist";
        return std::nullopt;
    }
    // An existing folder is no error, and a failure here shows up in the copy below.
    std::filesystem::create_directories(folder, ec);
    // The wall clock only names the file; nothing in the game depends on it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Pictures saved within the same second get "-2", "-3" and so on up to "-999"; the first has
    // no suffix.
    for (int n = 1; n < 1000; ++n)
    {
        const std::string name =
            std::string("Mediplume-") + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".png";
        const std::filesystem::path target = folder / name;
        if (std::filesystem::exists(target, ec)) continue;
        // With no copy options an existing target is an error, so a file that appeared since the
        // check is not overwritten.
        if (std::filesystem::copy_file(picture, target, std::filesystem::copy_options::none, ec))
            return target;
        if (error) *error = "cannot write " + target.string() + ": " + ec.message();
        return std::nullopt;
    }
    if (error) *error = "no free file name in " + folder.string();
    return std::nullopt;
}

// True means that the call is one this host handles, even when the player declines to quit or the
// picture could not be saved.
bool DesktopHost::callStatic(const std::string& classPath, const std::string& method,
                             const std::string& signature, const std::optional<std::string>& arg)
{
    record_.callStatic(classPath, method, signature, arg);
    if (method == "popup1" && signature == "()V")
    {
        if (hooks_.ask && hooks_.ask("Do you want to quit the game?", kTitle) && hooks_.quit) hooks_.quit();
        return true;
    }
    if ((method == "SaveImageAndroidJNI" || method == "ShareImageAndroidJNI") &&
        signature == "(Ljava/lang/String;)V")
    {
        saveImage(method, arg);
        return true;
    }
    return false;
}

// The name is checked before it is joined to the folder, because an absolute name would replace
// the folder altogether. A call without an argument counts as an empty name and is refused.
void DesktopHost::saveImage(const std::string& method, const std::optional<std::string>& arg)
{
    const std::string name = arg.value_or("");
    if (!isPlainFileName(name))
    {
        engine::log(engine::LogLevel::Warning, method + ": refused \"" + name.substr(0, 80) +
                                                   "\": only a plain file name in the writable folder");
        return;
    }
    const std::filesystem::path from =
        (hooks_.writableFolder ? hooks_.writableFolder() : std::filesystem::path(".")) / name;
    // Without a window the picture is neither copied nor announced; the name has still been
    // checked.
    if (hooks_.headless)
    {
        engine::logInfo(method + ": headless, " + from.string() + " is left where it is");
        return;
    }
    std::string error;
    const std::filesystem::path folder = hooks_.picturesFolder ? hooks_.picturesFolder() : picturesFolder();
    const auto saved = savePicture(from, folder, &error);
    if (!saved)
    {
        engine::log(engine::LogLevel::Warning, method + ": " + error);
        if (hooks_.tell) hooks_.tell("The picture could not be saved: " + error, kTitle);
        return;
    }
    engine::logInfo(method + ": saved " + saved->string());
    if (hooks_.tell)
        hooks_.tell(method == "ShareImageAndroidJNI" ? "The picture is saved to share at " + saved->string()
                                                     : "The picture is saved at " + saved->string(),
                    kTitle);
}

} // namespace desktop
