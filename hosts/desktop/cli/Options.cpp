#include "hosts/desktop/cli/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace desktop
{
namespace
{
template <class T> bool parseWhole(const std::string& text, T& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<double> parseSeconds(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

std::string shown(const std::string& s)
{
    return "'" + (s.size() > 60 ? s.substr(0, 60) + "..." : s) + "'";
}
} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args)
{
    ParsedOptions result;
    Options& o = result.options;
    auto fail = [&](std::string message)
    {
        if (!result.error) result.error = std::move(message);
    };

    for (std::size_t i = 0; i < args.size() && !result.error; ++i)
    {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.starts_with("--"))
            if (const auto eq = name.find('='); eq != std::string::npos)
            {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        // The next argument as this option's value.
        auto value = [&](const char* what) -> std::optional<std::string>
        {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size())
            {
                fail(name + " needs " + what);
                return std::nullopt;
            }
            return args[++i];
        };
        auto noValue = [&]
        {
            if (inlineValue) fail(name + " takes no value");
        };

        if (name == "--help" || name == "-h")
        {
            noValue();
            o.help = true;
        }
        else if (name == "--headless")
        {
            noValue();
            o.headless = true;
        }
        else if (name == "--frame")
        {
            if (auto v = value("a size WxH"))
            {
                const auto x = v->find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !parseWhole(v->substr(0, x), w) ||
                    !parseWhole(v->substr(x + 1), h) || w < 1 || h < 1 || w > kMaxFrameSide ||
                    h > kMaxFrameSide)
                    fail("--frame must be WIDTHxHEIGHT in pixels, each 1 to " +
                         std::to_string(kMaxFrameSide) + ", not " + shown(*v));
                o.frameW = w;
                o.frameH = h;
            }
        }
        else if (name == "--seed")
        {
            if (auto v = value("a number"))
            {
                std::uint32_t seed = 0;
                if (!parseWhole(*v, seed))
                    fail("--seed must be a whole number from 0 to 4294967295, not " + shown(*v));
                o.seed = seed;
            }
        }
        else if (name == "--assets")
        {
            if (auto v = value("a folder"))
            {
                if (v->empty()) fail("--assets needs a folder");
                o.assets.push_back(*v);
            }
        }
        else if (name == "--data")
        {
            if (auto v = value("a folder"))
            {
                if (v->empty()) fail("--data needs a folder");
                o.data = *v;
            }
        }
        else if (name == "--script")
        {
            if (auto v = value("a file (or - for standard input)"))
            {
                if (v->empty()) fail("--script needs a file");
                if (!o.script.empty()) fail("--script given twice");
                o.script = *v;
            }
        }
        else if (name == "--record")
        {
            if (auto v = value("a file"))
            {
                if (v->empty()) fail("--record needs a file");
                o.record = *v;
            }
        }
        else if (name == "--autoplay")
        {
            o.autoplay = true;
            if (inlineValue)
            {
                std::string list = *inlineValue;
                if (list.empty()) fail("--autoplay= needs surgeries: ear, mouth, eye, nose");
                std::size_t start = 0;
                while (!result.error && start <= list.size())
                {
                    const std::size_t comma = std::min(list.find(',', start), list.size());
                    const std::string item = list.substr(start, comma - start);
                    if (std::find(kSurgeryNames.begin(), kSurgeryNames.end(), item) == kSurgeryNames.end())
                        fail("--autoplay: unknown surgery " + shown(item) + " (ear, mouth, eye, nose)");
                    else if (std::find(o.surgeries.begin(), o.surgeries.end(), item) != o.surgeries.end())
                        fail("--autoplay: " + item + " is listed twice");
                    else
                        o.surgeries.push_back(item);
                    start = comma + 1;
                }
            }
        }
        else if (name == "--ads")
        {
            if (auto v = value("none or simulated"))
            {
                if (*v != "none" && *v != "simulated")
                    fail("--ads must be none or simulated, not " + shown(*v));
                o.ads = *v;
            }
        }
        else if (name == "--monkey")
        {
            if (auto v = value("a number of events"))
            {
                long n = -1;
                if (!parseWhole(*v, n) || n < 0 || n > kMaxMonkeyEvents)
                    fail("--monkey must be a number of events from 0 to " + std::to_string(kMaxMonkeyEvents) +
                         ", not " + shown(*v));
                o.monkey = n;
            }
        }
        else if (name == "--dump-at" || name == "--screenshot-at")
        {
            if (inlineValue)
            {
                fail(name + " takes two values: " + name + " T FILE");
                break;
            }
            if (i + 2 >= args.size())
            {
                fail(name + " needs a time (seconds, or end) and a file");
                break;
            }
            TimedOutput out;
            const std::string& t = args[++i];
            out.file = args[++i];
            if (t == "end")
                out.atEnd = true;
            else if (auto s = parseSeconds(t))
                out.seconds = *s;
            else
                fail(name + ": the time must be seconds of engine time (0 or more) or end, not " + shown(t));
            if (out.file.empty()) fail(name + " needs a file");
            (name == "--dump-at" ? o.dumps : o.screenshots).push_back(out);
        }
        else if (name == "--log-level")
        {
            if (auto v = value("debug, info, warning or error"))
            {
                if (*v == "debug")
                    o.logLevel = engine::LogLevel::Debug;
                else if (*v == "info")
                    o.logLevel = engine::LogLevel::Info;
                else if (*v == "warning")
                    o.logLevel = engine::LogLevel::Warning;
                else if (*v == "error")
                    o.logLevel = engine::LogLevel::Error;
                else
                    fail("--log-level must be debug, info, warning or error, not " + shown(*v));
            }
        }
        else if (name.starts_with("-"))
            fail("unknown option " + shown(name) + " (see --help)");
        else
            fail("unexpected argument " + shown(name) + " (see --help)");
    }
    return result;
}

std::string usageText()
{
    return R"(Usage: mediplume [OPTION]...
Mediplume, a pretend-doctor game. Without options it opens a window and plays.

  --headless              no window and no audio device; fixed 1/60 s steps as fast as possible
  --frame WxH             frame (window) size in pixels (default 1024x768)
  --seed N                seed of the game's random numbers (default: from the system's entropy)
  --assets DIR            asset folder searched before the generated pack (repeatable)
  --data DIR              writable folder for the store and pictures (default: the user's data folder)
  --script FILE           replay input from FILE (- for standard input)
  --record FILE           write this run's input to FILE in the script format, to replay it
  --autoplay[=LIST]       the built-in player plays the listed surgeries (ear,mouth,eye,nose; all by default)
  --ads none|simulated    ad service (default none)
  --monkey N              N seeded random input events after the script, before the player
  --dump-at T FILE        write the state dump at engine time T seconds (T may be end); repeatable
  --screenshot-at T FILE  write a PNG of the screen at engine time T (T may be end); repeatable
  --log-level LEVEL       debug, info, warning or error (default info)
  --help                  show this text

Script: one command a line, # starts a comment, coordinates in design points (1024x768, y up):
  wait S | tap X Y | down X Y [F] | move X Y [F] | up X Y [F] | drag X1 Y1 X2 Y2 S | key back
  type TEXT | paste TEXT | enter | backspace | background | foreground | dump FILE | screenshot FILE | quit
type and paste take the rest of the line as it stands; wrap it in double quotes to keep blanks at its ends.

Exit status: 0 done, 1 something asked for could not be done, 2 a bad option or script line.
)";
}

} // namespace desktop
