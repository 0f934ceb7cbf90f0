/*
 * Filters log lines by level, sends them to the sink or standard error, and keeps a list of
 * distinct warnings. The functions share one LogState, made on first use. warnOnce goes through
 * log(), so a warning below the log level is recorded though not written.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <unordered_set>

namespace engine
{
namespace
{
struct LogState
{
    LogLevel level = LogLevel::Info;
    std::function<void(LogLevel, std::string_view)> sink;
    std::function<double()> clock;
    std::vector<Warning> warnings;
    std::unordered_set<std::string> seen;
};

LogState& state()
{
    static LogState s;
    return s;
}

const char* levelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void log(LogLevel level, std::string_view text)
{
    auto& s = state();
    if (level < s.level)
        return;
    if (s.sink)
        s.sink(level, text);
    else
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

void setLogLevel(LogLevel level) { state().level = level; }
LogLevel logLevel() { return state().level; }
void setLogSink(std::function<void(LogLevel, std::string_view)> sink) { state().sink = std::move(sink); }
void setLogClock(std::function<double()> clock) { state().clock = std::move(clock); }

void warnOnce(std::string text)
{
    auto& s = state();
    // Marked as seen before logging, so a sink that reports the same text again returns here
    // instead of recursing.
    if (!s.seen.insert(text).second)
        return;
    // Logged first because the next statement moves text away.
    log(LogLevel::Warning, text);
    s.warnings.push_back({s.clock ? s.clock() : 0.0, std::move(text)});
}

const std::vector<Warning>& warnings() { return state().warnings; }

void clearWarnings()
{
    // Both are cleared, so an old text can be reported again.
    state().warnings.clear();
    state().seen.clear();
}

} // namespace engine
