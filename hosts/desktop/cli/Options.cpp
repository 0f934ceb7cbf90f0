/*
 * Reads the command line by means of one table, which also produces the help text, so an option
 * added there is both parsed and listed. For each argument the name is split from an inline value,
 * looked up, given the values its kind takes, and passed to its reader, which checks them and
 * stores them in the options. Failures go through a shared callback that keeps the first message;
 * parsing stops there, and the options filled so far come back with the error.
 */
#include "hosts/desktop/cli/Options.h"

#include "engine/core/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace desktop
{
namespace
{
// The whole text must be the number: "12x" fails because reading stops before the end, and
// from_chars also refuses leading blanks and a plus sign. A number too large for T gives an error
// and leaves out unchanged.
template <class T> bool parseWhole(const std::string& text, T& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<double> parseSeconds(const std::string& text)
{
    const auto value = engine::readDecimal(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// Quotes the user's text for a message; anything over 60 bytes is cut there and marked with dots,
// so a huge argument cannot flood the error line.
std::string shown(const std::string& s)
{
    return "'" + (s.size() > 60 ? s.substr(0, 60) + "..." : s) + "'";
}

using Fail = std::function<void(std::string)>;

// What an option takes after its name.
enum class Takes
{
    Nothing,
    Value,       // "--name value" or "--name=value"
    Path,        // a value that must not be empty: a file or folder
    InlineValue, // only as "--name=value"; "--name" alone is allowed too
    TimeAndFile, // "--name T FILE"
};

// One option of the command line: its name, what it takes, how it reads into the options, and its
// line of --help.
struct OptionEntry
{
    // Matched exactly, dashes included; it also stands in messages.
    const char* name;
    Takes takes;
    const char* needs; // what the value is, for "--name needs …"
    // Called after valuesFor has checked the number of values, so a reader may use v[0], and v[1]
    // for a time and file, without asking. Only an InlineValue option can get an empty list.
    void (*read)(Options& o, const std::vector<std::string>& values, const Fail& fail);
    const char* usage; // the name as --help shows it, with its values
    const char* help;
};

void readFrame(Options& o, const std::vector<std::string>& v, const Fail& fail)
{
    const std::string& size = v[0];
    const auto x = size.find('x');
    int w = 0, h = 0;
    // The test for npos matters: npos + 1 wraps to 0, so without it "800" would be read as
    // 800x800. Only the first x splits, so "800x600x2" fails on its second part, "600x2".
    if (x == std::string::npos || !parseWhole(size.substr(0, x), w) || !parseWhole(size.substr(x + 1), h) ||
        w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide)
        fail("--frame must be WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kMaxFrameSide) + ", not " +
             shown(size));
    // Reached after a failure as well, since fail only notes the message; whoever gets the result
    // has to look at the error before the options.
    o.frameW = w;
    o.frameH = h;
}

void readSeed(Options& o, const std::vector<std::string>& v, const Fail& fail)
{
    std::uint32_t seed = 0;
    // Being unsigned, the target type sets the range: "-1" and "4294967296" are both refused.
    if (!parseWhole(v[0], seed))
        fail("--seed must be a whole number from 0 to 4294967295, not " + shown(v[0]));
    o.seed = seed;
}

void readSurgeries(Options& o, const std::vector<std::string>& v, const Fail& fail)
{
    // Set for the bare option too, where the list of surgeries stays empty and stands for all of
    // them.
    o.autoplay = true;
    if (v.empty()) return; // every built surgery
    const std::string& list = v[0];
    if (list.empty())
    {
        fail("--autoplay= needs surgeries: ear, mouth, eye, nose");
        return;
    }
    // Runs while start <= size, so the piece after a trailing comma is looked at as well: "ear,"
    // gives "ear" and then an empty item, which is looked up like the others. For "ear,eye" start
    // goes 0, 4, 8 and the loop ends.
    for (std::size_t start = 0; start <= list.size();)
    {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        if (std::find(kSurgeryNames.begin(), kSurgeryNames.end(), item) == kSurgeryNames.end())
            return fail("--autoplay: unknown surgery " + shown(item) + " (ear, mouth, eye, nose)");
        // Compares with everything gathered so far, so a surgery repeated in a second --autoplay
        // is caught too.
        if (std::find(o.surgeries.begin(), o.surgeries.end(), item) != o.surgeries.end())
            return fail("--autoplay: " + item + " is listed twice");
        o.surgeries.push_back(item);
        start = comma + 1;
    }
}

void readMonkey(Options& o, const std::vector<std::string>& v, const Fail& fail)
{
    // Starts outside the allowed range, so text that isn't a number leaves -1, never a valid
    // count. 0 is accepted.
    long n = -1;
    if (!parseWhole(v[0], n) || n < 0 || n > kMaxMonkeyEvents)
        fail("--monkey must be a number of events from 0 to " + std::to_string(kMaxMonkeyEvents) + ", not " +
             shown(v[0]));
    o.monkey = n;
}

// A dump or screenshot at a time: "T FILE", T in seconds or "end".
TimedOutput timedOutput(const char* name, const std::vector<std::string>& v, const Fail& fail)
{
    TimedOutput out;
    const std::string& t = v[0];
    out.file = v[1];
    // The word is tried before the number; with it seconds keeps its default and atEnd decides.
    if (t == "end")
        out.atEnd = true;
    else if (auto s = parseSeconds(t))
        out.seconds = *s;
    else
        fail(std::string(name) + ": the time must be seconds of engine time (0 or more) or end, not " +
             shown(t));
    // The general check for empty values covers only Takes::Path, so the file of a time and file
    // pair is checked here.
    if (out.file.empty()) fail(std::string(name) + " needs a file");
    return out;
}

void readContextLoss(Options& o, const std::vector<std::string>& v, const Fail& fail)
{
    if (auto s = parseSeconds(v[0]))
        o.contextLosses.push_back(*s);
    else
        fail("--lose-context-at: the time must be seconds of engine time (0 or more), not " + shown(v[0]));
}

void readLogLevel(Options& o, const std::vector<std::string>& v, const Fail& fail)
{
    const std::pair<const char*, engine::LogLevel> levels[] = {{"debug", engine::LogLevel::Debug},
                                                               {"info", engine::LogLevel::Info},
                                                               {"warning", engine::LogLevel::Warning},
                                                               {"error", engine::LogLevel::Error}};
    // Words match exactly, so "Info" is refused.
    for (const auto& [word, level] : levels)
        if (v[0] == word)
        {
            o.logLevel = level;
            return;
        }
    fail("--log-level must be debug, info, warning or error, not " + shown(v[0]));
}

// A file always of one kind (".webm", ".png"): a name that says another would mislead.
void readFileOfKind(std::string& into, const char* option, const char* kind, const std::string& ending,
                    const std::string& file, const Fail& fail)
{
    // The length test refuses a bare ".webm", which has an ending but no name. Case counts:
    // "run.WEBM" is refused.
    if (file.size() <= ending.size() || !file.ends_with(ending))
        fail(std::string(option) + " writes " + kind + ": give a file name ending in " + ending + ", not " +
             shown(file));
    into = file;
}

// In the order --help lists them.
const OptionEntry kOptions[] = {
    {"--headless", Takes::Nothing, "", [](Options& o, const auto&, const Fail&) { o.headless = true; },
     "--headless", "no window and no audio device; fixed 1/60 s steps as fast as possible"},
    {"--frame", Takes::Value, "a size WxH", readFrame, "--frame WxH",
     "frame (window) size in pixels (default 1024x768)"},
    {"--seed", Takes::Value, "a number", readSeed, "--seed N",
     "seed of the game's random numbers (default: from the system's entropy)"},
    {"--assets", Takes::Path, "a folder",
     [](Options& o, const auto& v, const Fail&) { o.assets.push_back(v[0]); }, "--assets DIR",
     "asset folder searched before the generated pack (repeatable)"},
    {"--data", Takes::Path, "a folder", [](Options& o, const auto& v, const Fail&) { o.data = v[0]; },
     "--data DIR", "writable folder for the store and pictures (default: the user's data folder)"},
    {"--script", Takes::Path, "a file (or - for standard input)",
     [](Options& o, const auto& v, const Fail& fail)
     {
         // Takes::Path lets no empty value through, so a script that isn't empty means the option
         // came before. Options such as --record have no such test, and there the last one wins.
         if (!o.script.empty()) fail("--script given twice");
         o.script = v[0];
     },
     "--script FILE", "replay input from FILE (- for standard input)"},
    {"--record", Takes::Path, "a file", [](Options& o, const auto& v, const Fail&) { o.record = v[0]; },
     "--record FILE", "write this run's input to FILE in the script format, to replay it"},
    {"--autoplay", Takes::InlineValue, "", readSurgeries, "--autoplay[=LIST]",
     "the built-in player plays the listed surgeries (ear,mouth,eye,nose; all by default)"},
    {"--ads", Takes::Value, "none or simulated",
     [](Options& o, const auto& v, const Fail& fail)
     {
         // Checked here so that later code finds one of these two words; an empty "--ads=" gets
         // this far, as Takes::Value allows it, and is refused.
         if (v[0] != "none" && v[0] != "simulated")
             fail("--ads must be none or simulated, not " + shown(v[0]));
         o.ads = v[0];
     },
     "--ads none|simulated", "ad service (default none)"},
    {"--monkey", Takes::Value, "a number of events", readMonkey, "--monkey N",
     "N seeded random input events after the script, before the player"},
    {"--dump-at", Takes::TimeAndFile, "a time (seconds, or end) and a file",
     [](Options& o, const auto& v, const Fail& fail)
     { o.dumps.push_back(timedOutput("--dump-at", v, fail)); },
     "--dump-at T FILE", "write the state dump at engine time T seconds (T may be end); repeatable"},
    {"--screenshot-at", Takes::TimeAndFile, "a time (seconds, or end) and a file",
     [](Options& o, const auto& v, const Fail& fail)
     { o.screenshots.push_back(timedOutput("--screenshot-at", v, fail)); },
     "--screenshot-at T FILE", "write a PNG of the screen at engine time T (T may be end); repeatable"},
    {"--lose-context-at", Takes::Value, "a time in seconds", readContextLoss, "--lose-context-at T",
     "lose the GL context at engine time T, as a phone may in the background (before T's outputs)"},
    {"--video", Takes::Path, "a file (FILE.webm)",
     [](Options& o, const auto& v, const Fail& fail)
     { readFileOfKind(o.video, "--video", "a WebM video", ".webm", v[0], fail); },
     "--video FILE.webm", "record the run as a WebM video: VP9 and Opus, the game's sound mixed in"},
    {"--contact-sheet", Takes::Path, "a file (FILE.png)",
     [](Options& o, const auto& v, const Fail& fail)
     { readFileOfKind(o.contactSheet, "--contact-sheet", "a PNG picture", ".png", v[0], fail); },
     "--contact-sheet FILE.png", "a PNG of the run's key moments (at most 24), with their time and scene"},
    {"--log-level", Takes::Value, "debug, info, warning or error", readLogLevel, "--log-level LEVEL",
     "debug, info, warning or error (default info)"},
    {"--help", Takes::Nothing, "", [](Options& o, const auto&, const Fail&) { o.help = true; }, "--help",
     "show this text"},
};

const OptionEntry* findOption(const std::string& name)
{
    // The only short form; it is turned into the long name so that the table needs one entry.
    // Abbreviations such as "--head" don't match.
    const std::string canonical = name == "-h" ? "--help" : name;
    for (const OptionEntry& entry : kOptions)
        if (canonical == entry.name) return &entry;
    return nullptr;
}

// The values `entry` takes from args at i (moving i past those it uses); nullopt after a failure.
std::optional<std::vector<std::string>> valuesFor(const OptionEntry& entry, const std::string& name,
                                                  const std::optional<std::string>& inlineValue,
                                                  const std::vector<std::string>& args, std::size_t& i,
                                                  const Fail& fail)
{
    // Every kind either returns its values or reports a failure and returns nullopt, so the caller
    // needs no message of its own.
    switch (entry.takes)
    {
    case Takes::Nothing:
        // Leaves the switch for the message at the end, "takes no value"; no other kind gets
        // there.
        if (inlineValue) break;
        return std::vector<std::string>{};
    case Takes::InlineValue:
        // The next argument is never taken: in "--autoplay ear" the word ear is handled as an
        // argument of its own and reported as unexpected.
        return inlineValue ? std::vector<std::string>{*inlineValue} : std::vector<std::string>{};
    case Takes::Value:
    case Takes::Path:
    {
        std::optional<std::string> value = inlineValue;
        // Takes the next argument whatever it looks like, which lets "--script -" work. It also
        // means that "--seed --headless" hands "--headless" to readSeed, which refuses it as a
        // number.
        if (!value && i + 1 < args.size()) value = args[++i];
        // An empty value stops only a Path here; a Value passes it on to its reader.
        if (!value || (entry.takes == Takes::Path && value->empty()))
        {
            fail(name + " needs " + entry.needs);
            return std::nullopt;
        }
        return std::vector<std::string>{*value};
    }
    case Takes::TimeAndFile:
        if (inlineValue)
        {
            fail(name + " takes two values: " + name + " T FILE");
            return std::nullopt;
        }
        // Both values must exist: with i = 0 at least 3 arguments are needed. i then rests on the
        // second value, and the loop in parseOptions steps past it.
        if (i + 2 < args.size())
        {
            i += 2;
            return std::vector<std::string>{args[i - 1], args[i]};
        }
        fail(name + " needs " + entry.needs);
        return std::nullopt;
    }
    fail(name + " takes no value");
    return std::nullopt;
}
} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args)
{
    ParsedOptions result;
    const Fail fail = [&](std::string message)
    {
        // The first message is kept, as a reader may fail twice: "--dump-at x" with an empty file
        // name reports the time, not the file.
        if (!result.error) result.error = std::move(message);
    };
    // Ends at the first error. --help doesn't end it, so a bad option after --help is still
    // reported.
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
        const OptionEntry* entry = findOption(name);
        if (!entry)
        {
            fail(name.starts_with("-") ? "unknown option " + shown(name) + " (see --help)"
                                       : "unexpected argument " + shown(name) + " (see --help)");
            break;
        }
        // Without values the failure is already noted, so the reader is skipped and the loop ends.
        if (const auto values = valuesFor(*entry, name, inlineValue, args, i, fail))
            entry->read(result.options, *values, fail);
    }
    return result;
}

std::string usageText()
{
    std::string text = "Usage: mediplume [OPTION]...\n"
                       "Mediplume, a pretend-doctor game. Without options it opens a window and plays.\n\n";
    for (const OptionEntry& entry : kOptions)
    {
        std::string line = std::string("  ") + entry.usage;
        // Pads the name to column 26, where the help text starts; one that is too long still gets
        // one blank. "--frame WxH" with its indent has 13 characters and grows to 26, while
        // "--contact-sheet FILE.png" has 26 and grows to 27.
        line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
        text += line + entry.help + "\n";
    }
    // A raw string, printed as it stands, with its line breaks and indents. Unlike the option list
    // above it isn't built from a table, so a change to the script commands or exit codes has to
    // be made here by hand.
    return text + R"(
Script: one command a line, # starts a comment, coordinates in design points (1024x768, y up):
  wait S | tap X Y | down X Y [F] | move X Y [F] | up X Y [F] | drag X1 Y1 X2 Y2 S | key back
  type TEXT | paste TEXT | enter | backspace | background | foreground | dump FILE | screenshot FILE | quit
type and paste take the rest of the line as it stands; wrap it in double quotes to keep blanks at its ends.

Exit status:
  0  done (with --autoplay: every surgery reached its stamped report card)
  1  something asked for could not be done (no window, a dump or picture not written)
  2  a bad option, script line or input file, found before anything runs
  3  --autoplay: some surgery did not reach its stamped report card (the player got stuck, a file
     it needs is broken, or it ran out of time); the state it stopped in is on standard error
)";
}

} // namespace desktop
