// The player in this process: from whatever scene it finds the game in, a player that has never seen
// it before finishes the surgery it plays; and after the monkey has played over a surgery or one of
// its mini-games or mini scenes, the game can still be finished (the watchdog would fail a state
// that cannot).
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "game/scenes/Level_Screen.h"
#include "game/scenes/loading_add.h"
#include "hosts/desktop/cli/Input.h"
#include "hosts/desktop/cli/Monkey.h"
#include "hosts/desktop/cli/Session.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{
using autoplay::HeadlessGame;
using autoplay::PlayerConfig;
using autoplay::SceneView;
using autoplay::Seen;

// A surgery the player plays here: its scene and the stamp its card stores.
struct Surgery
{
    PlayerConfig config;
    const char* scene;
    const char* stamp;
};
const Surgery kEar{{{"ear"}}, "Ear_Surgery", "stamp_good0"};
const Surgery kMouth{{{"mouth"}}, "Mouth_Surgery", "stamp_good1"};
const Surgery kNose{{{"nose"}}, "Nose_Surgery", "stamp_good3"};
const Surgery kEye{{{"eye"}}, "Eye_Surgery", "stamp_good2"};

using Where = std::function<bool(const SceneView&)>;

// A mini-game panel of the surgery stands open (its backdrop's panel is scaled up and still).
Where panelOpen(const Surgery& surgery, const char* backdrop)
{
    return [scene = surgery.scene, backdrop](const SceneView& v)
    {
        if (v.scene() != scene) return false;
        const Seen* b = v.byImage(backdrop);
        if (!b || b->parent < 0) return false;
        const Seen& panel = v.nodes()[static_cast<std::size_t>(b->parent)];
        return panel.scaled() && panel.actions == 0;
    };
}

Where inSurgeryFor(const Surgery& surgery, double seconds)
{
    auto since = std::make_shared<double>(-1);
    return [scene = surgery.scene, since, seconds](const SceneView& v)
    {
        if (v.scene() != scene || v.transitioning()) return false;
        if (*since < 0) *since = v.time();
        return v.time() - *since >= seconds;
    };
}

// A mini scene of the surgery (its layer class) has come in and stands still with touches on.
Where miniSceneOpen(const char* cls)
{
    return [cls](const SceneView& v)
    {
        const Seen* mini = v.byClass(cls);
        return mini && mini->actions == 0 && v.touchable();
    };
}

// Part of the nose's germs are on the plate: the picker is in the middle of its trips.
bool germsHalfCarried(const SceneView& v)
{
    const Seen* picker = v.scene() == "Nose_Surgery" ? v.byImage("NS_used_tool_4.png") : nullptr;
    return picker && picker->tag >= 1 && picker->tag < 4;
}

// The eye-cleaning close-up has dropped in and stands still.
bool closeUpOpen(const SceneView& v)
{
    const Seen* closeUp = v.byClass("Eye_Cleaning");
    return closeUp && closeUp->actions == 0 && v.touchable();
}

// A side panel of the eye surgery holding `image` stands still on the screen.
Where eyePanelIn(const char* image)
{
    return [image](const SceneView& v)
    {
        if (v.scene() != "Eye_Surgery") return false;
        const Seen* child = v.byImage(image);
        if (!child || child->parent < 0) return false;
        const Seen& panel = v.nodes()[static_cast<std::size_t>(child->parent)];
        return panel.actions == 0 && panel.centre().x > 0 && v.touchable();
    };
}

// Plays with a first player until `where` holds; that player is then dropped, its finger lifted.
bool playUntil(HeadlessGame& game, const Surgery& surgery, const Where& where, std::uint32_t seed,
               double maxSeconds = 300)
{
    engine::Random random(seed);
    autoplay::AutoPlayer first(surgery.config, game.input(), random);
    const double start = game.time();
    while (game.time() - start < maxSeconds)
    {
        if (where(SceneView::capture())) return true;
        if (!first.step()) return false;
        game.tick();
    }
    return false;
}

// A fresh player finishes: the surgery's stamp is stored and the game is back on the chooser.
void expectFinished(HeadlessGame& game, const Surgery& surgery, std::uint32_t seed, const std::string& what)
{
    SCOPED_TRACE(what);
    const autoplay::PlayResult r = autoplay::playToEnd(game, surgery.config, seed + 1000, 900);
    EXPECT_TRUE(r.finished) << "still playing after " << r.engineSeconds << " engine seconds";
    EXPECT_TRUE(r.succeeded) << r.report;
    EXPECT_EQ(SceneView::capture().scene(), "Level_Screen");
    EXPECT_EQ(SceneView::storeInteger(surgery.stamp), 1);
}

