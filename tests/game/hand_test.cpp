// The hint overlay: where the hand goes and when it shows, repeat counts, hints that overlap until
// hidden, the rings' pulse and the sparkle bursts.
#include "GameTest.h"

#include "game/overlays/Hand_Indication.h"

#include <functional>

namespace
{
using namespace gametest;
using engine::Vec2;
using game::Hand_Indication;

// Every test calls startHand() first to get the overlay of a freshly started scene, then drives it
// by frames. Hiding is judged at one moment by parked() and over a span of frames by everShown();
// a hint that was hidden but not stopped would pass the first and fail the second.
class Hint : public GameTest
{
protected:
    Hand_Indication* startHand()
    {
        driver.start(Hand_Indication::createScene());
        return findLayer<Hand_Indication>(driver);
    }
    // Both halves must hold: a transparent hand still standing on its route is not parked, nor is
    // an opaque one off screen.
    static bool parked(const engine::Node* n)
    {
        return n->position() == game::kOffScreen && n->opacity() == 0;
    }

    // Ticks `seconds` and says whether `n` was ever drawn visibly meanwhile.
    bool everShown(const engine::Node* n, double seconds)
    {
        bool shown = false;
        // Seconds become whole frames at 60 a second, so 3 s is 180 ticks. The node is looked at
        // after each one, which catches even a single visible frame.
        for (long f = std::lround(seconds * 60); f > 0; --f)
        {
            driver.tick();
            shown = shown || (n->opacity() > 0 && n->position() != game::kOffScreen);
        }
        return shown;
    }
};

TEST_F(Hint, aFreshOverlayHasEverythingParkedAndTheHandAndSecondRingWithoutSize)
{
    Hand_Indication* hint = startHand();
    EXPECT_TRUE(parked(hint->hand));
    EXPECT_TRUE(parked(hint->ring1));
    EXPECT_TRUE(parked(hint->ring2));
    EXPECT_EQ(hint->hand->anchorPoint(), Vec2(0.3f, 1.0f));
    EXPECT_FLOAT_EQ(hint->hand->scaleX(), 0);
    EXPECT_FLOAT_EQ(hint->ring1->scaleX(), 1);
    EXPECT_FLOAT_EQ(hint->ring2->scaleX(), 0);
}

struct Sample
{
    double t; // seconds since the call
    Vec2 position;
    int opacity;
};

struct HandCase
{
    const char* name;
    std::function<void(Hand_Indication&)> call;
    // Must be in ascending order of time, because the loop advances by the difference from the
    // sample before.
    std::vector<Sample> samples;
    // Also counted in seconds from the call, and no earlier than the last sample.
    double parkedBy;
};

TEST_F(Hint, eachHandHintGoesItsWayAndParksTheHandAtTheEnd)
{
    const Vec2 a{540, 80}, b{245, 450}, c{700, 300};
    const auto mid = [](Vec2 p, Vec2 q) { return (p + q) * 0.5f; };
    // The first case traced: the hand waits 1.5 s at a, is halfway at 2.0, has reached b and half
    // faded at 2.75, and is halfway again at 3.5 on its second trip. Two rounds of 1.5 s after the
    // delay end at 4.5, just before the 4.6 limit.
    const HandCase cases[] = {
        {"one way, twice",
         [&](Hand_Indication& h) { h.OneWayMove(a, b, 45, 1.5f, 1.0f, 2); },
         {{1.0, a, 0}, {2.0, mid(a, b), 255}, {2.75, b, 127}, {3.5, mid(a, b), 255}},
         4.6},
        {"two ways, twice",
         [&](Hand_Indication& h) { h.TowWayMove(a, b, 45, 0.5f, 1.0f, 2); },
         {{0.4, a, 0}, {1.0, mid(a, b), 255}, {1.5, b, 255}, {2.5, a, 255}, {3.0, mid(a, b), 255}},
         4.6},
        {"over b to c, once",
         [&](Hand_Indication& h) { h.TowMove(a, b, c, 0, 1.0f, 0.7f, 1); },
         {{0.5, a, 0}, {1.5, mid(a, b), 255}, {2.5, mid(b, c), 255}, {3.25, c, 127}},
         3.6},
        {"blink, twice",
         [&](Hand_Indication& h) { h.Blink(b, 30, 1.0f, 1.0f, 2); },
         {{0.5, b, 0}, {1.25, b, 127}, {1.5, b, 255}, {2.0, b, 0}, {2.5, b, 255}},
         3.1},
    };
    for (const HandCase& hc : cases)
    {
        SCOPED_TRACE(hc.name);
        // A new scene for each case, so no action or position carries over from the previous hint.
        Hand_Indication* hint = startHand();
        hc.call(*hint);
        double now = 0;
        for (const Sample& s : hc.samples)
        {
            // Sample times count from the call while advance() takes a duration: going from 2.0 to
            // 2.75 advances 0.75 s.
            driver.advance(s.t - now);
            now = s.t;
            SCOPED_TRACE("at " + std::to_string(s.t) + " s");
            // A frame of slack: the hand covers about 8 points and 9 opacity steps in one.
            EXPECT_NEAR(hint->hand->position().x, s.position.x, 8);
            EXPECT_NEAR(hint->hand->position().y, s.position.y, 8);
            EXPECT_NEAR(hint->hand->opacity(), s.opacity, 12);
        }
        driver.advance(hc.parkedBy - now);
        EXPECT_TRUE(parked(hint->hand));
        EXPECT_EQ(hint->hand->numberOfRunningActions(), 0);
    }
}

TEST_F(Hint, theHandIsTurnedAndScaledAsAsked)
{
    Hand_Indication* hint = startHand();
    hint->OneWayMove({360, 658}, {670, 658}, 120, 1.5f, 0.7f, 2);
    EXPECT_FLOAT_EQ(hint->hand->rotation(), 120);
    // The requested scale is multiplied by the design scale, equally on both axes.
    EXPECT_FLOAT_EQ(hint->hand->scaleX(), 0.7f * game::designScale());
    EXPECT_FLOAT_EQ(hint->hand->scaleY(), 0.7f * game::designScale());
}

TEST_F(Hint, withRepeatZeroTheHandNeverShows)
{
    Hand_Indication* hint = startHand();
    hint->OneWayMove({540, 80}, {245, 450}, 45, 0.5f, 1.0f, 0);
    // Three seconds outlast the 0.5 s delay and a whole pass, so a single unwanted run would be
    // seen.
    EXPECT_FALSE(everShown(hint->hand, 3));
    EXPECT_TRUE(parked(hint->hand));
}

TEST_F(Hint, twoHintsWithoutHidingRunTogetherUntilHideHandParksTheHandForGood)
{
    Hand_Indication* hint = startHand();
    hint->OneWayMove({540, 80}, {245, 450}, 45, 0, 1.0f, engine::forever);
    hint->Blink({800, 400}, 0, 0, 1.0f, -1);
    driver.advance(0.5);
    // One action per hint: the second call adds to the first and does not replace it.
    EXPECT_EQ(hint->hand->numberOfRunningActions(), 2);
    hint->HideHand();
    EXPECT_TRUE(parked(hint->hand));
    // Neither hint ends by itself, so an action that survived HideHand() would bring the hand back
    // within these 5 s.
    EXPECT_FALSE(everShown(hint->hand, 5));
    EXPECT_EQ(hint->hand->numberOfRunningActions(), 0);
}

TEST_F(Hint, theSecondRingGrowsFromNothingAsItFadesInAndPulses)
{
    Hand_Indication* hint = startHand();
    const float ds = game::designScale();
    // The checks below fall at 0.13, 0.30, 0.52, 0.92 and 1.92 s after this call: faded in,
    // growing, at the large end of the pulse, at the small end, and parked after two pulses.
    hint->Round1Indi2({512, 384}, 0, 2);
    driver.advance(0.13); // the fade takes 0.1 s, give or take a frame
    EXPECT_EQ(hint->ring2->position(), Vec2(512, 384));
    EXPECT_EQ(hint->ring2->opacity(), 255);
    EXPECT_LT(hint->ring2->scaleX(), 0.15f * ds); // faded in, still without size
    driver.advance(0.17);
    EXPECT_GT(hint->ring2->scaleX(), 0.4f * ds);
    driver.advance(0.22);
    EXPECT_NEAR(hint->ring2->scaleX(), 1.1f * ds, 0.03);
    driver.advance(0.4);
    EXPECT_NEAR(hint->ring2->scaleX(), 0.9f * ds, 0.03);
    driver.advance(1.0);
    EXPECT_TRUE(parked(hint->ring2));
}

TEST_F(Hint, hidingARingStopsItsPulseAndLeavesTheOtherRingAlone)
{
    Hand_Indication* hint = startHand();
    hint->Round1Indi1({300, 300}, 0, -1);
    hint->Round1Indi2({700, 300}, 0, -1);
    driver.advance(1);
    hint->HideRound1();
    EXPECT_TRUE(parked(hint->ring1));
    EXPECT_FALSE(everShown(hint->ring1, 2));
    // By now the second ring has pulsed for 3 s, two of them after its neighbour was hidden.
    EXPECT_EQ(hint->ring2->opacity(), 255);
    EXPECT_EQ(hint->ring2->position(), Vec2(700, 300));
}

TEST_F(Hint, everySparkleBurstsWithItsSoundAfterItsDelayAndStaysOnTheOverlay)
{
    Hand_Indication* hint = startHand();
    // Counts afresh on each call, through the whole running scene. The std::string makes the
    // comparison one of text, not of pointers.
    const auto systems = [&]
    {
        return driver
            .findAll([](const engine::Node* n) { return n->typeName() == std::string("ParticleSystem"); })
            .size();
    };

    hint->Particle({152, 527}, 0, false);
    EXPECT_FALSE(hint->sparkle->isActive());
    // Even with no delay the burst waits for the next frame.
    driver.tick();
    EXPECT_TRUE(hint->sparkle->isActive());
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 1);
    EXPECT_EQ(hint->sparkle->position(), Vec2(152, 527));

    // Two bursts 0.1 s apart at the same ear: both play.
    hint->Particle({204, 420}, 0.1f, false);
    // The next call points sparkle at a new system, so the earlier one is kept here to check that
    // it still bursts.
    engine::ParticleSystem* first = hint->sparkle;
    // The second call comes one frame after the first, while that one's delay is still running.
    driver.tick();
    hint->Particle({204, 420}, 0.1f, false);
    driver.advance(0.2);
    EXPECT_TRUE(first->isActive());
    EXPECT_TRUE(hint->sparkle->isActive());
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 3);

    hint->Particle({300, 300}, 0, true); // off: nothing
    driver.advance(0.5);
    EXPECT_EQ(timesPlayed("tool_particle.mp3"), 3);
    // One system for each of the three real bursts: finished ones stay, and the call that was off
    // added none.
    EXPECT_EQ(systems(), 3u);
}

TEST_F(Hint, theOverlayHearsTouchesWithoutTakingThemFromTheSceneBelow)
{
    Hand_Indication* hint = startHand();
    driver.tap({321, 123});
    EXPECT_EQ(hint->touchPoint, Vec2(321, 123));
}

} // namespace
