// The shared surgery layer, through a small surgery that has one tool of each kind the surgeries
// use: a tip marker dropped on a target, a tool probing with its own box that flies home, the
// thumbnail itself aiming with the aim dot at the hint ring, a tap, and an x-ray lens with its hole.
#include "GameTest.h"

#include "game/surgery/SurgeryLayer.h"

namespace
{
using engine::Node;
using engine::Sprite;
using engine::Vec2;
using game::at;

// The base class is given this type so that it can use toolTable(), whose rows name the sprites
// and moments by member pointer. The moments do little more than count, which lets a test see
// which row fired and how often. Members are public because the table and the tests both reach
// into them.
class Toy_Surgery : public game::Surgery<Toy_Surgery>
{
public:
    // The tests expect this surgery's overlays in the MS_ and Mouth pointers of the globals.
    Toy_Surgery() : Surgery(2, game::PatientScene::Mouth) {}

    bool init() override
    {
        // Nothing is built if the base fails, and the failure is passed on to the caller.
        if (!Screen::init()) return false;
        addSettings(1000);
        addHintHand(50);
        engine::Layer* patient = engine::Layer::create();
        addChild(patient);
        buildPatient(patient);
        addAimDot(-50);

        content = engine::Layer::create();
        nerve = addSprite("ear_nerve_L.png", at(820, 450));
        mask.build(this, content, "ES_used_tool_6.png");

        // The five thumbnails stand 200 apart at y 90, from x 100 to 900, so that a press at the
        // centre of one does not land on its neighbour.
        tipThumb = thumb("ES_tool_1_thumb.png", 100);
        plucker = parked("ES_used_tool_plucker.png");
        // The marker is placed from the tool's size, so the tool has to exist first. The same
        // holds for the lens below.
        pluckerTip = centreMarker(plucker);
        dirt = addSprite("ES_ear_dirt.png", at(700, 520));

        boxThumb = thumb("ES_tool_2_thumb.png", 300);
        tissue = parked("ES_used_tool_4.png");
        // This tool fades instead of parking: it is invisible in the panel, goes to 255 when
        // picked up and back to 0 once it is home.
        tissue->setOpacity(0);
        water = addSprite("ES_ear_dirt.png", at(250, 520));

        dropperThumb = thumb("ES_tool_5_thumb.png", 500);
        tapThumb = thumb("ES_tool_3_thumb.png", 700);
        lensThumb = thumb("ES_tool_6_thumb.png", 900);
        lens = parked("ES_used_tool_6.png");
        lensCentre = centreMarker(lens);

        // Comes last, because a touch looks through the table and the members it points at are
        // null until the lines above have run.
        listenToTouches();
        return true;
    }

    // Rows hold pointers to members, not to sprites, so one table serves every instance. It is
    // static inside the function, which keeps the returned span valid after the call. Fields a row
    // leaves out keep their defaults, and those it gives have to follow the order in which Tool
    // declares them.
    static std::span<const game::Tool<Toy_Surgery>> toolTable()
    {
        using T = Toy_Surgery;
        using namespace game;
        static const Tool<T> tools[] = {
            {.thumb = &T::tipThumb,
             .sprite = &T::plucker,
             .tip = &T::pluckerTip,
             .targets = {{{.sprite = &T::dirt, .moment = &T::dirtHit}}},
             .missed = &T::countMiss},
            {.thumb = &T::boxThumb,
             .sprite = &T::tissue,
             .leaves = Leaves::Fades,
             .probe = Probe::OwnBox,
             .hitOn = HitOn::Move,
             .targets = {{{.sprite = &T::water, .moment = &T::wipe}}},
             .home = GoHome::Flown,
             .moveSound = "towel_RUB.mp3",
             .soundEvery = 0.5},
            {.thumb = &T::dropperThumb,
             .held = Held::Thumbnail,
             .probe = Probe::AimDot,
             .aim = {0, 79},
             .hitOn = HitOn::Move,
             .targets = {{{.node = &T::ring, .moment = &T::dropped}}},
             .home = GoHome::Flown},
            {.thumb = &T::tapThumb, .held = Held::Tap, .tapped = &T::tap},
            {.thumb = &T::lensThumb,
             .held = Held::Lens,
             .sprite = &T::lens,
             .tip = &T::lensCentre,
             .hitOn = HitOn::Move,
             .targets = {{{.sprite = &T::nerve, .sideMoment = &T::reveal, .side = 7}}},
             .moveSound = "x_ray.mp3",
             .soundEvery = 1},
        };
        return tools;
    }

