#pragma once
// Engine log and the list of warnings about missing or unreadable files and bad data.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error
};

struct Warning
{
    double t = 0; // engine seconds when it was first reported
    std::string text;
};

// Writes one line to the log sink (standard error unless replaced) when at or above the log level.
void log(LogLevel level, std::string_view text);
inline void logDebug(std::string_view text) { log(LogLevel::Debug, text); }
inline void logInfo(std::string_view text) { log(LogLevel::Info, text); }

void setLogLevel(LogLevel level);
LogLevel logLevel();
// Replaces where log lines go; an empty function restores standard error.
void setLogSink(std::function<void(LogLevel, std::string_view)> sink);

// Reports a missing or broken file or bad data. Each distinct text is recorded and logged once.
void warnOnce(std::string text);
const std::vector<Warning>& warnings();
void clearWarnings();

// The clock warnings are stamped with; the director installs its own.
void setLogClock(std::function<double()> clock);

} // namespace engine
