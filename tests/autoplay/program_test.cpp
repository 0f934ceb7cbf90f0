// The mediplume program's --autoplay, headless: it plays each surgery it knows to its stamped report
// card and back to the chooser for any seed, also after the monkey has had its way with the game or
// inside the surgery, and a game that cannot be finished ends the run with a failure and the state
// it was stuck in. Leaving the mouth in the middle of a drag leaves no looped sound playing.
#include "Program.h"

#include "tools/autoplay/AutoPlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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
    {"mouth", 2, 371, 242, 5},
    {"eye", 3, 791, 553, 6},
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

// With a banner at the bottom every scene is squeezed toward the top, so what the player sees of a
// node must be read where it is drawn, not where its parent places it (the low shelf of the ear's
// mixing, reached on seeds 1 and 3, is where the two differ most).
TEST(AutoplayProgram, PlaysEachSurgeryToItsStampedCardWithTheBannerShown)
{
    for (const Surgery& s : kPlayed)
        for (const char* seed : {"1", "2", "3"})
        {
            TempDir dir;
            const Played p = play(dir, {autoplayOf(s), "--ads", "simulated", "--seed", seed});
            expectDone(p, s, std::string("banner, seed ") + seed);
            ASSERT_TRUE(p.end.is_object());
            const auto& layer = p.end["tree"]["children"][0];
            EXPECT_LT(layer["scale"][1].get<float>(), 1) << "the chooser is not squeezed: no banner came";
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

// A script into the mouth surgery and through it, up to `moment`, where a finger holds something;
// the script's moves rub a tool in place one frame at a time.
enum class MouthMoment
{
    HoldingTheMachine,
    HoldingTheSpray,
    HoldingTheLaser,
    HoldingAJigsawPiece,
};

std::string mouthScript(MouthMoment moment, bool unfoldSettings)
{
    std::string s = intoThe(kPlayed[1]);
    auto line = [&s](const std::string& l) { s += l + "\n"; };
    // Down on a thumbnail, to the point, rubbed there for `frames` frames, up.
    auto rub = [&](int fromX, int fromY, int x, int y, int frames)
    {
        line("down " + std::to_string(fromX) + " " + std::to_string(fromY));
        line("wait 0.02");
        for (int i = 0; i < frames; ++i)
        {
            line("move " + std::to_string(x + (i % 2 == 0 ? 2 : -2)) + " " + std::to_string(y));
            line("wait 0.02");
        }
        line("up " + std::to_string(x) + " " + std::to_string(y));
        line("wait 0.6");
    };
    auto hold = [&](int fromX, int fromY, int x, int y)
    {
        if (unfoldSettings) line("tap 969 698\nwait 2");
        line("down " + std::to_string(fromX) + " " + std::to_string(fromY));
        line("wait 0.02");
        line("move " + std::to_string(x) + " " + std::to_string(y));
        line("wait 0.3");
    };
    line("drag 488 50 449 210 0.5\nwait 2.5"); // the opener onto the lips
    rub(155, 81, 637, 305, 60);                // the brush: its bristles on the yellow tooth
    if (moment == MouthMoment::HoldingTheMachine) return hold(404, 87, 500, 600), s;
    // The machine: its point on each germ tooth in turn.
    line("down 404 87\nwait 0.02");
    for (const auto& [x, y] : {std::pair{632, 187}, {637, 230}, {402, 184}, {388, 235}})
        for (int i = 0; i < 30; ++i)
            line("move " + std::to_string(x + (i % 2 == 0 ? 2 : -2)) + " " + std::to_string(y) +
                 "\nwait 0.02");
    line("up 388 235\nwait 0.6");
    if (moment == MouthMoment::HoldingTheSpray) return hold(579, 130, 500, 600), s;
    rub(579, 130, 554, 131, 55);  // the spray's nozzle on the tongue
    line("tap 727 63\nwait 2.2"); // the laser's close-up
    if (moment == MouthMoment::HoldingTheLaser) return hold(967, 169, 700, 300), s;
    // The laser's point on germs A, B and C.
    line("down 967 169\nwait 0.02");
    for (const auto& [x, y] : {std::pair{510, 183}, {706, 393}, {711, 120}})
        line("move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.1");
    line("up 711 120\nwait 2.5");
    line("drag 873 93 452 238 0.6\nwait 2"); // the lens onto the broken tooth: the jigsaw
    return hold(236, 130, 600, 300), s;      // whatever piece lies in the first tray slot
}

TEST(AutoplayProgram, LeavingTheMouthInTheMiddleOfADragLeavesNoLoopedSoundPlaying)
{
    struct Case
    {
        const char* where;
        MouthMoment moment;
    };
    const Case cases[] = {
        {"the machine", MouthMoment::HoldingTheMachine},
        {"the spray", MouthMoment::HoldingTheSpray},
        {"the laser", MouthMoment::HoldingTheLaser},
        {"a jigsaw piece", MouthMoment::HoldingAJigsawPiece},
    };
    for (const Case& c : cases)
        for (bool byLevelButton : {false, true})
        {
            SCOPED_TRACE(std::string(c.where) + (byLevelButton ? ", level button" : ", back key"));
            TempDir dir;
            std::string script = mouthScript(c.moment, byLevelButton);
            script += byLevelButton ? "down 969 510 1\nwait 0.02\nup 969 510 1\n" : "key back\n";
            script += "wait 2\n";
            writeFile(dir / "mouth.txt", script);
            const Played p = play(dir, {"--script", dir / "mouth.txt", "--seed", "3"});
            ASSERT_EQ(p.run.status, 0) << p.run.err.substr(0, 2000);
            ASSERT_TRUE(p.end.is_object());
            EXPECT_EQ(p.end["scene"], "loading_add");
            bool looped = false;
            for (const auto& e : p.end["audio"]["effects"])
            {
                if (!e["loop"].get<bool>()) continue;
                looped = true;
                EXPECT_TRUE(e["stopped"].get<bool>()) << e.dump();
            }
            EXPECT_TRUE(looped) << "the machine's sound was never played: the script went astray";
            // The script got as far as it meant to: to the spray, into the jigsaw.
            std::vector<std::string> played;
            for (const auto& e : p.end["audio"]["effects"])
                played.push_back(e["file"]);
            auto heard = [&](const char* file)
            { return std::find(played.begin(), played.end(), file) != played.end(); };
            EXPECT_EQ(heard("spray.mp3"), c.moment >= MouthMoment::HoldingTheSpray);
            EXPECT_EQ(heard("bone_pick.mp3"), c.moment == MouthMoment::HoldingAJigsawPiece);
        }
}

TEST(AutoplayProgram, FilesBrokenInTheAssetsFolderFallBackToThePackAndTheEarIsStillFinished)
{
    // Each of these, broken, once left the ear unfinishable: the plucker's thumbnail with size 0, the
    // germ without a box. The pack's copies are used instead, each with one warning.
    TempDir dir;
    std::filesystem::create_directories(dir / "assets");
    const std::string png = readFile(std::string(MEDIPLUME_ASSETS_DIR) + "/ES_BG.png");
    struct Bad
    {
        const char* file;
        std::string bytes;
    };
    const Bad bad[] = {
        {"ES_tool_1_thumb.png", "not a picture"},
        {"ES_BG.png", png.substr(0, png.size() / 2)}, // cut short
        {"Jums_1.json", "{\"bones\": [{\"name\": "},
        {"bottle_drop.plist", "<?xml version=\"1.0\"?><plist><dict><key>"},
    };
    for (const Bad& b : bad)
        writeFile(dir / (std::string("assets/") + b.file), b.bytes);
    const Played p = play(dir, {"--autoplay=ear", "--seed", "1", "--assets", dir / "assets"});
    expectDone(p, kPlayed[0], "broken files in --assets");
    for (const Bad& b : bad)
    {
        int fellBack = 0;
        for (const auto& w : p.end["warnings"])
            if (const std::string text = w["text"]; text.find(b.file) != std::string::npos)
                fellBack += text.find("falling back to") != std::string::npos;
        EXPECT_EQ(fellBack, 1) << b.file << "\n" << p.end["warnings"].dump(1);
    }
}

} // namespace

namespace
{
TEST(AutoplayProgram, WithNoListPlaysEverySurgeryToItsStampedCardInOneRun)
{
    TempDir dir;
    const Played p = play(dir, {"--autoplay", "--seed", "4"});
    EXPECT_EQ(p.run.status, 0) << p.run.err.substr(0, 4000);
    EXPECT_NE(p.run.err.find("autoplay: every surgery is done"), std::string::npos)
        << p.run.err.substr(0, 4000);
    ASSERT_TRUE(p.end.is_object());
    EXPECT_EQ(p.end["scene"], "Level_Screen");
    const std::vector<std::string> played = autoplay::playableSurgeries();
    EXPECT_FALSE(played.empty());
    for (const std::string& name : autoplay::kSurgeries)
    {
        EXPECT_EQ(std::count(played.begin(), played.end(), name), 1) << name;
        const std::string stamp = "stamp_good" + std::to_string(autoplay::surgeryLevel(name) - 1);
        EXPECT_EQ(p.end["store"].value(stamp, 0), 1) << name;
        EXPECT_NE(p.run.err.find(name + ": done"), std::string::npos) << name;
    }
}
} // namespace

namespace
{
TEST(AutoplayProgram, AStoreThatCannotBeWrittenKeepsTheGameGoingAndTheLastGoodFileAndSaysSoOnce)
{
    // The last good store is on disk; its temporary file's name is taken by a folder, so every
    // write fails (permissions would not stop a test running as root).
    TempDir dir;
    std::filesystem::create_directories(dir / "data/store.json.tmp");
    const std::string good =
        R"({"format": "mediplume-store", "version": 1, "entries": [{"key": "music", "int": 0}]})";
    writeFile(dir / "data/store.json", good);
    const Played p = play(dir, {"--autoplay=ear", "--seed", "6"});
    expectDone(p, kPlayed[0], "a store that cannot be written");
    EXPECT_EQ(readFile(dir / "data/store.json"), good);
    int said = 0;
    for (const auto& w : p.end["warnings"])
        said += w["text"].get<std::string>().find("could not be written") != std::string::npos;
    EXPECT_EQ(said, 1) << p.end["warnings"].dump(1);
}
} // namespace
