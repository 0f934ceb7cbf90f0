// The medicine mixing mini-game of step 3: three recipe bottles, in any order, are poured into the
// bowl; then the spoon wakes up, stirs, fills the medicine bottle, and the panel closes for the drops.
#include "game/app/GameState.h"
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
struct PanelPlace
{
    Sprite* Ear_Surgery::*sprite;
    const char* image;
    Vec2 point;
    int z;
};
constexpr PanelPlace kBowlAndSpoon[] = {
    {&Ear_Surgery::bowl, "ES_M1_bowl.png", {515, 128}, 0},
    {&Ear_Surgery::waterBack, "ES_M1_water_back_ani_1.png", {512, 102}, 0},
    {&Ear_Surgery::waterFront, "ES_M1_water_up_ani_1.png", {512, 102}, 5},
    {&Ear_Surgery::bowlFront, "ES_M1_bowl_front.png", {515, 128}, 5},
    {&Ear_Surgery::spoon, "ES_M1_spoon.png", {711, 370}, 0},
};

std::string bottleImage(int number)
{
    return "ES_M1_bottle_" + std::to_string(number + 1) + ".png";
}

Vec2 atPoint(Vec2 p)
{
    return at(p.x, p.y);
}

Hand_Indication* hand()
{
    return globals().ES_hand;
}
} // namespace

void Ear_Surgery::buildMixingPanel()
{
    mixingBackground = Sprite::create("ES_M1_BG.png");
    mixingBackground->setPosition(at(512, 384));
    mixingPanel->addChild(mixingBackground);
    for (std::size_t k = 0; k < 8; ++k)
    {
        bottleHomes[k] = atPoint(kBottleHomes[k]);
        capHomes[k] = atPoint(kCapHomes[k]);
    }
    randomNoGenerator();

    for (std::size_t k = 0; k < 8; ++k)
    {
        if (k < 3)
        {
            Sprite* wanted = Sprite::create(bottleImage(recipe[k]));
            wanted->setAnchorPoint({0.5f, 0});
            wanted->setTag(recipe[k] + 1);
            wanted->setScale(0.85f);
            mixingPanel->addChild(wanted);
            recipeBottles[k] = wanted;
        }
        caps[k] = Sprite::create(k % 2 == 0 ? "ES_M1_bottle_cap_small.png" : "ES_M1_bottle_cap_big.png");
        caps[k]->setPosition(capHomes[k]);
        mixingPanel->addChild(caps[k]);

        bottles[k] = Sprite::create(bottleImage(static_cast<int>(k)));
        bottles[k]->setPosition(bottleHomes[k]);
        bottles[k]->setAnchorPoint({0.5f, 0});
        setDesignScale(bottles[k]);
        mixingPanel->addChild(bottles[k]);

        bottleDrops[k] = ParticleSystem::create("bottle_drop.plist");
        const Size size = bottles[k]->contentSize();
        bottleDrops[k]->setPosition({size.width / 2, size.height}); // the middle of its top edge
        bottleDrops[k]->setRotation(-100);
        bottleDrops[k]->stop();
        bottleDrops[k]->setDuration(1);
        bottles[k]->addChild(bottleDrops[k]);
    }
    for (std::size_t k = 0; k < 3; ++k)
        recipeBottles[k]->setPosition(atPoint(kRecipeShelf[k]));

    for (const PanelPlace& p : kBowlAndSpoon)
    {
        Sprite* sprite = Sprite::create(p.image);
        sprite->setPosition(atPoint(p.point));
        mixingPanel->addChild(sprite, p.z);
        this->*p.sprite = sprite;
    }
    waterFront->setOpacity(175);
    spoon->setAnchorPoint({0.5f, 1});
    spoonLiquid = Sprite::create("ES_M1_spoon_liquid.png");
    spoonLiquid->setPosition({25, 20});
    spoonLiquid->setOpacity(0);
    spoon->addChild(spoonLiquid);

    medicineDrops = ParticleSystem::create("bottle_drop.plist");
    medicineDrops->setPosition(at(333, 261));
    medicineDrops->setDuration(1);
    medicineDrops->stop();
    mixingPanel->addChild(medicineDrops);
    medicineBottle = Sprite::create("ES_tool_3_thumb.png");
    medicineBottle->setPosition(at(324, 200));
    mixingPanel->addChild(medicineBottle);
    medicineCap = Sprite::create("ES_bottle_cap.png");
    medicineCap->setPosition(atPoint(kMedicineCapHome));
    mixingPanel->addChild(medicineCap);

    bowlTarget = Sprite::create("Round_indication.png");
    bowlTarget->setPosition(atPoint(kBowlTarget));
    bowlTarget->setVisible(false);
    mixingPanel->addChild(bowlTarget);
}

