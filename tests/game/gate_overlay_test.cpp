// The parental gate itself, opened over a scene of its own: the sum it writes and the stream it
// draws from, how the two digits are judged, that it lies over everything and hides every touch and
// the back key from what is under it, and that it stays one gate.
#include "gate_fixture.h"

#include "engine/core/Random.h"
#include "engine/media/Label.h"

#include <set>

namespace
{
using namespace gametest;
using engine::Vec2;
using game::Parental_Gate;

// A screen under the gate that counts what reaches it: touches and back presses.
class Underneath : public game::Screen<Underneath>
{
public:
    bool init() override
    {
        if (!Screen::init()) return false;
        listenToTouches();
        KeyBackOn();
        return true;
    }
    bool onTouchesBegan(engine::Touch&) override
    {
        ++touches;
        return true;
    }
    void onBackKey() override { ++backs; }
    int touches = 0;
    int backs = 0;
};

class Gate : public GameTest
{
protected:
    void SetUp() override
    {
        under = Underneath::create();
        driver.startLayer(under);
    }
    Parental_Gate* openGate()
    {
        return Parental_Gate::open([this] { ++errands; });
    }

    Underneath* under = nullptr;
    int errands = 0;
};

TEST(NumberInWords, writesEveryNumberAGateCanAskAsAGrownUpWouldSayIt)
{
    const struct
    {
        int n;
        const char* words;
    } cases[] = {{0, "zero"},        {2, "two"},          {9, "nine"},           {10, "ten"},
                 {13, "thirteen"},   {19, "nineteen"},    {20, "twenty"},        {21, "twenty-one"},
                 {40, "forty"},      {58, "fifty-eight"}, {73, "seventy-three"}, {89, "eighty-nine"},
                 {99, "ninety-nine"}};
    for (const auto& c : cases)
        EXPECT_EQ(game::numberInWords(c.n), c.words) << c.n;
}

TEST_F(Gate, asksASumInWordsWithATwoDigitAnswerAndDrawsItFromAStreamOfItsOwn)
{
    std::set<int> answers;
    std::vector<int> sums;
    for (int i = 0; i < 300; ++i)
    {
        Parental_Gate* g = openGate();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->question->string(), "What is " + game::numberInWords(g->first) + " plus " +
                                             game::numberInWords(g->second) + "?");
        EXPECT_GE(g->answer(), 10);
        EXPECT_LE(g->answer(), 99);
        EXPECT_EQ(g->answerSlots->string(), "_ _");
        answers.insert(g->answer());
        sums.push_back(g->first * 100 + g->second);
        driver.tap(kGateClose);
        ASSERT_EQ(gate(), nullptr);
    }
    EXPECT_GT(answers.size(), 60u); // no answer a child could learn by heart

    // Three hundred gates drew nothing from the game's own generator: it goes on as if none was shown.
    engine::Random fresh(1); // the driver's seed
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(engine::sharedRandom().next(), fresh.next()) << i;

    // The same seed asks the same sums again; another seed asks others.
    for (std::uint32_t seed : {1u, 2u})
    {
        engine::TestDriver again(seed);
        game::globals().reset();
        again.startLayer(Underneath::create());
        int same = 0;
        for (std::size_t i = 0; i < 20; ++i)
        {
            Parental_Gate* g = openGate();
            same += g->first * 100 + g->second == sums[i];
            again.tap(kGateClose);
        }
        if (seed == 1)
        {
            EXPECT_EQ(same, 20);
        }
        else
        {
            EXPECT_LT(same, 3);
        }
    }
}

TEST_F(Gate, judgesTheAnswerOnlyWhenBothDigitsAreIn)
{
    Parental_Gate* g = openGate();
    const int right = g->answer();
    const int firstWrong = (right / 10 % 9 + 1) * 10 + right % 10;

    driver.tap(gateNumber(firstWrong / 10));
    ASSERT_EQ(gate(), g); // one digit is not an answer yet
    EXPECT_EQ(g->answerSlots->string(), std::to_string(firstWrong / 10) + " _");
    driver.tap(gateNumber(firstWrong % 10));
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(errands, 0);

    openGate();
    typeAtGate(driver, gate()->answer());
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(errands, 1);
    driver.advance(1);
    EXPECT_EQ(errands, 1); // once
}

TEST_F(Gate, liesOverEverythingAndIsNotSqueezedByTheBanner)
{
    BannerAds& banner = installBannerAds();
    banner.available = true;
    banner.height = 100;
    game::globals().adShown = true;
    game::globals().heightY = 768;
    under->addChild(engine::Sprite::create("RC_Report_card.png"), 100000);
    Parental_Gate* g = openGate();
    for (const auto& child : driver.scene()->children())
        EXPECT_TRUE(child.get() == g || child->localZOrder() < g->localZOrder());
    under->setAnchorPoint({0.5f, 1.0f});
    under->schedule(&game::SceneShell::viewScale);
    driver.tick(2);
    ASSERT_LT(under->scaleY(), 0.9f);
    EXPECT_EQ(g->veil->worldBoundingBox(), engine::Rect(0, 0, 1024, 768)); // the banner's strip too
}

TEST_F(Gate, hidesEveryTouchFromWhatIsUnderIt)
{
    driver.tap(kOnTheGatePanel);
    ASSERT_EQ(under->touches, 1);

    openGate();
    driver.tap(kOnTheGatePanel);
    driver.drag(kOnTheGatePanel, gateNumber(5), 0.3); // a drag onto a button is not a press
    driver.down(gateNumber(1), 0);                    // two fingers at once
    driver.down(kOnTheGatePanel, 1);
    driver.up(gateNumber(1), 0);
    driver.up(kOnTheGatePanel, 1);
    EXPECT_EQ(gate()->typed(), "1");
    driver.tap(kBesideTheGate); // sends the gate away, and still reaches nothing under it
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(under->touches, 1);
    EXPECT_EQ(errands, 0);

    driver.tap(kOnTheGatePanel);
    EXPECT_EQ(under->touches, 2);
}

TEST_F(Gate, aFingerThatCameDownOnThePanelDoesNotSendItAwayWhenItLiftsBesideIt)
{
    openGate();
    driver.drag(kOnTheGatePanel, kBesideTheGate, 0.3);
    EXPECT_NE(gate(), nullptr);
    driver.drag(kBesideTheGate, kOnTheGatePanel, 0.3);
    EXPECT_NE(gate(), nullptr);
    EXPECT_EQ(under->touches, 0);
}

TEST_F(Gate, theBackKeyClosesItAndReachesNoOtherHandlerUntilItIsGone)
{
    driver.back();
    ASSERT_EQ(under->backs, 1);

    openGate();
    driver.back();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(under->backs, 1);
    EXPECT_EQ(errands, 0);

    driver.back();
    EXPECT_EQ(under->backs, 2);
}

TEST_F(Gate, staysOneGateWithItsOwnErrand)
{
    Parental_Gate* first = openGate();
    int otherErrands = 0;
    EXPECT_EQ(Parental_Gate::open([&] { ++otherErrands; }), first);
    typeAtGate(driver, first->answer());
    EXPECT_EQ(errands, 1);
    EXPECT_EQ(otherErrands, 0);
    EXPECT_EQ(driver.findByClass("Parental_Gate"), nullptr);
}

} // namespace
