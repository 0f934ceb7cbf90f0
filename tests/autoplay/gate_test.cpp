// The parental gate and the two ways the game is played without a person: the player answers a
// gate it finds open (over the title or over a surgery's settings overlay) and plays on, and the
// monkey's random input gets past a gate by chance at most once in a hundred openings.
#include "tools/autoplay/AutoPlayer.h"
#include "tools/autoplay/HeadlessGame.h"

#include "game/app/Settings.h"
#include "game/overlays/Parental_Gate.h"
#include "hosts/desktop/cli/Input.h"
#include "hosts/desktop/cli/Monkey.h"
#include "hosts/desktop/cli/Session.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace
{
using autoplay::HeadlessGame;
using autoplay::SceneView;
using game::Parental_Gate;

const autoplay::PlayerConfig kEar{{"ear"}};

class GateAutoplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!game::settings::parentalGate()) GTEST_SKIP() << "this build has no parental gate";
        engine::setLogLevel(engine::LogLevel::Warning);
    }
    ~GateAutoplay() override { engine::setLogLevel(engine::LogLevel::Info); }

    // Ticks until `done` holds, at most `seconds` of engine time.
    static bool tickUntil(HeadlessGame& game, const std::function<bool()>& done, double seconds = 60)
    {
        const double end = game.time() + seconds;
        while (game.time() < end)
        {
            if (done()) return true;
            game.tick();
        }
        return done();
    }
    static void advance(HeadlessGame& game, double seconds)
    {
        tickUntil(
            game, [] { return false; }, seconds);
    }
    static void tap(HeadlessGame& game, engine::Vec2 p)
    {
        game.input().touch(engine::TouchPhase::Began, p, 0);
        game.tick();
        game.input().touch(engine::TouchPhase::Ended, p, 0);
        game.tick();
    }
    static std::size_t urlsOpened()
    {
        return static_cast<engine::RecordingUrlOpener&>(*engine::services().urlOpener).urls().size();
    }
    static std::size_t sharesAsked()
    {
        std::size_t n = 0;
        for (const auto& c : static_cast<engine::RecordingHost&>(*engine::services().host).calls())
            n += c.method == "ShareImageAndroidJNI";
        return n;
    }
};

TEST_F(GateAutoplay, ThePlayerAnswersAGateOverTheTitleAndPlaysOn)
{
    HeadlessGame game(MEDIPLUME_ASSETS_DIR, 5);
    ASSERT_TRUE(tickUntil(game, [] { return SceneView::capture().touchable(); }));
    tap(game, {960, 704}); // more apps
    ASSERT_NE(Parental_Gate::current(), nullptr);

    const autoplay::PlayResult r = autoplay::playToEnd(game, kEar, 5, 900);
    EXPECT_TRUE(r.succeeded) << r.report;
    EXPECT_EQ(urlsOpened(), 1u); // through the gate, the store page
}

TEST_F(GateAutoplay, ThePlayerAnswersAGateOverTheSettingsOverlayAndFinishesTheSurgery)
{
    HeadlessGame game(MEDIPLUME_ASSETS_DIR, 6);
    {
        engine::Random random(6);
        autoplay::AutoPlayer player(kEar, game.input(), random);
        ASSERT_TRUE(tickUntil(
            game,
            [&]
            {
                const SceneView v = SceneView::capture();
                if (v.scene() == "Ear_Surgery" && v.touchable()) return true;
                player.step();
                return false;
            },
            120));
    }
    advance(game, 2.5);    // the overlay takes taps
    tap(game, {969, 698}); // the gear
    advance(game, 2);
    tap(game, {969, 604}); // share
    ASSERT_NE(Parental_Gate::current(), nullptr);

    const autoplay::PlayResult r = autoplay::playToEnd(game, kEar, 6, 900);
    EXPECT_TRUE(r.succeeded) << r.report;
    EXPECT_EQ(sharesAsked(), 1u);
}

TEST_F(GateAutoplay, ThePlayerClosesAGateSomeoneBeganToAnswerWrongly)
{
    HeadlessGame game(MEDIPLUME_ASSETS_DIR, 7);
    ASSERT_TRUE(tickUntil(game, [] { return SceneView::capture().touchable(); }));
    tap(game, {960, 704});
    Parental_Gate* gate = Parental_Gate::current();
    ASSERT_NE(gate, nullptr);
    const int wrongFirst = gate->answer() / 10 % 9 + 1;
    tap(game, gate->numberItems[static_cast<std::size_t>(wrongFirst)]->worldBoundingBox().center());
    ASSERT_EQ(gate->typed(), std::to_string(wrongFirst));

    const autoplay::PlayResult r = autoplay::playToEnd(game, kEar, 7, 900);
    EXPECT_TRUE(r.succeeded) << r.report;
    EXPECT_EQ(urlsOpened(), 0u);
}

// The host's monkey, with every kind of event it makes (back presses too), let loose on gate after
// gate: as soon as one has gone, another opens.
TEST_F(GateAutoplay, TheMonkeyGetsPastTheGateAtMostOnceInAHundredOpenings)
{
#ifdef MEDIPLUME_SANITIZED
    const long openingsWanted = 300; // the sanitizer build is several times slower
#else
    const long openingsWanted = 3000;
#endif
    HeadlessGame game(MEDIPLUME_ASSETS_DIR, 8);
    engine::Scene* empty = engine::Scene::create();
    empty->addChild(engine::Layer::create());
    engine::director().replaceScene(empty);
    game.tick();

    desktop::InputPort port;
    desktop::Monkey monkey(openingsWanted * 1000, 8);
    desktop::CommandRunner runner([&] { return monkey.next(); }, port, {}, false);
    long openings = 0, passes = 0;
    while (openings < openingsWanted || Parental_Gate::current())
    {
        if (!Parental_Gate::current())
        {
            ASSERT_NE(Parental_Gate::open([&] { ++passes; }), nullptr);
            ++openings;
        }
        runner.runBetweenFrames();
        ASSERT_FALSE(runner.done()) << "the monkey ran out of events";
        game.tick();
        runner.frameTicked();
    }
    std::cout << "the monkey got past " << passes << " of " << openings << " gates\n";
    EXPECT_LE(passes * 100, openings);
}

} // namespace