class AutoplayPlayer : public ::testing::Test
{
protected:
    AutoplayPlayer() { engine::setLogLevel(engine::LogLevel::Warning); }
    ~AutoplayPlayer() override { engine::setLogLevel(engine::LogLevel::Info); }
};

TEST_F(AutoplayPlayer, TakesOverFromAnyScene)
{
    struct Start
    {
        const char* name;
        const Surgery& surgery;
        Where where;
    };
    const auto hasCard = [](const SceneView& v) { return v.byClass("Report_Card") != nullptr; };
    const Start starts[] = {
        {"the title", kEar, [](const SceneView& v) { return v.scene() == "Main_Screen"; }},
        {"the name overlay", kEar, [](const SceneView& v) { return v.byClass("Name_Screen") != nullptr; }},
        {"the loading scene", kEar, [](const SceneView& v) { return v.scene() == "loading_add"; }},
        {"the chooser", kEar,
         [](const SceneView& v) { return v.scene() == "Level_Screen" && v.touchable(); }},
        {"the ear, just opened", kEar, inSurgeryFor(kEar, 0.5)},
        {"the ear, mid-way through a step", kEar, inSurgeryFor(kEar, 13.3)},
        {"the mixing mini-game", kEar, panelOpen(kEar, "ES_M1_BG.png")},
        {"the germ mini-game", kEar, panelOpen(kEar, "ES_M2_Ear.png")},
        {"the nerve mini-game", kEar, panelOpen(kEar, "ES_M3_penal.png")},
        {"the ear's report card", kEar, hasCard},
        {"the mouth, just opened", kMouth, inSurgeryFor(kMouth, 0.5)},
        {"the mouth, mid-way through a step", kMouth, inSurgeryFor(kMouth, 6.3)},
        {"the germ laser", kMouth, miniSceneOpen("Mouth_Jums_Kills")},
        {"the teeth jigsaw", kMouth, miniSceneOpen("Teeth_Repair")},
        {"the mouth's report card", kMouth, hasCard},
        {"the nose, just opened", kNose, inSurgeryFor(kNose, 0.5)},
        {"the nose, mid-way through a step", kNose, inSurgeryFor(kNose, 6.2)},
        {"the bone game", kNose, panelOpen(kNose, "NS_MG_BG.png")},
        {"the nose, with germs half carried", kNose, germsHalfCarried},
        {"the nose's report card", kNose, hasCard},
        {"the eye, just opened", kEye, inSurgeryFor(kEye, 0.5)},
        {"the bandage panel", kEye, eyePanelIn("ES_banded_thamb_1.png")},
        {"the eye-cleaning close-up", kEye, closeUpOpen},
        {"the eye colours", kEye, eyePanelIn("ES_Panal_Eyeball_1.png")},
        {"the vision test", kEye, eyePanelIn("ES_VisionGlass_thumb_1.png")},
        {"the sunglasses", kEye, eyePanelIn("sunglass_thamb_1.png")},
        {"the eye's report card", kEye, hasCard},
    };
    for (const Start& s : starts)
    {
        HeadlessGame game(MEDIPLUME_ASSETS_DIR, 11);
        ASSERT_TRUE(playUntil(game, s.surgery, s.where, 11)) << "never got to " << s.name;
        expectFinished(game, s.surgery, 11, std::string("from ") + s.name);
    }
}

TEST_F(AutoplayPlayer, StartsFromAChooserOrLoadingSceneItDidNotWalkTo)
{
    for (bool loading : {false, true})
    {
        HeadlessGame game(MEDIPLUME_ASSETS_DIR, 3);
        engine::director().replaceScene(loading ? game::loading_add::createScene()
                                                : game::Level_Screen::createScene());
        game.tick();
        expectFinished(game, kEar, 3, loading ? "from a loading scene" : "from a chooser");
    }
}

