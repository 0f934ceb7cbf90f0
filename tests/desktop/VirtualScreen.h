#pragma once
// A virtual X server for tests of the windowed program, and how the program runs on it.
#include "Program.h"

#include <string>
#include <sys/types.h>

namespace desktop_test
{

// Whether `program` is an executable on the PATH.
bool onPath(const std::string& program);

// An Xvfb server on a free display, with the given font folder (none: the server's built-in fonts
// only, as on a machine without X fonts), killed with the object.
class VirtualScreen
{
public:
    explicit VirtualScreen(const std::string& fontFolder = {});
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool ready() const;
    const std::string& display() const { return display_; }

private:
    std::string display_, socket_;
    pid_t pid_ = 0;
};

// How the game runs on the virtual screen.
RunOptions gameOn(const VirtualScreen& screen);

} // namespace desktop_test
