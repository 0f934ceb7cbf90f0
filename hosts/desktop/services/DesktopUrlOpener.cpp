/*
 * Starts one launcher process per address and keeps its process id until the process has been
 * reaped, so finished launchers do not pile up as zombies.
 */
#include "hosts/desktop/services/DesktopUrlOpener.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace desktop
{

DesktopUrlOpener::DesktopUrlOpener(std::string launcher) : launcher_(std::move(launcher)) {}

DesktopUrlOpener::~DesktopUrlOpener()
{
    collectFinished();
}

bool DesktopUrlOpener::openWebAddress(const std::string& url)
{
    record_.record(url);
    collectFinished();
    // The argument array takes mutable char pointers, so both strings are copied rather than cast
    // from const.
    std::string program = launcher_, address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, launcher_.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
    if (rc != 0)
    {
        engine::log(engine::LogLevel::Warning,
                    "could not start " + launcher_ + " to open " + url + ": " + std::strerror(rc));
        return false;
    }
    running_.push_back(pid);
    return true;
}

void DesktopUrlOpener::collectFinished()
{
    std::erase_if(running_,
                  [](pid_t pid)
                  {
                      int status = 0;
                      const pid_t r = ::waitpid(pid, &status, WNOHANG);
                      // With WNOHANG a result of 0 means still running, so the id stays. ECHILD
                      // means there is no such child left to wait for.
                      return r == pid || (r < 0 && errno == ECHILD);
                  });
}

void DesktopUrlOpener::waitForLaunchers()
{
    for (pid_t pid : running_)
    {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
    running_.clear();
}

} // namespace desktop
