// A process killed at any moment while it rewrites the store leaves a store that reads back whole:
// the values of the last finished flush or of the one before, never a broken file or a mix.
#include "engine/core/Log.h"
#include "engine/platform/FileStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
constexpr int runs = 200;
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
} // namespace

TEST(StoreCrash, AKillAtAnyMomentLeavesTheOldOrTheNewValues)
{
    const fs::path folder =
        fs::temp_directory_path() / ("mediplume-store-crash-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    engine::setLogSink([](engine::LogLevel, std::string_view) {});

    int last = 0, advanced = 0, killedMidWrite = 0;
    for (int run = 0; run < runs; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t pid = startHelper(folder);
        ASSERT_GT(pid, 0) << "the helper did not start (or found the store unreadable)";
        ::usleep(killDelayMicroseconds(run));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the helper ended by itself";
        if (fs::exists(fs::path(folder) / "store.json.tmp")) ++killedMidWrite;

        engine::clearWarnings();
        engine::FileStore store(folder);
        ASSERT_TRUE(engine::warnings().empty()) << engine::warnings()[0].text;
        const int round = store.getInteger("round", 0);
        if (round == 0)
        {
            EXPECT_TRUE(store.entries().empty()); // killed before its first flush ended
        }
        else
        {
            ASSERT_EQ(store.entries().size(), static_cast<std::size_t>(keyCount + 2));
            for (int k = 0; k < keyCount; ++k)
                ASSERT_EQ(store.getInteger("k" + std::to_string(k), -1), round) << "key " << k;
            EXPECT_EQ(store.getString("text"),
                      std::string(static_cast<std::size_t>(round % 500), 'x') + std::to_string(round));
        }
        ASSERT_GE(round, last) << "a finished flush was lost";
        advanced += round > last;
        last = round;
    }
    engine::setLogSink({});
    std::cout << runs << " kills: the store advanced in " << advanced << ", " << killedMidWrite
              << " left a half-written temporary file, " << last << " rounds written in all\n";
    RecordProperty("advanced", advanced);
    RecordProperty("killed_mid_write", killedMidWrite);
    EXPECT_GT(last, 0);
    fs::remove_all(folder);
}
