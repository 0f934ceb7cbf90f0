// The player in this process: from whatever scene it finds the game in, a player that has never seen
// it before finishes the ear surgery; and after the monkey has played over the ear surgery or one of
// its mini-games, the game can still be finished (the watchdog would fail a state that cannot).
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

#include <functional>
#include <string>

namespace
{
using autoplay::HeadlessGame;
using autoplay::PlayerConfig;
using autoplay::SceneView;
using autoplay::Seen;

const PlayerConfig kEar{{"ear"}};

using Where = std::function<bool(const SceneView&)>;

// A mini-game panel of the ear surgery stands open (its backdrop's panel is scaled up and still).
Where panelOpen(const char* backdrop)
{
    return [backdrop](const SceneView& v)
    {
        if (v.scene() != "Ear_Surgery") return false;
        const Seen* b = v.byImage(backdrop);
        if (!b || b->parent < 0) return false;
        const Seen& panel = v.nodes()[static_cast<std::size_t>(b->parent)];
        return panel.scaled() && panel.actions == 0;
    };
}

Where inEarFor(double seconds)
{
    auto since = std::make_shared<double>(-1);
    return [since, seconds](const SceneView& v)
    {
        if (v.scene() != "Ear_Surgery" || v.transitioning()) return false;
        if (*since < 0) *since = v.time();
        return v.time() - *since >= seconds;
    };
}

// Plays with a first player until `where` holds; that player is then dropped, its finger lifted.
bool playUntil(HeadlessGame& game, const Where& where, std::uint32_t seed, double maxSeconds = 300)
{
    engine::Random random(seed);
    autoplay::AutoPlayer first(kEar, game.input(), random);
    const double start = game.time();
    while (game.time() - start < maxSeconds)
    {
        if (where(SceneView::capture())) return true;
        if (!first.step()) return false;
        game.tick();
    }
    return false;
}

// A fresh player finishes: the ear's stamp is stored and the game is back on the chooser.
void expectFinished(HeadlessGame& game, std::uint32_t seed, const std::string& what)
{
    SCOPED_TRACE(what);
    const autoplay::PlayResult r = autoplay::playToEnd(game, kEar, seed + 1000, 900);
    EXPECT_TRUE(r.finished) << "still playing after " << r.engineSeconds << " engine seconds";
    EXPECT_TRUE(r.succeeded) << r.report;
    EXPECT_EQ(SceneView::capture().scene(), "Level_Screen");
    EXPECT_EQ(SceneView::storeInteger("stamp_good0"), 1);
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
        Where where;
    };
    const Start starts[] = {
        {"the title", [](const SceneView& v) { return v.scene() == "Main_Screen"; }},
        {"the name overlay", [](const SceneView& v) { return v.byClass("Name_Screen") != nullptr; }},
        {"the loading scene", [](const SceneView& v) { return v.scene() == "loading_add"; }},
        {"the chooser", [](const SceneView& v) { return v.scene() == "Level_Screen" && v.touchable(); }},
        {"the ear, just opened", inEarFor(0.5)},
        {"the ear, mid-way through a step", inEarFor(13.3)},
        {"the mixing mini-game", panelOpen("ES_M1_BG.png")},
        {"the germ mini-game", panelOpen("ES_M2_Ear.png")},
        {"the nerve mini-game", panelOpen("ES_M3_penal.png")},
        {"the report card", [](const SceneView& v) { return v.byClass("Report_Card") != nullptr; }},
    };
    for (const Start& s : starts)
    {
        HeadlessGame game(MEDIPLUME_ASSETS_DIR, 11);
        ASSERT_TRUE(playUntil(game, s.where, 11)) << "never got to " << s.name;
        expectFinished(game, 11, std::string("from ") + s.name);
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
        expectFinished(game, 3, loading ? "from a loading scene" : "from a chooser");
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

TEST_F(AutoplayPlayer, TheEarCanBeFinishedAfterTheMonkeyPlayedInIt)
{
#ifdef MEDIPLUME_SANITIZED
    const std::uint32_t seeds = 2; // the sanitizer build is several times slower
#else
    const std::uint32_t seeds = 12;
#endif
    struct Start
    {
        const char* name;
        const char* backdrop; // null: the ear's own steps
    };
    for (const Start& s : {Start{"the ear", nullptr}, Start{"the mixing", "ES_M1_BG.png"},
                           Start{"the germs", "ES_M2_Ear.png"}, Start{"the nerves", "ES_M3_penal.png"}})
        for (std::uint32_t seed = 1; seed <= seeds; ++seed)
        {
            HeadlessGame game(MEDIPLUME_ASSETS_DIR, seed);
            ASSERT_TRUE(playUntil(game, s.backdrop ? panelOpen(s.backdrop) : inEarFor(1), seed)) << s.name;
            runMonkey(game, 400, seed);
            expectFinished(game, seed, std::string("monkey on ") + s.name + ", seed " + std::to_string(seed));
        }
}

} // namespace