    Sprite *tipThumb = nullptr, *plucker = nullptr, *pluckerTip = nullptr, *dirt = nullptr;
    Sprite *boxThumb = nullptr, *tissue = nullptr, *water = nullptr;
    Sprite *dropperThumb = nullptr, *tapThumb = nullptr;
    Sprite *lensThumb = nullptr, *lens = nullptr, *lensCentre = nullptr, *nerve = nullptr;
    engine::Layer* content = nullptr;
    // The side starts at -1, which no row uses, so an untouched value can be told from a reveal.
    int hits = 0, misses = 0, wipes = 0, drops = 0, taps = 0, revealedSide = -1;

    // A dropped tool's moment ends the drag itself.
    void dirtHit()
    {
        ++hits;
        dragging = false;
    }
    void countMiss() { ++misses; }
    // Leaves dragging on, so the moment fires again on every move over the water: 20 moves give 20
    // wipes.
    void wipe() { ++wipes; }
    // Its row tests for a hit on every move. Ending the drag here is what keeps one pass over the
    // ring at a single drop.
    void dropped()
    {
        ++drops;
        dragging = false;
    }
    void tap() { ++taps; }
    // The side is not worked out here: it is handed over from the row that was hit, 7 for the
    // nerve.
    void reveal(int side)
    {
        revealedSide = side;
        dragging = false;
    }
    // A function and not a field, because the ring belongs to the hint hand and is fetched from
    // there when asked for.
    Node* ring() const { return hand()->ring1; }

    using Surgery::openMiniScene;

private:
    Sprite* thumb(const char* image, float x)
    {
        Sprite* s = addSprite(image, at(x, 90));
        // Locked thumbnails are refused by the picking, so a test has to call ready() on the one
        // it wants to use.
        s->setOpacity(game::kThumbLocked);
        return s;
    }
    // The same place a dropped tool returns to, so the tests can compare its position with
    // kOffScreen.
    Sprite* parked(const char* image) { return addSprite(image, game::kOffScreen); }
    // A hidden marker at the centre of the tool's picture: the tip sits under the finger.
    static Sprite* centreMarker(Sprite* tool)
    {
        Sprite* marker = Sprite::create("Round_indication.png");
        // In the tool's own coordinates: a tool of 80 by 60 gets its marker at (40, 30). As a
        // child it then follows the tool wherever it is dragged.
        marker->setPosition({tool->contentSize().width / 2, tool->contentSize().height / 2});
        marker->setVisible(false);
        tool->addChild(marker);
        return marker;
    }
};

// Makes finish() public, so that a test can end the mini scene directly without playing it.
class Ready_Mini : public game::MiniScene<Ready_Mini>
{
public:
    using MiniScene::finish;
};

// Has the same last name as the class under test, which is why that one is written
// game::SurgeryLayer below.
class SurgeryLayer : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        driver.start(Toy_Surgery::createScene());
        toy = gametest::findLayer<Toy_Surgery>(driver);
        ASSERT_NE(toy, nullptr);
        driver.tick();
    }
    // Measured in the surgery's coordinates whatever the node's parent is, so the result can be
    // used directly as a touch point.
    Vec2 centre(const Node* n) const { return game::boxIn(n, toy).center(); }
    // Opacity is the state of a thumbnail, not just its look: locked, ready and taken are three
    // opacity values, and picking goes by them.
    void ready(Sprite* thumb) { thumb->setOpacity(game::kThumbReady); }

    Toy_Surgery* toy = nullptr;
};

