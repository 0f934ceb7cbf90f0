#include "hosts/desktop/services/DataDir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace desktop
{

std::filesystem::path defaultDataDir()
{
    // A relative XDG_DATA_HOME is invalid by the rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "mediplume";
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0')
        home = env;
    else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        home = user->pw_dir;
    else
        home = ".";
    return home / ".local" / "share" / "mediplume";
}

} // namespace desktop
