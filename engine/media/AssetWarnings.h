#pragma once
// Reports the problems found while reading one asset file, each once, and not without end: a garbage
// file would otherwise fill the warning list with one line per byte.
#include "engine/core/Log.h"

#include <set>
#include <string>
#include <string_view>

namespace engine
{

// A name taken from the file, cut to a length fit for a warning line (garbage can be any length).
inline std::string shownName(std::string_view text)
{
    return text.size() <= 60 ? std::string(text) : std::string(text.substr(0, 60)) + "...";
}

class AssetWarnings
{
public:
    explicit AssetWarnings(std::string fileName, int limit = 12) : file_(std::move(fileName)), limit_(limit)
    {
    }

    const std::string& file() const { return file_; }

    // Logs "<file>: <text>" through warnOnce, up to the limit; then one line saying the rest is untold.
    void warn(const std::string& text)
    {
        if (seen_.size() > static_cast<std::size_t>(limit_) || !seen_.insert(text).second) return;
        if (seen_.size() <= static_cast<std::size_t>(limit_))
            warnOnce(file_ + ": " + text);
        else
            warnOnce(file_ + ": more problems are not reported");
    }

    // Distinct problems found so far.
    int count() const { return static_cast<int>(seen_.size()); }

private:
    std::string file_;
    int limit_;
    std::set<std::string> seen_;
};

} // namespace engine
