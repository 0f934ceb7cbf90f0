#pragma once
// Runs the mediplume program for a test: arguments, standard input, a time limit, and what it
// printed.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace desktop_test
{

struct RunResult
{
    int status = -1; // exit status; -1 when it did not exit by itself (killed or timed out)
    bool timedOut = false;
    std::string out, err;
};

struct RunOptions
{
    std::string stdinText;
    std::chrono::seconds limit{120};
    std::vector<std::string> env; // NAME=VALUE added to the environment
    // Sends SIGTERM after this long when not zero (as a desktop session ending would).
    std::chrono::milliseconds terminateAfter{0};
    // Sends SIGTERM once this says so (asked every few milliseconds while the program runs).
    std::function<bool()> terminateWhen;
    // The program to run instead of mediplume (argv[0] of `args` then is the first argument).
    std::string program;
};

RunResult runProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

} // namespace desktop_test
