#pragma once
// Where asset files are found and where the game may write. Searched in order: the asset folders
// given by the host (a real pack overrides by file name), then the generated pack.
#include <string>
#include <vector>

namespace engine
{

class FileUtils
{
public:
    void setSearchPaths(std::vector<std::string> dirs) { searchPaths_ = std::move(dirs); }
    void addSearchPath(const std::string& dir, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // The path of the first folder that has `name`; `name` itself when it is absolute and exists;
    // empty when none has it.
    std::string fullPathFor(const std::string& name) const;
    // Every folder's copy of `name`, in search order (readers fall back to the next copy when one
    // is broken); the same rules as fullPathFor.
    std::vector<std::string> allPathsFor(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPathFor(name).empty(); }

    // The writable folder (store, screenshot), with a trailing slash.
    void setWritablePath(std::string dir);
    const std::string& writablePath() const { return writable_; }

private:
    std::vector<std::string> searchPaths_;
    std::string writable_ = "./";
};

FileUtils& fileUtils();

} // namespace engine
