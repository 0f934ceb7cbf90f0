// A long session in one process: the player plays every built surgery again and again, and what the
// game holds stays flat from one round to the next (the tree, the scheduler, the texture cache and
// the process's memory), so a child playing all afternoon never runs the game out of memory.
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "engine/core/Director.h"
#include "engine/media/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace
{
// Resident memory of this process in kB.
long residentKb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Round
{
    std::size_t nodes, scheduler, textures;
    long memoryKb;
};

TEST(LongSession, EverySurgeryAgainAndAgainKeepsTheTreeTheSchedulerTheTexturesAndTheMemoryFlat)
{
    const std::vector<std::string> surgeries = autoplay::playableSurgeries();
    ASSERT_FALSE(surgeries.empty());
#ifdef MEDIPLUME_SANITIZED
    const int kSurgeries = 24; // the sanitizer build is several times slower
#else
    const int kSurgeries = 100;
#endif
    const int rounds =
        (kSurgeries + static_cast<int>(surgeries.size()) - 1) / static_cast<int>(surgeries.size());
    autoplay::HeadlessGame game(MEDIPLUME_ASSETS_DIR, 21);
    std::vector<Round> seen;
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const autoplay::PlayResult r = autoplay::playToEnd(game, {surgeries}, 100 + round, 3600);
        ASSERT_TRUE(r.succeeded) << r.report;
        // Back on the chooser: what the game holds there, between two rounds.
        const autoplay::SceneView v = autoplay::SceneView::capture();
        ASSERT_EQ(v.scene(), "Level_Screen");
        seen.push_back({v.nodes().size(), engine::director().scheduler().entryCount(),
                        engine::textureCache().size(), residentKb()});
        std::cout << "round " << round << ": " << surgeries.size() << " surgeries, " << seen.back().nodes
                  << " nodes, " << seen.back().scheduler << " scheduler entries, " << seen.back().textures
                  << " textures, " << seen.back().memoryKb << " kB resident\n";
    }
    // The first round loads most of what the session uses; after it the tree and the scheduler do
    // not grow at all. The texture cache meets a picture a round has not drawn before now and then
    // (the patients' and germs' looks are random) but never holds more than the pack's pictures and
    // its particle files' embedded ones. The memory grows by at most a little a round: the headless
    // services' records of every sound played, which the dump shows.
    std::size_t pictures = 0;
    for (const auto& f : std::filesystem::directory_iterator(MEDIPLUME_ASSETS_DIR))
        pictures += f.path().extension() == ".png" || f.path().extension() == ".plist";
    const Round& first = seen[1];
    for (std::size_t i = 2; i < seen.size(); ++i)
    {
        SCOPED_TRACE("round " + std::to_string(i));
        EXPECT_EQ(seen[i].nodes, first.nodes);
        EXPECT_LE(seen[i].scheduler, first.scheduler);
        EXPECT_LE(seen[i].textures, pictures);
    }
    const long grown = seen.back().memoryKb - first.memoryKb;
    RecordProperty("memory_growth_kb", static_cast<int>(grown));
#ifndef MEDIPLUME_SANITIZED // the address sanitizer keeps freed memory back on purpose, so it grows
    constexpr long kMemoryPerRoundKb = 256;
    EXPECT_LE(grown, kMemoryPerRoundKb * static_cast<long>(seen.size() - 2))
        << "from " << first.memoryKb << " kB after round 1 to " << seen.back().memoryKb << " kB";
#endif
}
} // namespace
