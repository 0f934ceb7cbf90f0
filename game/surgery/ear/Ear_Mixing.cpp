// The medicine mixing mini-game of step 3: three recipe bottles, in any order, are poured into the
// bowl; then the spoon wakes up, stirs, fills the medicine bottle, and the panel closes for the drops.
#include "game/surgery/ear/Ear_Surgery.h"

namespace game
{

using namespace engine;

namespace
{
constexpr Vec2 kBottleHomes[8] = {{412, 480}, {516, 474}, {612, 479}, {396, 350},
                                  {504, 354}, {622, 350}, {459, 232}, {579, 222}};
constexpr Vec2 kCapHomes[8] = {{412, 559}, {516, 569}, {614, 564}, {398, 452},
                               {509, 455}, {624, 448}, {464, 333}, {579, 315}};
constexpr Vec2 kRecipeShelf[3] = {{360, 625}, {512, 625}, {660, 625}};
constexpr Vec2 kBowlTarget{445, 227};
constexpr Vec2 kBowlTargetForSpoon{512, 225};
constexpr Vec2 kPourPoint{440, 255};
constexpr Vec2 kSpoonHome{711, 370};
constexpr Vec2 kMedicineCapHome{324, 205};
constexpr int kPouredTag = 100; // a recipe bottle already poured
constexpr int kNoBottle = 100;  // a recipe number once all are poured
// A poured bottle and its cap go back to the shelf with a small hop.
constexpr double kHopTime = 0.5;
constexpr float kHopHeight = 50;

// Sprites of the panel at design points of its own space, unscaled, in drawing order.
using Mixing = Ear_Surgery::Mixing;
constexpr Place<Mixing> kBowlAndSpoon[] = {
    {&Mixing::bowl, "ES_M1_bowl.png", {515, 128}},
    {&Mixing::waterBack, "ES_M1_water_back_ani_1.png", {512, 102}},
    {&Mixing::waterFront, "ES_M1_water_up_ani_1.png", {512, 102}, 1, 5},
    {&Mixing::bowlFront, "ES_M1_bowl_front.png", {515, 128}, 1, 5},
    {&Mixing::spoon, "ES_M1_spoon.png", {711, 370}},
};

std::string bottleImage(int number)
{
    return "ES_M1_bottle_" + std::to_string(number + 1) + ".png";
}

} // namespace

void Ear_Surgery::buildMixingPanel()
{
    mixing.background = Sprite::create("ES_M1_BG.png");
    mixing.background->setPosition(at(512, 384));
    mixing.panel->addChild(mixing.background);
    for (std::size_t k = 0; k < 8; ++k)
    {
        mixing.bottleHomes[k] = at(kBottleHomes[k]);
        mixing.capHomes[k] = at(kCapHomes[k]);
    }
    randomNoGenerator();

    for (std::size_t k = 0; k < 8; ++k)
    {
        if (k < 3)
        {
            Sprite* wanted = Sprite::create(bottleImage(mixing.recipe[k]));
            wanted->setAnchorPoint({0.5f, 0});
            wanted->setTag(mixing.recipe[k] + 1);
            wanted->setScale(0.85f);
            mixing.panel->addChild(wanted);
            mixing.recipeBottles[k] = wanted;
        }
        mixing.caps[k] =
            Sprite::create(k % 2 == 0 ? "ES_M1_bottle_cap_small.png" : "ES_M1_bottle_cap_big.png");
        mixing.caps[k]->setPosition(mixing.capHomes[k]);
        mixing.panel->addChild(mixing.caps[k]);

        mixing.bottles[k] = Sprite::create(bottleImage(static_cast<int>(k)));
        mixing.bottles[k]->setPosition(mixing.bottleHomes[k]);
        mixing.bottles[k]->setAnchorPoint({0.5f, 0});
        setDesignScale(mixing.bottles[k]);
        mixing.panel->addChild(mixing.bottles[k]);

        mixing.bottleDrops[k] = ParticleSystem::create("bottle_drop.plist");
        const Size size = mixing.bottles[k]->contentSize();
        mixing.bottleDrops[k]->setPosition({size.width / 2, size.height}); // the middle of its top edge
        mixing.bottleDrops[k]->setRotation(-100);
        mixing.bottleDrops[k]->stop();
        mixing.bottleDrops[k]->setDuration(1);
        mixing.bottles[k]->addChild(mixing.bottleDrops[k]);
    }
    for (std::size_t k = 0; k < 3; ++k)
        mixing.recipeBottles[k]->setPosition(at(kRecipeShelf[k]));

    place(&mixing, mixing.panel, kBowlAndSpoon, Placing::InPanel);
    mixing.waterFront->setOpacity(175);
    mixing.spoon->setAnchorPoint({0.5f, 1});
    mixing.spoonLiquid = Sprite::create("ES_M1_spoon_liquid.png");
    mixing.spoonLiquid->setPosition({25, 20});
    mixing.spoonLiquid->setOpacity(0);
    mixing.spoon->addChild(mixing.spoonLiquid);

    mixing.medicineDrops = ParticleSystem::create("bottle_drop.plist");
    mixing.medicineDrops->setPosition(at(333, 261));
    mixing.medicineDrops->setDuration(1);
    mixing.medicineDrops->stop();
    mixing.panel->addChild(mixing.medicineDrops);
    mixing.medicineBottle = Sprite::create("ES_tool_3_thumb.png");
    mixing.medicineBottle->setPosition(at(324, 200));
    mixing.panel->addChild(mixing.medicineBottle);
    mixing.medicineCap = Sprite::create("ES_bottle_cap.png");
    mixing.medicineCap->setPosition(at(kMedicineCapHome));
    mixing.panel->addChild(mixing.medicineCap);

    mixing.bowlTarget = Sprite::create("Round_indication.png");
    mixing.bowlTarget->setPosition(at(kBowlTarget));
    mixing.bowlTarget->setVisible(false);
    mixing.panel->addChild(mixing.bowlTarget);
}

void Ear_Surgery::mixingBegan()
{
    const Vec2 p = inPanel(mixing.panel);
    for (int k = 0; k < 8; ++k)
    {
        Sprite* bottle = mixing.bottles[static_cast<std::size_t>(k)];
        if (bottle->boundingBox().containsPoint(p) && isReady(bottle)) pickBottle(k);
    }
    if (mixing.spoon->boundingBox().containsPoint(p) && isMarked(mixing.spoon)) pickSpoon();
}

// Once the spoon is awake, whatever was touched, the spoon is what moves.
void Ear_Surgery::mixingMoved()
{
    Sprite* moving = isMarked(mixing.spoon) ? mixing.spoon
                                            : mixing.bottles[static_cast<std::size_t>(mixing.selectedBottle)];
    moving->setPosition(inPanel(mixing.panel));
}

void Ear_Surgery::mixingEnded()
{
    if (spoonIsAwake() && mixing.spoon->boundingBox().intersectsRect(mixing.bowlTarget->boundingBox()))
    {
        if (mixing.bottleInHand) putBottleBack(mixing.selectedBottle);
        mixing.bottleInHand = false;
        stir();
        dragging = false;
        hand()->HideRound1();
        return;
    }
    Sprite* bottle = mixing.bottles[static_cast<std::size_t>(mixing.selectedBottle)];
    if (mixing.bottleInHand && bottle->boundingBox().intersectsRect(mixing.bowlTarget->boundingBox()) &&
        isReady(bottle) && inRecipe(mixing.selectedBottle))
        pour(mixing.selectedBottle);
    else
        refuseDrop();
}

// A bottle is lifted off its shelf and its cap hops off beside it.
void Ear_Surgery::pickBottle(int k)
{
    Sprite* bottle = mixing.bottles[static_cast<std::size_t>(k)];
    Sprite* cap = mixing.caps[static_cast<std::size_t>(k)];
    playEffect("pick_up_tool.mp3");
    hand()->HideHand();
    dragging = true;
    mixing.selectedBottle = k;
    mixing.bottleInHand = true;
    bottle->run(sequence(scaleTo(0.2, 1.05f), scaleTo(0.1, 1)));
    const Vec2 beside{cap->position().x + designX(40), bottle->position().y + designY(13)};
    cap->run(spawn(jumpTo(0.5, beside, designY(90), 1), rotateBy(0.5, 360)));
    hand()->Round1Indi1(at(kPourPoint), 0, -1);
    bottle->setLocalZOrder(10);
}

void Ear_Surgery::pickSpoon()
{
    playEffect("pick_up_tool.mp3");
    hand()->HideHand();
    dragging = true;
    hand()->Round1Indi1(at(kBowlTargetForSpoon), 0, -1);
    mixing.spoon->setLocalZOrder(10);
}

// The spoon may stir once all three recipe bottles are poured and until it has stirred (which sets
// it back to 255). This does not depend on the bottle touched last, so touching a bottle outside the
// recipe cannot lock the stir out, and a second drop during the stir cannot start it again.
bool Ear_Surgery::spoonIsAwake() const
{
    return mixing.poured == -1 && isMarked(mixing.spoon);
}

bool Ear_Surgery::inRecipe(int k) const
{
    return std::find(mixing.recipe.begin(), mixing.recipe.end(), k) != mixing.recipe.end();
}

// A recipe bottle tips into the bowl, goes back to its shelf, and is ticked off the recipe.
void Ear_Surgery::pour(int k)
{
    const auto i = static_cast<std::size_t>(k);
    Sprite* bottle = mixing.bottles[i];
    playEffect("tap_item.mp3");
    dragging = false;
    mixing.bottleInHand = false;
    bottle->setOpacity(kMarkedOn); // poured

    bottle->run(sequence(moveTo(0.4, at(kPourPoint)), rotateTo(0.4, 100), delay(2), rotateTo(0.4, 0),
                         delay(0.4), jumpTo(kHopTime, mixing.bottleHomes[i], designY(kHopHeight), 1)));
    mixing.caps[i]->run(sequence(delay(3.7), jumpTo(kHopTime, mixing.capHomes[i], designY(kHopHeight), 1)));
    ParticleSystem* drops = mixing.bottleDrops[i];
    const Vec2 bowlAt = fromPanel(mixing.panel, mixing.bowl->position());
    drops->run(sequence(delay(0.9), call(
                                        [this, drops, bowlAt]
                                        {
                                            drops->resetSystem(); // a second of drops into the bowl
                                            hand()->Particle(bowlAt, 0, false);
                                        })));
    hand()->HideRound1();
    bottle->setLocalZOrder(1);

    for (Sprite* wanted : mixing.recipeBottles)
        if (wanted && wanted->tag() == k + 1)
        {
            wanted->setOpacity(150);
            wanted->setTag(kPouredTag);
            Sprite* tick = Sprite::create("right_sign.png");
            tick->setPosition(wanted->position());
            mixing.panel->addChild(tick);
            hand()->Particle(fromPanel(mixing.panel, wanted->position()), 1, false);
        }

    if (++mixing.poured == 3) wakeSpoon();
}

// All three are in: the spoon hops awake a few seconds later and the hand shows it the bowl.
void Ear_Surgery::wakeSpoon()
{
    mixing.poured = -1;
    mixing.recipe.fill(kNoBottle);
    mixing.bowlTarget->setPosition(at(kBowlTargetForSpoon));
    mixing.spoon->run(sequence(delay(4), jumpBy(1, {0, 0}, designY(20), 2),
                               call([this] { mixing.spoon->setOpacity(kMarkedOn); })));
    hand()->OneWayMove(at(720, 250), at(527, 174), 0, 5, 0.75f, -1);
}

// The spoon stirs the bowl and fills the medicine bottle; the panel closes and the dropper starts.
void Ear_Surgery::stir()
{
    playEffect("mixing.mp3");
    mixing.spoon->setLocalZOrder(2);
    mixing.spoon->setOpacity(kMarkedOff);

    const Vec2 overBowl = at(526, 270);
    const Act stirOnce = sequence(moveBy(0.25, at(-10, 5)), moveBy(0.25, at(5, 5)), moveBy(0.25, at(10, -3)),
                                  moveBy(0.25, at(5, -5)), moveBy(0.25, at(-7, 3)), moveTo(0.25, overBowl));
    mixing.spoon->run(sequence(moveTo(0.4, overBowl), rotateBy(0.6, 10), rotateBy(0.6, -10),
                               engine::repeat(stirOnce, 2), delay(1), moveBy(0.6, at(0, 110)),
                               moveTo(0.4, at(303, 429)), rotateTo(0.6, -15), delay(2),
                               spawn(moveTo(0.5, at(kSpoonHome)), rotateTo(0.5, 0))));
    mixing.spoonLiquid->run(sequence(delay(0.5), fadeIn(3), delay(2.6), fadeOut(2)));
    mixing.medicineCap->run(sequence(delay(3.3), jumpTo(0.5, at(390, 30), designY(70), 1), delay(7.5),
                                     place(at(kMedicineCapHome))));
    mixing.medicineDrops->run(sequence(delay(7.3), call([this] { mixing.medicineDrops->resetSystem(); })));

    const float ds = designScale();
    const Vec2 bottleAt = fromPanel(mixing.panel, mixing.medicineBottle->position());
    mixing.medicineBottle->run(sequence(delay(9.5), scaleTo(0.2, 1.05f * ds), scaleTo(0.2, 1),
                                        scaleTo(0.2, 1.05f * ds), scaleTo(0.2, 1),
                                        call([this, bottleAt] { hand()->Particle(bottleAt, 0.1f, false); })));
    hand()->Particle(fromPanel(mixing.panel, mixing.bowl->position()), 4.5f, false);
    mixing.panel->run(sequence(delay(10.5), backIn(scaleTo(0.5, 0)), call([this] { miniGameOn = false; })));
    dripMedicine();
}

// Not this bottle, or not over the bowl: it goes back to its shelf, and an awake spoon goes home
// instead of staying where it was let go (possibly off the screen).
void Ear_Surgery::refuseDrop()
{
    playEffect("wrong_item.mp3");
    dragging = false;
    hand()->HideRound1();
    if (mixing.bottleInHand) putBottleBack(mixing.selectedBottle);
    mixing.bottleInHand = false;
    if (spoonIsAwake()) mixing.spoon->setPosition(at(kSpoonHome));
}

void Ear_Surgery::putBottleBack(int k)
{
    const auto i = static_cast<std::size_t>(k);
    mixing.bottles[i]->setLocalZOrder(1);
    mixing.bottles[i]->setPosition(mixing.bottleHomes[i]);
    mixing.caps[i]->stopAllActions(); // a cap still hopping off would land beside the shelf
    mixing.caps[i]->setRotation(0);
    mixing.caps[i]->setPosition(mixing.capHomes[i]);
}

} // namespace game
