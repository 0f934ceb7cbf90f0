// The mediplume program's --autoplay, headless: it plays each surgery it knows to its stamped report
// card and back to the chooser for any seed, also after the monkey has had its way with the game or
// inside the surgery, and a game that cannot be finished ends the run with a failure and the state
// it was stuck in.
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

// The surgeries the player plays, with the hospital that opens each and how long the ambulance takes
// to get there and fade into it.
struct Surgery
{
    const char* name;
    int level;
    int hospitalX, hospitalY;
    double drive;
};
constexpr Surgery kPlayed[] = {
    {"ear", 1, 782, 159, 3},
    {"nose", 4, 421, 623, 6},
};

// Title, the second patient, skip, the loading scene, the surgery's hospital: the surgery is running.
std::string intoThe(const Surgery& s)
{
    return "wait 1\ntap 130 117\nwait 2\ntap 692 563\nwait 2.5\ntap 720 230\nwait 8\ntap " +
           std::to_string(s.hospitalX) + " " + std::to_string(s.hospitalY) + "\nwait " +
           std::to_string(s.drive) + "\n";
}

std::string stampOf(const Surgery& s)
{
    return "stamp_good" + std::to_string(s.level - 1);
}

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

// The run reached the surgery's report card with its stamp stored and came back to the chooser.
void expectDone(const Played& p, const Surgery& s, const std::string& what)
{
    SCOPED_TRACE(std::string(s.name) + ", " + what);
    EXPECT_EQ(p.run.status, 0) << p.run.err.substr(0, 4000);
    ASSERT_TRUE(p.end.is_object()) << "no dump at the end";
    EXPECT_EQ(p.end["scene"], "Level_Screen");
    EXPECT_EQ(p.end["store"].value(stampOf(s), 0), 1);
    EXPECT_NE(p.run.err.find(std::string(s.name) + ": done"), std::string::npos) << p.run.err.substr(0, 4000);
    for (const auto& w : p.end["warnings"])
        EXPECT_EQ(w["text"].get<std::string>().find("file not found"), std::string::npos) << w.dump();
}

std::string autoplayOf(const Surgery& s)
{
    return std::string("--autoplay=") + s.name;
}

TEST(AutoplayProgram, PlaysEachSurgeryToItsStampedCardForEverySeed)
{
    for (const Surgery& s : kPlayed)
        for (const char* seed : {"1", "2", "3"})
        {
            TempDir dir;
            expectDone(play(dir, {autoplayOf(s), "--seed", seed}), s, std::string("seed ") + seed);
        }
}

TEST(AutoplayProgram, FinishesEachSurgeryWhereverTheMonkeyLeftTheGame)
{
#ifdef MEDIPLUME_SANITIZED
    const int seeds = 3; // the sanitizer build is several times slower
#else
    const int seeds = 10;
#endif
    for (const Surgery& s : kPlayed)
        for (int seed = 1; seed <= seeds; ++seed)
        {
            TempDir dir;
            expectDone(play(dir, {autoplayOf(s), "--monkey", "5000", "--seed", std::to_string(seed)}), s,
                       "monkey, seed " + std::to_string(seed));
        }
}

TEST(AutoplayProgram, FinishesEachSurgeryAfterTheMonkeyPlayedInsideIt)
{
    for (const Surgery& s : kPlayed)
        for (const char* seed : {"4", "5", "6"})
        {
            TempDir dir;
            writeFile(dir / "into.txt", intoThe(s));
            expectDone(
                play(dir, {"--script", dir / "into.txt", "--monkey", "1500", autoplayOf(s), "--seed", seed}),
                s, std::string("monkey inside, seed ") + seed);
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
