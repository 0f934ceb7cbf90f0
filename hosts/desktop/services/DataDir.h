#pragma once
// Where the desktop keeps the game's writable files.
#include <filesystem>

namespace desktop
{

// The user's data folder for the game, as the XDG base directory rules place it:
// "$XDG_DATA_HOME/mediplume" when XDG_DATA_HOME is set to an absolute path, else
// "$HOME/.local/share/mediplume" (HOME from the password database when unset). Not created here.
std::filesystem::path defaultDataDir();

} // namespace desktop