// The touch point in a mini-game panel's own space (an open panel is scaled about the centre).
Vec2 Ear_Surgery::inPanel(const Node* miniGamePanel) const
{
    return miniGamePanel->convertToNodeSpace(convertToWorldSpace(touchPoint));
}

// A point of a mini-game panel in this layer's space, where the hint overlay draws.
static Vec2 fromPanel(const Node* layer, const Node* miniGamePanel, Vec2 p)
{
    return layer->convertToNodeSpace(miniGamePanel->convertToWorldSpace(p));
}

void Ear_Surgery::mixingBegan()
{
    const Vec2 p = inPanel(mixingPanel);
    for (int k = 0; k < 8; ++k)
    {
        Sprite* bottle = bottles[static_cast<std::size_t>(k)];
        if (bottle->boundingBox().containsPoint(p) && bottle->opacity() == 255) pickBottle(k);
    }
    if (spoon->boundingBox().containsPoint(p) && spoon->opacity() == 254) pickSpoon();
}

// Once the spoon is awake, whatever was touched, the spoon is what moves.
void Ear_Surgery::mixingMoved()
{
    Sprite* moving = spoon->opacity() == 254 ? spoon : bottles[static_cast<std::size_t>(selectedBottle)];
    moving->setPosition(inPanel(mixingPanel));
}

void Ear_Surgery::mixingEnded()
{
    if (spoonIsAwake() && spoon->boundingBox().intersectsRect(bowlTarget->boundingBox()))
    {
        if (bottleInHand_) putBottleBack(selectedBottle);
        bottleInHand_ = false;
        stir();
        dragging = false;
        hand()->HideRound1();
        return;
    }
    Sprite* bottle = bottles[static_cast<std::size_t>(selectedBottle)];
    if (bottleInHand_ && bottle->boundingBox().intersectsRect(bowlTarget->boundingBox()) &&
        bottle->opacity() == 255 && inRecipe(selectedBottle))
        pour(selectedBottle);
    else
        refuseDrop();
}

// A bottle is lifted off its shelf and its cap hops off beside it.
void Ear_Surgery::pickBottle(int k)
{
    Sprite* bottle = bottles[static_cast<std::size_t>(k)];
    Sprite* cap = caps[static_cast<std::size_t>(k)];
    playEffect("pick_up_tool.mp3");
    hand()->HideHand();
    dragging = true;
    selectedBottle = k;
    bottleInHand_ = true;
    bottle->run(sequence(scaleTo(0.2, 1.05f), scaleTo(0.1, 1)));
    const Vec2 beside{cap->position().x + designX(40), bottle->position().y + designY(13)};
    cap->run(spawn(jumpTo(0.5, beside, designY(90), 1), rotateBy(0.5, 360)));
    hand()->Round1Indi1(at(kPourPoint.x, kPourPoint.y), 0, -1);
    bottle->setLocalZOrder(10);
}

void Ear_Surgery::pickSpoon()
{
    playEffect("pick_up_tool.mp3");
    hand()->HideHand();
    dragging = true;
    hand()->Round1Indi1(at(kBowlTargetForSpoon.x, kBowlTargetForSpoon.y), 0, -1);
    spoon->setLocalZOrder(10);
}

// The spoon may stir once all three recipe bottles are poured and until it has stirred (which sets
// it back to 255). This does not depend on the bottle touched last, so touching a bottle outside the
// recipe cannot lock the stir out, and a second drop during the stir cannot start it again.
bool Ear_Surgery::spoonIsAwake() const
{
    return poured == -1 && spoon->opacity() == 254;
}

bool Ear_Surgery::inRecipe(int k) const
{
    return std::find(recipe.begin(), recipe.end(), k) != recipe.end();
}

