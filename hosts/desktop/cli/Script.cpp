/*
 * Turns script text into a list of commands and turns commands back into script lines. Parsing
 * goes line by line: the command word is looked up in a table, a small reader takes the arguments
 * off the front of the line, and the whole-script pass then checks the order of commands across
 * lines. The first error ends the parse and drops the commands gathered so far, so a caller gets a
 * complete script or none. Writing leans on the reader's defaults and quoting rules, so a change
 * to one side needs a matching change to the other.
 */
#include "hosts/desktop/cli/Script.h"

#include "engine/core/Decimal.h"

#include <charconv>
#include <cmath>
#include <map>

namespace desktop
{
namespace
{
using Kind = Command::Kind;

// Newline is left out because lines are already split there; '\r' is in, so the end of a CRLF line
// counts as blank.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The next blank-separated word of `rest`, taken off its front.
std::string_view nextWord(std::string_view& rest)
{
    rest = trimLeft(rest);
    std::size_t n = 0;
    while (n < rest.size() && !isBlank(rest[n]))
        ++n;
    // Empty when nothing but blanks was left, which the callers take as a missing argument.
    std::string_view word = rest.substr(0, n);
    rest.remove_prefix(n);
    return word;
}

// Cuts a "#" comment off a line of words.
std::string_view withoutComment(std::string_view s)
{
    if (auto hash = s.find('#'); hash != std::string_view::npos) s = s.substr(0, hash);
    return s;
}

// Shows a word from the script in a message, cut short and with control bytes escaped.
std::string quoted(std::string_view word)
{
    std::string out = "'";
    for (std::size_t i = 0; i < word.size() && i < 40; ++i)
    {
        // Unsigned, so that bytes from 0x80 up don't compare as negative and get escaped as
        // control bytes.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7f)
        {
            // The high four bits give the first digit and the low four the second: a tab, 9,
            // becomes \x09.
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    if (word.size() > 40) out += "...";
    return out + "'";
}

std::optional<double> parseReal(std::string_view word)
{
    return engine::readDecimal(word);
}

// A cursor over one line's arguments: each method takes its part off the front of `rest`, so they
// must be called in the order the arguments are written. `rest` views the script text, which must
// outlive the reader.
struct LineReader
{
    int line;
    std::string_view rest;
    std::optional<ScriptError> error;

    void fail(std::string message)
    {
        // The first failure is kept, since later ones may only follow from it.
        if (!error) error = ScriptError{line, std::move(message)};
    }

    std::optional<float> coordinate(const char* what)
    {
        const std::string_view word = nextWord(rest);
        if (word.empty())
        {
            fail(std::string("missing ") + what);
            return std::nullopt;
        }
        // The word must read as a number and lie within ten million either way before it is
        // narrowed to float.
        const auto value = parseReal(word);
        if (!value || std::fabs(*value) > 1e7)
        {
            fail(std::string(what) + " must be a number of design points, not " + quoted(word));
            return std::nullopt;
        }
        return static_cast<float>(*value);
    }

    std::optional<engine::Vec2> point(const char* x, const char* y)
    {
        // Read one after the other, so "tap 3" takes 3 as X and then reports a missing Y.
        const auto px = coordinate(x);
        if (!px) return std::nullopt;
        const auto py = coordinate(y);
        if (!py) return std::nullopt;
        return engine::Vec2{*px, *py};
    }

    std::optional<double> seconds()
    {
        const std::string_view word = nextWord(rest);
        if (word.empty())
        {
            fail("missing the seconds");
            return std::nullopt;
        }
        const auto value = parseReal(word);
        // The upper bound keeps the frame count at 60,000,000 or less, which fits even a 32-bit
        // long.
        if (!value || *value < 0 || *value > kMaxScriptSeconds)
        {
            fail("seconds must be a number from 0 to " +
                 std::to_string(static_cast<long>(kMaxScriptSeconds)) + ", not " + quoted(word));
            return std::nullopt;
        }
        return *value;
    }

    // Optional: with no word left it is finger 0. After a failure the returned value means
    // nothing; parseLine drops the command because the error is set.
    int finger()
    {
        const std::string_view word = nextWord(rest);
        if (word.empty()) return 0;
        int value = -1;
        // from_chars stops at the first character it can't use, so "3x" yields 3 and is caught by
        // comparing `end` with the word's end. A word with no number leaves -1.
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size() || value < 0 || value > kMaxFinger)
            fail("the finger must be a whole number from 0 to " + std::to_string(kMaxFinger) + ", not " +
                 quoted(word));
        return value;
    }

    void end(std::string_view command)
    {
        // Silent after an earlier failure, when `rest` may still hold unread words.
        if (const std::string_view extra = nextWord(rest); !extra.empty() && !error)
            fail("unexpected " + quoted(extra) + " after " + std::string(command));
    }

    // The rest of the line as text: as it stands, or between double quotes to keep blanks at its ends
    // (then a comment may follow the closing quote).
    std::optional<std::string> text(std::string_view command)
    {
        // Without quotes a "#" is part of the text: `type a # b` types "a # b".
        std::string_view s = trimRight(trimLeft(rest));
        rest = {};
        if (!s.empty() && s.front() == '"')
        {
            // The opening quote is removed first, so a lone quote finds no closing one.
            std::string_view inner = s.substr(1);
            // The text ends at the last quote of the line, so it may hold quotes and "#" itself.
            const std::size_t close = inner.rfind('"');
            if (close == std::string_view::npos)
            {
                fail("the text after " + std::string(command) + " has no closing double quote");
                return std::nullopt;
            }
            if (const std::string_view after = trimLeft(inner.substr(close + 1));
                !after.empty() && after.front() != '#')
            {
                fail("unexpected " + quoted(after) + " after the quoted text");
                return std::nullopt;
            }
            return std::string(inner.substr(0, close));
        }
        return std::string(s);
    }

    // A file name: one word, or the text between double quotes.
    std::optional<std::string> file(std::string_view command)
    {
        std::string_view s = trimLeft(rest);
        std::string name;
        if (!s.empty() && s.front() == '"')
        {
            // Unlike text, a name ends at the next quote, so a quoted name can't hold one. For `"a
            // b"` the quote is at 4 and the name is the 3 characters from 1.
            const std::size_t close = s.find('"', 1);
            if (close == std::string_view::npos)
            {
                fail("the file name after " + std::string(command) + " has no closing double quote");
                return std::nullopt;
            }
            name = std::string(s.substr(1, close - 1));
            rest = withoutComment(s.substr(close + 1));
        }
        else
        {
            // An unquoted name stops at a "#"; a name that has one must be quoted.
            rest = withoutComment(s);
            name = std::string(nextWord(rest));
        }
        if (name.empty())
        {
            fail(std::string(command) + " needs a file name");
            return std::nullopt;
        }
        // Checked here because parseLine leaves file commands out of its own check for extra
        // words.
        end(command);
        return name;
    }
};

const std::map<std::string_view, Kind>& commandNames()
{
    // The string_view keys point at literals, which last as long as the program.
    static const std::map<std::string_view, Kind> names = {
        {"wait", Kind::Wait},
        {"tap", Kind::Tap},
        {"down", Kind::Down},
        {"move", Kind::Move},
        {"up", Kind::Up},
        {"drag", Kind::Drag},
        {"key", Kind::KeyBack},
        {"type", Kind::Type},
        {"paste", Kind::Paste},
        {"enter", Kind::Enter},
        {"backspace", Kind::Backspace},
        {"background", Kind::Background},
        {"foreground", Kind::Foreground},
        {"dump", Kind::Dump},
        {"screenshot", Kind::Screenshot},
        {"quit", Kind::Quit},
    };
    return names;
}

// One line; nullopt for a blank or comment line.
std::optional<Command> parseLine(std::string_view text, int line, std::optional<ScriptError>& error)
{
    LineReader in{line, text, std::nullopt};
    std::string_view first = trimLeft(in.rest);
    if (first.empty() || first.front() == '#') return std::nullopt;

    std::string_view name = nextWord(in.rest);
    // A comment may touch the command word: "enter#now" is read as "enter" with no arguments.
    if (const auto hash = name.find('#'); hash != std::string_view::npos)
    {
        name = name.substr(0, hash);
        in.rest = {};
    }
    const auto found = commandNames().find(name);
    if (found == commandNames().end())
    {
        error = ScriptError{line, "unknown command " + quoted(name)};
        return std::nullopt;
    }
    Command c;
    c.kind = found->second;
    c.line = line;
    const bool takesText = c.kind == Kind::Type || c.kind == Kind::Paste;
    const bool takesFile = c.kind == Kind::Dump || c.kind == Kind::Screenshot;
    // Text and file commands keep their "#", which may belong to a quoted argument; text() and
    // file() deal with comments themselves.
    if (!takesText && !takesFile) in.rest = withoutComment(in.rest);

    switch (c.kind)
    {
    case Kind::Wait:
        // Under half a frame rounds to 0, so "wait 0.001" lets no frame pass.
        if (auto s = in.seconds()) c.frames = framesFor(*s);
        break;
    case Kind::Tap:
        if (auto p = in.point("X", "Y")) c.at = *p;
        break;
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
        // A failed argument leaves `c` half filled, which does no harm: the error check after the
        // switch returns no command.
        if (auto p = in.point("X", "Y"))
        {
            c.at = *p;
            c.finger = in.finger();
        }
        break;
    case Kind::Drag:
        if (auto from = in.point("X1", "Y1"))
            if (auto to = in.point("X2", "Y2"))
                if (auto s = in.seconds())
                {
                    c.at = *from;
                    c.to = *to;
                    // At least one frame, so a drag of 0 seconds still makes a move; 0.5 seconds
                    // makes 30.
                    c.frames = std::max(1L, framesFor(*s));
                }
        break;
    case Kind::KeyBack:
    {
        const std::string_view key = nextWord(in.rest);
        if (key.empty())
            in.fail("key needs the key's name: key back");
        else if (key != "back")
            in.fail("unknown key " + quoted(key) + " (the one key is back)");
        break;
    }
    case Kind::Type:
    case Kind::Paste:
        if (auto t = in.text(name))
        {
            // Even `type ""` is refused, as quotes around nothing give an empty text.
            if (t->empty())
                in.fail(std::string(name) + " needs the text to " + std::string(name));
            else if (t->find('\0') != std::string::npos)
                in.fail("the text holds a NUL byte");
            c.text = std::move(*t);
        }
        break;
    case Kind::Dump:
    case Kind::Screenshot:
        if (auto f = in.file(name)) c.text = std::move(*f);
        break;
    default:
        break;
    }
    // Also catches words after commands that take no arguments, which the switch passes over by
    // its default case.
    if (!takesText && !takesFile) in.end(name);
    if (in.error)
    {
        error = in.error;
        return std::nullopt;
    }
    return c;
}

// Other kinds, such as down, up or dump, may stand between background and foreground.
bool needsFrames(Kind k)
{
    return k == Kind::Wait || k == Kind::Tap || k == Kind::Drag;
}
} // namespace

std::string ScriptError::text() const
{
    return "script:" + std::to_string(line) + ": " + message;
}

// Rounds to the nearest frame, so 0.51 seconds, 30.6 frames, becomes 31. It also lets the decimals
// written by formatSeconds come back as the same count.
long framesFor(double seconds)
{
    return std::lround(60.0 * seconds);
}

ParsedScript parseScript(std::string_view text)
{
    ParsedScript out;
    int line = 0;
    bool background = false;
    // 0 means no quit yet, as lines count from 1.
    int quitLine = 0;
    // The test on `line` lets an empty script through once, as one blank line. A final newline
    // adds no further line.
    while (!text.empty() || line == 0)
    {
        ++line;
        const std::size_t newline = text.find('\n');
        const std::string_view current = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

        std::optional<ScriptError> error;
        std::optional<Command> command = parseLine(current, line, error);
        // Order is checked only for a line that parsed, so a misspelt command after quit is
        // reported as unknown.
        if (!error && command)
        {
            if (quitLine)
                error = ScriptError{line, "nothing runs after the quit on line " + std::to_string(quitLine)};
            else if (background && needsFrames(command->kind))
                error = ScriptError{line, "the game is in the background here, where frames do not tick, so "
                                          "this would never end (add foreground before it)"};
        }
        if (error)
        {
            // Nothing of a bad script may run, not even the lines before the error.
            out.commands.clear();
            out.error = std::move(error);
            return out;
        }
        if (!command) continue;
        // These update the state after the line's own check, and read `kind` before the command is
        // moved into the list. So "background, foreground, wait" passes, while "background, wait"
        // fails at the wait.
        if (command->kind == Kind::Background) background = true;
        if (command->kind == Kind::Foreground) background = false;
        if (command->kind == Kind::Quit) quitLine = line;
        out.commands.push_back(std::move(*command));
    }
    return out;
}

std::string formatNumber(float value)
{
    return engine::decimalText(value);
}

std::string formatSeconds(long frames)
{
    // One frame is written as about 0.016667 seconds in full precision; times 60 it rounds back to
    // 1.
    return engine::decimalText(static_cast<double>(frames) / 60.0);
}

namespace
{
// Quoted, unless it holds a quote: such a name was one word, and stays one.
std::string fileName(const std::string& name)
{
    return name.find('"') == std::string::npos ? "\"" + name + "\"" : name;
}
} // namespace

std::string formatCommand(const Command& c)
{
    auto point = [](engine::Vec2 p) { return formatNumber(p.x) + " " + formatNumber(p.y); };
    // Finger 0 is left out because the parser assumes it when the word is missing.
    auto finger = [](int f) { return f == 0 ? std::string() : " " + std::to_string(f); };
    switch (c.kind)
    {
    case Kind::Wait:
        return "wait " + formatSeconds(c.frames);
    case Kind::Tap:
        return "tap " + point(c.at);
    case Kind::Down:
        return "down " + point(c.at) + finger(c.finger);
    case Kind::Move:
        return "move " + point(c.at) + finger(c.finger);
    case Kind::Up:
        return "up " + point(c.at) + finger(c.finger);
    case Kind::Drag:
        return "drag " + point(c.at) + " " + point(c.to) + " " + formatSeconds(c.frames);
    case Kind::KeyBack:
        return "key back";
    case Kind::Type:
        // Inner quotes need no escaping, since the reader ends the text at the line's last quote:
        // a"b is written as "a"b" and reads back whole.
        return "type \"" + c.text + "\"";
    case Kind::Paste:
        return "paste \"" + c.text + "\"";
    case Kind::Enter:
        return "enter";
    case Kind::Backspace:
        return "backspace";
    case Kind::Background:
        return "background";
    case Kind::Foreground:
        return "foreground";
    case Kind::Dump:
        return "dump " + fileName(c.text);
    case Kind::Screenshot:
        return "screenshot " + fileName(c.text);
    case Kind::Quit:
        return "quit";
    }
    // Reached only for a value outside the enum; the switch has no default, so compilers can warn
    // when a new kind lacks a case.
    return "";
}

} // namespace desktop
