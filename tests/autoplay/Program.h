#pragma once
// Runs the mediplume program for a test and keeps its exit status and what it printed.
#include <string>
#include <vector>

namespace autoplay_test
{

struct Run
{
    int status = -1; // exit status; -1 when it did not exit normally (a signal)
    std::string out, err;
};

Run runProgram(const std::vector<std::string>& args);

// A fresh folder, removed with the object.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

} // namespace autoplay_test
