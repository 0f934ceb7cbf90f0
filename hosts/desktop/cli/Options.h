#pragma once
// The desktop program's command line.
#include "engine/core/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop
{

// A dump or screenshot taken at engine time `seconds`, or at the end of the run.
struct TimedOutput
{
    bool atEnd = false;
    double seconds = 0;
    std::string file;
};

inline const std::vector<std::string> kSurgeryNames = {"ear", "mouth", "eye", "nose"};

struct Options
{
    bool help = false;
    bool headless = false;
    int frameW = 1024, frameH = 768;
    std::optional<std::uint32_t> seed;
    std::vector<std::string> assets; // searched in the order given, before the generated pack
    std::string data;                // empty: the user's data folder
    std::string script;              // "-" for standard input
    std::string record;
    bool autoplay = false;
    std::vector<std::string> surgeries; // empty with autoplay: every built one
    std::string ads = "none";
    long monkey = 0;
    std::vector<TimedOutput> dumps, screenshots;
    std::vector<double> contextLosses; // engine times at which the GL context is lost on purpose
    std::string video;        // a WebM file of the run; empty: none
    std::string contactSheet; // a PNG of the run's key moments; empty: none
    engine::LogLevel logLevel = engine::LogLevel::Info;
};

// The largest frame side and the most monkey events the command line accepts.
inline constexpr int kMaxFrameSide = 8192;
inline constexpr long kMaxMonkeyEvents = 10'000'000;

struct ParsedOptions
{
    Options options;
    std::optional<std::string> error; // names the option and what is wrong with it
};

// Reads argv[1..]. Options may be given as "--name value" or "--name=value".
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The text --help prints.
std::string usageText();

} // namespace desktop
