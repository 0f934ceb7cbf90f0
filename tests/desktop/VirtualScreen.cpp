/*
 * Starts a private Xvfb server and learns its display number through a pipe, which the server
 * writes to once it has chosen one. The number gives both the DISPLAY value for the game and the
 * socket path by which readiness is judged. Failure throws nothing: a caller has to ask ready()
 * before using the display, and the destructor stops and reaps whatever was started.
 */
#include "VirtualScreen.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace desktop_test
{
namespace fs = std::filesystem;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    // Empty PATH entries are skipped, and an unset PATH counts as an empty one.
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

VirtualScreen::VirtualScreen(const std::string& fontFolder)
{
    // The server picks a free display itself and says which: tests running at the same time
    // never share one.
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::vector<std::string> args = {"Xvfb",
                                     "-displayfd",
                                     std::to_string(fds[1]),
                                     "-screen",
                                     "0",
                                     "1024x768x24",
                                     "-nolisten",
                                     "tcp",
                                     "-fp",
                                     fontFolder.empty() ? "built-ins" : "built-ins," + fontFolder};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child drops the read end but inherits the write end, whose number was passed as
    // -displayfd.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    // Reads up to the newline, waiting at most 10 s for each byte. The parent's own write end is
    // closed by now, so a server that dies early gives end of file here, not the full wait.
    while (pid_ && ::poll(&ready, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    // The number 5 gives display ":5" and socket "/tmp/.X11-unix/X5".
    display_ = ":" + number;
    socket_ = "/tmp/.X11-unix/X" + number;
}

VirtualScreen::~VirtualScreen()
{
    if (pid_)
    {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool VirtualScreen::ready() const
{
    // A started process may not be listening yet, so the socket file must exist too. After a
    // failed start socket_ is empty and this is false.
    return pid_ && fs::exists(socket_);
}

// How the game runs on the virtual screen.
RunOptions gameOn(const VirtualScreen& screen)
{
    RunOptions game;
    game.env = {"DISPLAY=" + screen.display(), "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                // Mesa and Xlib keep allocations to the end of the process that are not ours.
                "ASAN_OPTIONS=detect_leaks=0"};
    game.limit = std::chrono::seconds(90);
    return game;
}

} // namespace desktop_test