// A recipe bottle tips into the bowl, goes back to its shelf, and is ticked off the recipe.
void Ear_Surgery::pour(int k)
{
    const auto i = static_cast<std::size_t>(k);
    Sprite* bottle = bottles[i];
    playEffect("tap_item.mp3");
    dragging = false;
    bottleInHand_ = false;
    bottle->setOpacity(254);

    bottle->run(sequence(moveTo(0.4, atPoint(kPourPoint)), rotateTo(0.4, 100), delay(2), rotateTo(0.4, 0),
                         delay(0.4), jumpTo(kHopTime, bottleHomes[i], designY(kHopHeight), 1)));
    caps[i]->run(sequence(delay(3.7), jumpTo(kHopTime, capHomes[i], designY(kHopHeight), 1)));
    ParticleSystem* drops = bottleDrops[i];
    const Vec2 bowlAt = fromPanel(this, mixingPanel, bowl->position());
    drops->run(sequence(delay(0.9), call(
                                        [drops, bowlAt]
                                        {
                                            drops->resetSystem(); // a second of drops into the bowl
                                            hand()->Particle(bowlAt, 0, false);
                                        })));
    hand()->HideRound1();
    bottle->setLocalZOrder(1);

    for (Sprite* wanted : recipeBottles)
        if (wanted && wanted->tag() == k + 1)
        {
            wanted->setOpacity(150);
            wanted->setTag(kPouredTag);
            Sprite* tick = Sprite::create("right_sign.png");
            tick->setPosition(wanted->position());
            mixingPanel->addChild(tick);
            hand()->Particle(fromPanel(this, mixingPanel, wanted->position()), 1, false);
        }

    if (++poured == 3) wakeSpoon();
}

// All three are in: the spoon hops awake a few seconds later and the hand shows it the bowl.
void Ear_Surgery::wakeSpoon()
{
    poured = -1;
    recipe.fill(kNoBottle);
    bowlTarget->setPosition(atPoint(kBowlTargetForSpoon));
    spoon->run(
        sequence(delay(4), jumpBy(1, {0, 0}, designY(20), 2), call([this] { spoon->setOpacity(254); })));
    hand()->OneWayMove(at(720, 250), at(527, 174), 0, 5, 0.75f, -1);
}

// The spoon stirs the bowl and fills the medicine bottle; the panel closes and the dropper starts.
void Ear_Surgery::stir()
{
    playEffect("mixing.mp3");
    spoon->setLocalZOrder(2);
    spoon->setOpacity(255);

    const Vec2 overBowl = at(526, 270);
    const Act stirOnce = sequence(moveBy(0.25, at(-10, 5)), moveBy(0.25, at(5, 5)), moveBy(0.25, at(10, -3)),
                                  moveBy(0.25, at(5, -5)), moveBy(0.25, at(-7, 3)), moveTo(0.25, overBowl));
    spoon->run(sequence(moveTo(0.4, overBowl), rotateBy(0.6, 10), rotateBy(0.6, -10),
                        engine::repeat(stirOnce, 2), delay(1), moveBy(0.6, at(0, 110)),
                        moveTo(0.4, at(303, 429)), rotateTo(0.6, -15), delay(2),
                        spawn(moveTo(0.5, atPoint(kSpoonHome)), rotateTo(0.5, 0))));
    spoonLiquid->run(sequence(delay(0.5), fadeIn(3), delay(2.6), fadeOut(2)));
    medicineCap->run(sequence(delay(3.3), jumpTo(0.5, at(390, 30), designY(70), 1), delay(7.5),
                              place(atPoint(kMedicineCapHome))));
    medicineDrops->run(sequence(delay(7.3), call([this] { medicineDrops->resetSystem(); })));

    const float ds = designScale();
    const Vec2 bottleAt = fromPanel(this, mixingPanel, medicineBottle->position());
    medicineBottle->run(sequence(delay(9.5), scaleTo(0.2, 1.05f * ds), scaleTo(0.2, 1),
                                 scaleTo(0.2, 1.05f * ds), scaleTo(0.2, 1),
                                 call([bottleAt] { hand()->Particle(bottleAt, 0.1f, false); })));
    hand()->Particle(fromPanel(this, mixingPanel, bowl->position()), 4.5f, false);
    mixingPanel->run(sequence(delay(10.5), backIn(scaleTo(0.5, 0)), call([this] { miniGameOn = false; })));
    dripMedicine();
}

// Not this bottle, or not over the bowl: it goes back to its shelf, and an awake spoon goes home
// instead of staying where it was let go (possibly off the screen).
void Ear_Surgery::refuseDrop()
{
    playEffect("wrong_item.mp3");
    dragging = false;
    hand()->HideRound1();
    if (bottleInHand_) putBottleBack(selectedBottle);
    bottleInHand_ = false;
    if (spoonIsAwake()) spoon->setPosition(atPoint(kSpoonHome));
}

void Ear_Surgery::putBottleBack(int k)
{
    const auto i = static_cast<std::size_t>(k);
    bottles[i]->setLocalZOrder(1);
    bottles[i]->setPosition(bottleHomes[i]);
    caps[i]->stopAllActions(); // a cap still hopping off would land beside the shelf
    caps[i]->setRotation(0);
    caps[i]->setPosition(capHomes[i]);
}

} // namespace game