TEST_F(SurgeryLayer, theOverlaysLandInTheSurgerysGameWidePointers)
{
    EXPECT_EQ(game::globals().MS_Indication.get(), toy->hand());
    EXPECT_EQ(game::globals().stn_Mouth_Surgery.get(), toy->settings());
    toy->openReportcard();
    EXPECT_NE(game::globals().MS_report.get(), nullptr);
}

TEST_F(SurgeryLayer, aTipOnItsTargetCallsItsMomentAndAMissParksTheTool)
{
    ready(toy->tipThumb);
    // The dirt lies at (700, 520), well away from here.
    driver.drag(centre(toy->tipThumb), at(400, 400), 0.2);
    EXPECT_EQ(toy->misses, 1);
    EXPECT_FALSE(toy->dragging);
    EXPECT_EQ(toy->plucker->position(), game::kOffScreen);
    EXPECT_FLOAT_EQ(toy->tipThumb->scaleX(), game::designScale()); // back in the panel

    // No new call to ready(): a miss leaves the thumbnail usable.
    driver.drag(centre(toy->tipThumb), centre(toy->dirt), 0.2);
    EXPECT_EQ(toy->hits, 1);
    // A hit must not be counted as a miss too when the tool is let go.
    EXPECT_EQ(toy->misses, 1);
    EXPECT_FLOAT_EQ(toy->tipThumb->scaleX(), 0); // the moment decides where it goes
}

TEST_F(SurgeryLayer, aFlownToolWorksWhileItMovesAndGoesHomeWithTouchesOff)
{
    ready(toy->boxThumb);
    driver.down(centre(toy->boxThumb));
    EXPECT_EQ(toy->boxThumb->opacity(), game::kThumbTaken);
    EXPECT_EQ(toy->tissue->opacity(), 255);
    for (int i = 0; i < 20; ++i) // a third of a second over the water, a move a frame
        driver.move(centre(toy->water));
    EXPECT_EQ(toy->wipes, 20);
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), 1); // at most once in 0.5 s
    // The 20 frames took about 0.33 s. With 0.3 s more, the 0.5 s interval has run out and the
    // next move may sound again.
    driver.advance(0.3);
    driver.move(centre(toy->water));
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), 2);

    driver.up(centre(toy->water));
    EXPECT_FALSE(toy->dragging);
    // Touches stay off during the flight, so no other tool can be picked up before this one has
    // landed.
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.4);
    EXPECT_TRUE(dispatcherOn());
    // It stays where it landed, on its thumbnail and invisible, and is not parked off screen.
    EXPECT_EQ(toy->tissue->position(), toy->boxThumb->position());
    EXPECT_EQ(toy->tissue->opacity(), 0);
    EXPECT_EQ(toy->boxThumb->opacity(), game::kThumbReady);
}

TEST_F(SurgeryLayer, aDraggedThumbnailAimsWithTheAimDotAndFliesBackWhereItWasPicked)
{
    ready(toy->dropperThumb);
    // Read before the drag, because the thumbnail itself is what moves.
    const Vec2 home = toy->dropperThumb->position();
    toy->hand()->Round1Indi1(at(500, 450), 0, -1);
    driver.advance(0.2);
    driver.drag(centre(toy->dropperThumb), at(200, 600), 0.2); // the aim dot never meets the ring
    EXPECT_EQ(toy->drops, 0);
    driver.advance(0.4);
    EXPECT_EQ(toy->dropperThumb->position(), home);

    // The aim dot sits 79 above the held thumbnail, so the finger stops at y 371 to bring the dot
    // to 450.
    driver.drag(centre(toy->dropperThumb), at(500, 450 - 79), 0.3); // aim dot on the ring
    EXPECT_EQ(toy->drops, 1);
}

TEST_F(SurgeryLayer, aTapToolIsUsedByATapAndOnlyWhenReady)
{
    driver.tap(centre(toy->tapThumb)); // locked: 180
    EXPECT_EQ(toy->taps, 0);
    ready(toy->tapThumb);
    driver.tap(centre(toy->tapThumb));
    EXPECT_EQ(toy->taps, 1);
    // A tap tool must not leave a drag open, which would get in the way of the next pick.
    EXPECT_FALSE(toy->dragging);
}

