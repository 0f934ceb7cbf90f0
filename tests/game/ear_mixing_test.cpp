// The medicine mixing mini-game: the recipe, pours and refusals, the spoon's phases, and a stir that
// happens once, stays reachable, and a spoon that goes home when it misses.
#include "ear_fixture.h"

#include <algorithm>
#include <set>

namespace eartest
{
namespace
{

class EarMixing : public EarTest
{
protected:
    void SetUp() override
    {
        EarTest::SetUp();
        playToStep(3);
        openMixing();
        ASSERT_TRUE(ear->miniGameOn);
    }
    bool inRecipe(int k) const
    {
        return std::find(ear->mixing.recipe.begin(), ear->mixing.recipe.end(), k) != ear->mixing.recipe.end();
    }
    int firstOutsideRecipe() const
    {
        int k = 0;
        while (inRecipe(k))
            ++k;
        return k;
    }
    Sprite* bottle(int k) const { return ear->mixing.bottles[static_cast<std::size_t>(k)]; }
    Sprite* cap(int k) const { return ear->mixing.caps[static_cast<std::size_t>(k)]; }
    long ticks() const
    {
        return static_cast<long>(driver
                                     .findAll(
                                         [](const Node* n)
                                         {
                                             auto* s = dynamic_cast<const Sprite*>(n);
                                             return s && s->imageFile() == "right_sign.png";
                                         })
                                     .size());
    }
    void expectOnShelf(int k)
    {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_EQ(bottle(k)->position(), ear->mixing.bottleHomes[i]);
        EXPECT_EQ(bottle(k)->localZOrder(), 1);
        EXPECT_EQ(cap(k)->position(), ear->mixing.capHomes[i]);
        EXPECT_EQ(bottle(k)->opacity(), 255);
    }
    void pourAllThree()
    {
        pourRecipe();
        ASSERT_EQ(ear->mixing.poured, -1);
    }
};

TEST_F(EarTest, theRecipeIsThreeDistinctBottlesShownAtTheTop)
{
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        engine::sharedRandom().reseed(seed);
        auto* scene = game::Ear_Surgery::create();
        ASSERT_NE(scene, nullptr);
        const auto& r = scene->mixing.recipe;
        EXPECT_TRUE(r[0] != r[1] && r[1] != r[2] && r[0] != r[2]) << seed;
        for (std::size_t k = 0; k < 3; ++k)
        {
            EXPECT_GE(r[k], 0);
            EXPECT_LE(r[k], 7);
            seen.insert(r[k]);
            EXPECT_EQ(scene->mixing.recipeBottles[k]->imageFile(),
                      "ES_M1_bottle_" + std::to_string(r[k] + 1) + ".png");
            EXPECT_EQ(scene->mixing.recipeBottles[k]->tag(), r[k] + 1);
        }
        driver.tick(); // lets the unused scene go
    }
    EXPECT_EQ(seen.size(), 8u); // every bottle turns up in some recipe
}

TEST_F(EarMixing, aBottleOutsideTheRecipeIsRefusedEvenOverTheBowl)
{
    const int wrong = firstOutsideRecipe();
    dragBottleToBowl(wrong); // released before its cap has landed beside it
    EXPECT_EQ(timesPlayed("wrong_item.mp3"), 1);
    EXPECT_EQ(timesPlayed("tap_item.mp3"), 0);
    expectOnShelf(wrong);
    EXPECT_FLOAT_EQ(cap(wrong)->rotation(), 0);
    driver.advance(1);
    EXPECT_EQ(cap(wrong)->position(), ear->mixing.capHomes[static_cast<std::size_t>(wrong)]);
    EXPECT_EQ(ear->mixing.poured, 0);
    EXPECT_EQ(ticks(), 0);
    EXPECT_FALSE(ear->dragging);
}

TEST_F(EarMixing, aRecipeBottleDroppedBesideTheBowlGoesBackAndCanBeTriedAgain)
{
    const int k = ear->mixing.recipe[1];
    driver.drag(shelfPoint(k), {850, 600}, 0.3);
    EXPECT_EQ(timesPlayed("wrong_item.mp3"), 1);
    expectOnShelf(k);

    dragBottleToBowl(k);
    EXPECT_EQ(timesPlayed("tap_item.mp3"), 1);
    EXPECT_EQ(bottle(k)->opacity(), 254);
    EXPECT_EQ(ear->mixing.poured, 1);
    EXPECT_EQ(ticks(), 1);
    Sprite* wanted = ear->mixing.recipeBottles[1];
    EXPECT_EQ(wanted->opacity(), 150);
    EXPECT_EQ(wanted->tag(), 100);

    driver.advance(4.5); // poured, back on the shelf with its cap
    EXPECT_EQ(bottle(k)->position(), ear->mixing.bottleHomes[static_cast<std::size_t>(k)]);
    EXPECT_FLOAT_EQ(bottle(k)->rotation(), 0);
    EXPECT_EQ(cap(k)->position(), ear->mixing.capHomes[static_cast<std::size_t>(k)]);
    // Poured (254): it cannot be picked again.
    const long picks = timesPlayed("pick_up_tool.mp3");
    dragBottleToBowl(k);
    EXPECT_EQ(timesPlayed("pick_up_tool.mp3"), picks);
    EXPECT_EQ(ear->mixing.poured, 1);
}

TEST_F(EarMixing, theSpoonWakesAfterTheThirdPourAndStirsOnce)
{
    pourAllThree();
    EXPECT_EQ(ticks(), 3);
    EXPECT_EQ(ear->mixing.recipe, (std::array<int, 3>{100, 100, 100}));
    EXPECT_EQ(ear->mixing.bowlTarget->position(), Vec2(512, 225));

    // Asleep for 4 s and the 1 s hop: a drag on it moves nothing.
    driver.advance(3);
    EXPECT_EQ(ear->mixing.spoon->opacity(), 255);
    stirWithSpoon();
    EXPECT_EQ(timesPlayed("mixing.mp3"), 0);
    EXPECT_EQ(ear->mixing.spoon->position(), Vec2(711, 370));
    driver.advance(2);
    EXPECT_EQ(ear->mixing.spoon->opacity(), 254);

    // Awake: whatever is touched, the spoon is what moves.
    const int wrong = firstOutsideRecipe();
    driver.down(shelfPoint(wrong));
    driver.move({600, 500});
    EXPECT_EQ(ear->mixing.spoon->position(), Vec2(600, 500));
    EXPECT_EQ(bottle(wrong)->position(), ear->mixing.bottleHomes[static_cast<std::size_t>(wrong)]);
    const Vec2 overBowl = ear->mixing.bowlTarget->position() + Vec2{0, 75};
    driver.move(overBowl);
    driver.up(overBowl);
    EXPECT_EQ(timesPlayed("mixing.mp3"), 1);
    EXPECT_EQ(ear->mixing.spoon->opacity(), 255);
    expectOnShelf(wrong);

    driver.advance(10.4);
    EXPECT_TRUE(ear->miniGameOn);
    driver.advance(0.8);
    EXPECT_FALSE(ear->miniGameOn);
    EXPECT_FLOAT_EQ(ear->mixing.panel->scaleX(), 0);
    EXPECT_EQ(ear->mixing.spoon->position(), Vec2(711, 370));
    EXPECT_EQ(ear->step, 3);
    driver.advance(1);
    EXPECT_EQ(ear->dropper->position(), Vec2(765, 615)); // over the right ear
    driver.advance(12);
    EXPECT_EQ(ear->step, 4);
    EXPECT_EQ(timesPlayed("Color_drops.mp3"), 8);
}

// A bottle tapped during the stir used to make the spoon count as over the bowl again: a second
// drop sequence, step 4 entered twice and a second endless hint.
TEST_F(EarMixing, aBottleTouchedDuringTheStirDoesNotStirAgain)
{
    pourAllThree();
    driver.advance(5.2);
    stirWithSpoon();
    ASSERT_EQ(timesPlayed("mixing.mp3"), 1);
    const int wrong = firstOutsideRecipe();
    for (double wait : {0.3, 1.5, 4.0})
    {
        driver.advance(wait);
        driver.tap(shelfPoint(wrong));
        dragBottleToBowl(wrong);
    }
    EXPECT_EQ(timesPlayed("mixing.mp3"), 1);
    EXPECT_EQ(ear->dropper->numberOfRunningActions(), 1);
    driver.advance(25);
    EXPECT_EQ(ear->step, 4);
    EXPECT_EQ(timesPlayed("Color_drops.mp3"), 8);
    EXPECT_EQ(game::globals().ES_hand->hand->numberOfRunningActions(), 1); // one hint, not two
}

TEST_F(EarMixing, aSpoonLetGoBesideTheBowlGoesHome)
{
    pourAllThree();
    driver.advance(5.2);
    driver.drag(centre(ear->mixing.spoon), {1010, 20}, 0.3); // by the screen's corner
    EXPECT_EQ(timesPlayed("wrong_item.mp3"), 1);
    EXPECT_EQ(ear->mixing.spoon->position(), Vec2(711, 370));
    EXPECT_EQ(ear->mixing.spoon->opacity(), 254); // still awake
    stirWithSpoon();
    EXPECT_EQ(timesPlayed("mixing.mp3"), 1);
}

// The stir depends on the three pours, not on the bottle touched last: touching a bottle outside
// the recipe after the third pour cannot lock the panel open.
TEST_F(EarMixing, theStirStaysReachableAfterABottleOutsideTheRecipeWasTouchedLast)
{
    pourAllThree();
    const int wrong = firstOutsideRecipe();
    driver.advance(1);
    dragBottleToBowl(wrong); // refused while the spoon sleeps
    EXPECT_EQ(ear->mixing.selectedBottle, wrong);
    driver.advance(4.2);
    stirWithSpoon();
    EXPECT_EQ(timesPlayed("mixing.mp3"), 1);
    driver.advance(11.2);
    EXPECT_FALSE(ear->miniGameOn);
}

TEST_F(EarMixing, aSecondFingerPicksNoOtherBottleDuringADrag)
{
    const int held = ear->mixing.recipe[0];
    const int other = firstOutsideRecipe();
    driver.down(shelfPoint(held), 0);
    driver.move({700, 600}, 0);
    driver.down(shelfPoint(other), 1);
    EXPECT_EQ(ear->mixing.selectedBottle, held);
    EXPECT_EQ(cap(other)->numberOfRunningActions(), 0);
    driver.move(bowlPoint(), 1);
    driver.up(bowlPoint(), 1);
    EXPECT_EQ(bottle(held)->position(), Vec2(700, 600));
    EXPECT_EQ(timesPlayed("wrong_item.mp3") + timesPlayed("tap_item.mp3"), 0);

    driver.move(bowlPoint(), 0);
    driver.up(bowlPoint(), 0);
    EXPECT_EQ(bottle(held)->opacity(), 254);
    EXPECT_EQ(ear->mixing.poured, 1);
    EXPECT_EQ(bottle(other)->position(), ear->mixing.bottleHomes[static_cast<std::size_t>(other)]);
    EXPECT_EQ(cap(other)->position(), ear->mixing.capHomes[static_cast<std::size_t>(other)]);
}

} // namespace
} // namespace eartest
