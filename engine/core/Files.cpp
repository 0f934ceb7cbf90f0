/*
 * Turns asset names into paths by testing the search folders in order, with fullPathFor taking the
 * first hit of allPathsFor so both share one set of rules, and keeps one instance behind
 * fileUtils().
 */
#include "engine/core/Files.h"

#include <filesystem>

namespace engine
{

void FileUtils::addSearchPath(const std::string& dir, bool front)
{
    if (front)
        searchPaths_.insert(searchPaths_.begin(), dir);
    else
        searchPaths_.push_back(dir);
}

std::string FileUtils::fullPathFor(const std::string& name) const
{
    const std::vector<std::string> all = allPathsFor(name);
    return all.empty() ? std::string() : all.front();
}

std::vector<std::string> FileUtils::allPathsFor(const std::string& name) const
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    if (name.empty()) return found;
    std::error_code ec;
    const fs::path asked(name);
    if (asked.is_absolute())
    {
        if (fs::is_regular_file(asked, ec)) found.push_back(name);
        return found;
    }
    for (const auto& dir : searchPaths_)
    {
        const fs::path p = fs::path(dir) / asked;
        // The error_code overload makes a path that can't be checked count as a miss instead of
        // throwing.
        if (fs::is_regular_file(p, ec)) found.push_back(p.string());
    }
    // With no folders set, a relative name is tried against the working directory.
    if (searchPaths_.empty() && fs::is_regular_file(asked, ec)) found.push_back(name);
    return found;
}

void FileUtils::setWritablePath(std::string dir)
{
    // "save" becomes "save/"; an empty string stays empty.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    writable_ = std::move(dir);
}

FileUtils& fileUtils()
{
    static FileUtils f;
    return f;
}

} // namespace engine
