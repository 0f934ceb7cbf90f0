// A process killed at any moment while it rewrites the store leaves a store that reads back whole:
// the values of the last finished flush or of the one before, never a broken file or a mix. A
// thousand kills, on several folders at once.
#include "engine/core/Log.h"
#include "engine/platform/FileStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 1000;
constexpr int kFolders = 4;
constexpr int keyCount = 64; // as in the helper

// Kill delays spread over 0–20 ms by a fixed stride, so every run of the test tries the same moments.
unsigned killDelayMicroseconds(int run)
{
    return static_cast<unsigned>(run) * 7919u % 20000u;
}

// Starts the helper on `folder` and returns its pid once it has the store open; -1 on failure.
pid_t startHelper(const fs::path& folder)
{
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = STORE_CRASH_HELPER, argument = folder.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char ready = 0;
    const bool started = rc == 0 && ::read(fds[0], &ready, 1) == 1;
    ::close(fds[0]);
    if (rc == 0 && !started)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return rc == 0 ? pid : -1;
}

// What one folder's kills found; `failure` says the first thing that was wrong.
struct Kills
{
    int advanced = 0, killedMidWrite = 0, last = 0;
    std::string failure;
};

// `count` kills of the helper on one folder, one after the other, each store read back at once.
// Runs on a thread of its own: it reports instead of asserting.
Kills killRepeatedly(const fs::path& folder, int first, int count)
{
    Kills k;
    fs::remove_all(folder);
    for (int run = first; run < first + count && k.failure.empty(); ++run)
    {
        const std::string at = "run " + std::to_string(run) + ": ";
        const pid_t pid = startHelper(folder);
        if (pid <= 0)
        {
            k.failure = at + "the helper did not start (or found the store unreadable)";
            break;
        }
        ::usleep(killDelayMicroseconds(run));
        ::kill(pid, SIGKILL);
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        {
            k.failure = at + "the helper ended by itself";
            break;
        }
        if (fs::exists(folder / "store.json.tmp")) ++k.killedMidWrite;

        std::string reason;
        std::ifstream in(folder / "store.json", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const bool exists = fs::exists(folder / "store.json");
        const auto entries = exists ? engine::FileStore::parse(bytes, reason) : engine::StoreEntries{};
        if (!entries)
        {
            k.failure = at + "the store does not read back: " + reason;
            break;
        }
        auto integer = [&](const std::string& key)
        {
            const auto it = entries->find(key);
            return it != entries->end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                                   : -1;
        };
        const int round = entries->empty() ? 0 : integer("round");
        if (round < 0) k.failure = at + "entries without a round";
        if (round > 0)
        {
            if (entries->size() != static_cast<std::size_t>(keyCount + 2))
                k.failure = at + std::to_string(entries->size()) + " entries";
            for (int key = 0; key < keyCount; ++key)
                if (integer("k" + std::to_string(key)) != round)
                    k.failure = at + "key " + std::to_string(key) + " is from another round";
            const auto text = entries->find("text");
            if (text == entries->end() ||
                text->second != engine::StoreValue(std::string(static_cast<std::size_t>(round % 500), 'x') +
                                                   std::to_string(round)))
                k.failure = at + "the text is from another round";
        }
        if (round < k.last) k.failure = at + "a finished flush was lost";
        k.advanced += round > k.last;
        k.last = round;
    }
    fs::remove_all(folder);
    return k;
}
} // namespace

TEST(StoreCrash, AKillAtAnyMomentLeavesTheOldOrTheNewValues)
{
    // The kills run on several folders at once, so a thousand of them take seconds.
    const fs::path base = fs::temp_directory_path() / ("mediplume-store-crash-" + std::to_string(::getpid()));
    std::vector<std::future<Kills>> folders;
    for (int f = 0; f < kFolders; ++f)
        folders.push_back(std::async(std::launch::async, killRepeatedly, base / std::to_string(f),
                                     f * (kRuns / kFolders), kRuns / kFolders));
    int advanced = 0, killedMidWrite = 0, rounds = 0;
    for (auto& folder : folders)
    {
        const Kills k = folder.get();
        EXPECT_EQ(k.failure, "");
        EXPECT_GT(k.last, 0);
        advanced += k.advanced;
        killedMidWrite += k.killedMidWrite;
        rounds += k.last;
    }
    std::cout << kRuns << " kills: the store advanced in " << advanced << ", " << killedMidWrite
              << " left a half-written temporary file, " << rounds << " rounds written in all\n";
    RecordProperty("advanced", advanced);
    RecordProperty("killed_mid_write", killedMidWrite);
    fs::remove_all(base);
}
