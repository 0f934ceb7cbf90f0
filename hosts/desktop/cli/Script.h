#pragma once
// The input script: one command a line, read whole before anything runs, and written back out by
// recordings. Coordinates are design points (x right, y up).
#include "engine/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop
{

struct Command
{
    enum class Kind
    {
        Wait, // frames
        Tap,  // down, one frame, up
        Down, // at, finger
        Move,
        Up,
        Drag, // at → to, frames of moves
        KeyBack,
        Type,  // text, one character at a time
        Paste, // text, one insert
        Enter,
        Backspace,
        Background,
        Foreground,
        Dump,       // file
        Screenshot, // file
        Quit
    };

    Kind kind = Kind::Wait;
    int line = 0;    // 1-based line of the script; 0 for commands made elsewhere
    long frames = 0; // Wait: frames to let pass; Drag: frames of moves (at least 1)
    engine::Vec2 at; // Tap, Down, Move, Up, Drag start
    engine::Vec2 to; // Drag end
    int finger = 0;
    std::string text; // Type, Paste; the file of Dump and Screenshot
};

struct ScriptError
{
    int line = 0;
    std::string message;
    // "script:LINE: message"
    std::string text() const;
};

// The largest finger number a script may name.
inline constexpr int kMaxFinger = 63;
// The longest wait or drag a script may ask for, in seconds (about eleven days).
inline constexpr double kMaxScriptSeconds = 1e6;

// Reads a whole script. Returns the commands, or the first bad line and what is wrong with it.
// Besides each line on its own, the order is checked: nothing that needs frames to pass (wait, tap,
// drag) may come while the game is in the background, since frames there do not tick and it would
// never end; and nothing may follow quit.
struct ParsedScript
{
    std::vector<Command> commands;
    std::optional<ScriptError> error;
};
ParsedScript parseScript(std::string_view text);

// Frames that `seconds` of waiting takes: round(60 · seconds).
long framesFor(double seconds);

// The script line that reproduces `command` exactly (numbers in their shortest exact form, text
// quoted).
std::string formatCommand(const Command& command);

// A number as the shortest text that reads back as the same value.
std::string formatNumber(float value);
std::string formatSeconds(long frames);

} // namespace desktop