TEST_F(SurgeryLayer, theLensCarriesTheHoleAndClosesItWhenItIsLetGo)
{
    ready(toy->lensThumb);
    driver.down(centre(toy->lensThumb));
    driver.move(at(300, 500));
    // Hole and lens have to move together, or the x-ray would show somewhere other than under the
    // glass.
    EXPECT_EQ(toy->mask.holeStencil->position(), at(300, 500));
    EXPECT_EQ(toy->lens->position(), at(300, 500));
    EXPECT_EQ(timesPlayed("x_ray.mp3"), 1);
    driver.up(at(300, 500));
    EXPECT_EQ(toy->mask.holeStencil->position(), game::kOffScreen);
    EXPECT_EQ(toy->lens->position(), game::kOffScreen);
    // Letting go away from the nerve reveals nothing.
    EXPECT_EQ(toy->revealedSide, -1);

    driver.drag(centre(toy->lensThumb), centre(toy->nerve), 0.3);
    EXPECT_EQ(toy->revealedSide, 7); // the side of its row
}

TEST_F(SurgeryLayer, theSoundGuardWaitsTheIntervalOfEachCallAndCanBeCleared)
{
    game::SoundGuard& guard = toy->soundGuard;
    EXPECT_TRUE(guard.play("Teeth_brush.mp3", 1.12));
    EXPECT_FALSE(guard.play("Teeth_brush.mp3", 1.12));
    driver.advance(1.0);
    // One timer serves all sounds: the 1.12 s of the brush also hold back a different file after
    // 1.0 s.
    EXPECT_FALSE(guard.play("x_ray.mp3", 1.66));
    driver.advance(0.2);
    // At 1.2 s the brush's interval is over. The refused call did not restart the wait or put its
    // own 1.66 s in place.
    EXPECT_TRUE(guard.play("x_ray.mp3", 1.66));
    // Drops the 1.66 s just begun, so the next sound plays at once with an interval of its own.
    // After 0.8 s its 0.75 s are over and the guard is down, although the old timer would still
    // have had time left.
    guard.clear();
    EXPECT_TRUE(guard.play("towel_RUB.mp3", 0.75));
    driver.advance(0.8); // the cleared timer of before does not come back
    EXPECT_FALSE(guard.up());
    EXPECT_EQ(timesPlayed("Teeth_brush.mp3"), 1);
    EXPECT_EQ(timesPlayed("x_ray.mp3"), 1);
    EXPECT_EQ(timesPlayed("towel_RUB.mp3"), 1);
}

TEST_F(SurgeryLayer, aMiniSceneCallsTheSurgeryBackAndLeaves)
{
    toy->busy = true;
    Ready_Mini* mini = toy->openMiniScene(Ready_Mini::create(), [this] { toy->busy = false; });
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->parent(), toy);
    EXPECT_EQ(mini->localZOrder(), game::SurgeryLayer::kMiniSceneZ);
    // With the thumbnail ready, busy is the only reason left for the tap to be refused.
    ready(toy->tapThumb);
    driver.tap(centre(toy->tapThumb)); // the surgery is busy
    EXPECT_EQ(toy->taps, 0);

    // Runs the callback, which clears busy, and takes the layer out of the scene. The pointer is
    // not used after this.
    mini->finish();
    EXPECT_FALSE(toy->busy);
    EXPECT_EQ(gametest::findLayer<Ready_Mini>(driver), nullptr);
    driver.tap(centre(toy->tapThumb));
    EXPECT_EQ(toy->taps, 1);
}

TEST_F(SurgeryLayer, noToolIsPickedOnceTheClosingHasStarted)
{
    // Made ready first, so that only the closing can explain the refused tap.
    ready(toy->tapThumb);
    toy->startClosing();
    driver.tap(centre(toy->tapThumb));
    EXPECT_EQ(toy->taps, 0);
}

} // namespace