// The monkey's input, between frames, through the host's own command runner; back presses are left
// out so the game stays in the surgery the monkey was let loose on.
void runMonkey(HeadlessGame& game, long events, std::uint32_t seed)
{
    desktop::InputPort port;
    desktop::Monkey monkey(events, seed);
    desktop::CommandRunner runner(
        [&]() -> std::optional<desktop::Command>
        {
            while (auto c = monkey.next())
                if (c->kind != desktop::Command::Kind::KeyBack) return c;
            return std::nullopt;
        },
        port, {}, true);
    while (true)
    {
        runner.runBetweenFrames();
        if (runner.done()) break;
        game.tick();
        runner.frameTicked();
    }
}

TEST_F(AutoplayPlayer, EachSurgeryCanBeFinishedAfterTheMonkeyPlayedInIt)
{
#ifdef MEDIPLUME_SANITIZED
    const std::uint32_t seeds = 2; // the sanitizer build is several times slower
#else
    const std::uint32_t seeds = 12;
#endif
    struct Start
    {
        const char* name;
        const Surgery& surgery;
        const char* backdrop;  // null: the surgery's own steps, a second in
        Where where = nullptr; // or wherever this says
    };
    for (const Start& s :
         {Start{"the ear", kEar, nullptr}, Start{"the mixing", kEar, "ES_M1_BG.png"},
          Start{"the germs", kEar, "ES_M2_Ear.png"}, Start{"the nerves", kEar, "ES_M3_penal.png"},
          Start{"the mouth", kMouth, nullptr},
          Start{"the germ laser", kMouth, nullptr, miniSceneOpen("Mouth_Jums_Kills")},
          Start{"the teeth jigsaw", kMouth, nullptr, miniSceneOpen("Teeth_Repair")},
          Start{"the nose", kNose, nullptr}, Start{"the bone game", kNose, "NS_MG_BG.png"},
          Start{"the nose's germs", kNose, nullptr, germsHalfCarried},
          // The eye switches touches off often: a finger lifted meanwhile is never heard.
          Start{"the eye", kEye, nullptr},
          Start{"the eye's later tools", kEye, nullptr, eyePanelIn("ES_Panal_Eyeball_1.png")},
          Start{"the eye-cleaning close-up", kEye, nullptr, closeUpOpen}})
        for (std::uint32_t seed = 1; seed <= seeds; ++seed)
        {
            HeadlessGame game(MEDIPLUME_ASSETS_DIR, seed);
            const Where where = s.where      ? s.where
                                : s.backdrop ? panelOpen(s.surgery, s.backdrop)
                                             : inSurgeryFor(s.surgery, 1);
            ASSERT_TRUE(playUntil(game, s.surgery, where, seed)) << s.name;
            runMonkey(game, 400, seed);
            expectFinished(game, s.surgery, seed,
                           std::string("monkey on ") + s.name + ", seed " + std::to_string(seed));
        }
}

} // namespace

namespace
{
TEST_F(AutoplayPlayer, AFileBrokenInEveryFolderThatBlocksAStepFailsTheRunNamingIt)
{
    // A copy of the pack with one file broken is the only folder searched: no good copy is left.
    struct Case
    {
        const char* file;
        const char* bytes;
    };
    for (const Case& c : {Case{"ES_tool_1_thumb.png", "not a picture"}, Case{"Jums_1.json", "{\"bones\": ["}})
    {
        SCOPED_TRACE(c.file);
        const std::filesystem::path pack =
            std::filesystem::temp_directory_path() / ("mediplume_broken_pack_" + std::to_string(::getpid()));
        std::filesystem::remove_all(pack);
        std::filesystem::copy(MEDIPLUME_ASSETS_DIR, pack, std::filesystem::copy_options::recursive);
        std::ofstream(pack / c.file, std::ios::binary | std::ios::trunc) << c.bytes;

        HeadlessGame game(pack.string(), 5);
        ::testing::internal::CaptureStderr();
        const autoplay::PlayResult r = autoplay::playToEnd(game, kEar.config, 5, 900);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.succeeded);
        const std::string said =
            std::string(c.file) + " cannot be read, and nothing in Ear_Surgery has changed";
        EXPECT_NE(r.report.find(said), std::string::npos) << r.report;
        // The state it was stuck in follows, as a dump.
        EXPECT_NE(err.find("the state at that moment:\n{"), std::string::npos) << err.substr(0, 2000);
        EXPECT_EQ(SceneView::storeInteger(kEar.stamp), 0);
        std::filesystem::remove_all(pack);
    }
}
} // namespace
