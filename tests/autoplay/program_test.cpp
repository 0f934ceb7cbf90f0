// The mediplume program's --autoplay, headless: it plays the ear surgery to its stamped report card
// and back to the chooser for any seed, also after the monkey has had its way with the game, and a
// game that cannot be finished ends the run with a failure and the state it was stuck in.
#include "Program.h"

#include "tools/autoplay/AutoPlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using autoplay_test::readFile;
using autoplay_test::Run;
using autoplay_test::runProgram;
using autoplay_test::TempDir;
using autoplay_test::writeFile;

// Title, the second patient, skip, the loading scene, the ear hospital: the ear surgery is running.
const char* const kIntoTheEar = R"(wait 1
tap 130 117
wait 2
tap 692 563
wait 2.5
tap 720 230
wait 8
tap 782 159
wait 3
)";

struct Played
{
    Run run;
    nlohmann::json end; // the dump at the end of the run
};

Played play(const TempDir& dir, std::vector<std::string> args)
{
    const std::string dump = dir / "end.json";
    std::vector<std::string> all = {"--headless", "--data", dir / "data", "--dump-at", "end", dump};
    all.insert(all.end(), args.begin(), args.end());
    Played p;
    p.run = runProgram(all);
    p.end = nlohmann::json::parse(readFile(dump), nullptr, false);
    return p;
}

// The run reached the ear's report card with its stamp stored and came back to the chooser.
void expectEarDone(const Played& p, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(p.run.status, 0) << p.run.err.substr(0, 4000);
    ASSERT_TRUE(p.end.is_object()) << "no dump at the end";
    EXPECT_EQ(p.end["scene"], "Level_Screen");
    EXPECT_EQ(p.end["store"].value("stamp_good0", 0), 1);
    EXPECT_NE(p.run.err.find("ear: done"), std::string::npos) << p.run.err.substr(0, 4000);
    for (const auto& w : p.end["warnings"])
        EXPECT_EQ(w["text"].get<std::string>().find("file not found"), std::string::npos) << w.dump();
}

TEST(AutoplayProgram, PlaysTheEarToItsStampedCardForEverySeed)
{
    for (const char* seed : {"1", "2", "3"})
    {
        TempDir dir;
        expectEarDone(play(dir, {"--autoplay=ear", "--seed", seed}), std::string("seed ") + seed);
    }
}

TEST(AutoplayProgram, FinishesTheEarWhereverTheMonkeyLeftTheGame)
{
#ifdef MEDIPLUME_SANITIZED
    const int seeds = 3; // the sanitizer build is several times slower
#else
    const int seeds = 10;
#endif
    for (int seed = 1; seed <= seeds; ++seed)
    {
        TempDir dir;
        expectEarDone(play(dir, {"--autoplay=ear", "--monkey", "5000", "--seed", std::to_string(seed)}),
                      "monkey, seed " + std::to_string(seed));
    }
}

TEST(AutoplayProgram, FinishesTheEarAfterTheMonkeyPlayedInsideIt)
{
    for (const char* seed : {"4", "5", "6"})
    {
        TempDir dir;
        writeFile(dir / "ear.txt", kIntoTheEar);
        expectEarDone(
            play(dir, {"--script", dir / "ear.txt", "--monkey", "1500", "--autoplay=ear", "--seed", seed}),
            std::string("monkey in the ear, seed ") + seed);
    }
}

TEST(AutoplayProgram, AStuckGameFailsTheRunWithItsState)
{
    // The plucker's thumbnail is unreadable: it comes up with size 0 and can never be picked.
    TempDir dir;
    std::filesystem::create_directories(dir / "assets");
    writeFile(dir / "assets/ES_tool_1_thumb.png", "not a picture");
    const Played p = play(dir, {"--autoplay=ear", "--seed", "1", "--assets", dir / "assets"});
    EXPECT_EQ(p.run.status, 3);
    EXPECT_NE(
        p.run.err.find("autoplay: the run fails: nothing in Ear_Surgery has changed for 60 engine seconds"),
        std::string::npos)
        << p.run.err.substr(0, 2000);
    // The state it was stuck in follows, as a dump.
    const std::size_t at = p.run.err.find("the state at that moment:\n{");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(p.run.err.find("\"scene\": \"Ear_Surgery\"", at), std::string::npos);
    ASSERT_TRUE(p.end.is_object());
    EXPECT_EQ(p.end["scene"], "Ear_Surgery");
    EXPECT_EQ(p.end["store"].value("stamp_good0", 0), 0);
    EXPECT_NE(p.run.err.find("ear: failed"), std::string::npos);
}

TEST(AutoplayProgram, GoesOnToTheNextSurgeryAndSkipsOneNotBuilt)
{
    std::string standIn;
    for (const std::string& name : autoplay::kSurgeries)
        if (!autoplay::surgeryBuilt(autoplay::surgeryLevel(name))) standIn = name;
    if (standIn.empty()) GTEST_SKIP() << "every surgery is built";

    TempDir dir;
    const Played p = play(dir, {"--autoplay=ear," + standIn, "--seed", "2"});
    EXPECT_EQ(p.run.status, 3) << p.run.err.substr(0, 2000); // not every surgery reached its card
    EXPECT_NE(p.run.err.find("ear: done"), std::string::npos) << p.run.err.substr(0, 2000);
    EXPECT_NE(p.run.err.find(standIn + ": skipped"), std::string::npos) << p.run.err.substr(0, 2000);
    ASSERT_TRUE(p.end.is_object());
    // From the ear's card back to the chooser, into the stand-in, seen for what it is, and out again.
    EXPECT_EQ(p.end["scene"], "Level_Screen");
    EXPECT_EQ(p.end["store"].value("stamp_good0", 0), 1);
    EXPECT_EQ(p.end["globals"].value("selectedLevel", 0), autoplay::surgeryLevel(standIn));
}

} // namespace
