// The tool moves the surgeries share (first used by the ear): the tip's hit box, dirt worked away
// to a threshold, the activation pulse, and which finger may act during a drag.
#include "GameTest.h"

#include "game/app/Design.h"
#include "game/surgery/SurgeryTools.h"

#include "engine/media/Sprite.h"

namespace
{
using engine::Rect;
using engine::Vec2;

class EarToolMoves : public gametest::GameTest
{
};

TEST_F(EarToolMoves, aTipsHitBoxIsItsOwnPictureCentredOnItWhereverTheToolIs)
{
    auto* layer = engine::Layer::create();
    auto* tool = engine::Sprite::create("ES_used_tool_4.png"); // 132 x 250
    tool->setAnchorPoint({0.5f, 0});
    tool->setPosition({300, 100});
    tool->setScale(2);                                          // the tip's box keeps the marker's own size
    auto* tip = engine::Sprite::create("Round_indication.png"); // 80 x 80
    tip->setPosition({66, 225});
    tip->setScale(1.1f);
    tool->addChild(tip);
    layer->addChild(tool);
    driver.startLayer(layer);

    EXPECT_EQ(game::tipBox(tip, layer), Rect(260, 510, 80, 80)); // (300, 100 + 2 · 225) ± 40
    auto* target = engine::Sprite::create("dummy_dot.png");      // 24 x 24
    layer->addChild(target);
    target->setPosition({352, 600});
    EXPECT_TRUE(game::tipMeets(tip, target, layer)); // boxes that touch meet
    target->setPosition({353, 600});
    EXPECT_FALSE(game::tipMeets(tip, target, layer));
}

TEST_F(EarToolMoves, dirtLosesItsStepWhileTouchedUntilTheThreshold)
{
    struct Case
    {
        int opacity;
        bool touching;
        int after;
        bool done;
    };
    const Case cases[] = {
        {255, true, 250, false}, {255, false, 255, false}, {105, true, 100, true},
        {102, true, 97, true},   {100, true, 100, true},   {3, true, 3, true},
    };
    for (const Case& c : cases)
    {
        engine::Ptr<engine::Node> dirt(engine::Node::create());
        dirt->setOpacity(c.opacity);
        EXPECT_EQ(game::workAway(dirt.get(), c.touching, 5, 100), c.done) << c.opacity;
        EXPECT_EQ(dirt->opacity(), c.after) << c.opacity;
    }
}

TEST_F(EarToolMoves, duringADragOnlyItsFingerActsUntilItLifts)
{
    game::DragFinger finger;
    const engine::Touch first(0, {}, {}, {}), second(1, {}, {}, {});
    EXPECT_TRUE(finger.accepts(second, false)); // no drag: anyone
    finger.began(first);
    EXPECT_TRUE(finger.accepts(first, true));
    EXPECT_FALSE(finger.accepts(second, true));
    finger.ended(second); // another finger lifting changes nothing
    EXPECT_FALSE(finger.accepts(second, true));
    finger.ended(first); // a drag that stays on after its finger: the next one takes it
    EXPECT_TRUE(finger.accepts(second, true));
}

TEST_F(EarToolMoves, theNextToolWakesWithAPulse)
{
    auto* layer = engine::Layer::create();
    auto* thumb = engine::Sprite::create("ES_tool_5_thumb.png");
    thumb->setOpacity(180);
    layer->addChild(thumb);
    driver.startLayer(layer);
    game::activateThumb(thumb);
    EXPECT_TRUE(game::isReady(thumb));
    driver.advance(0.2);
    EXPECT_NEAR(thumb->scaleX(), 1.2, 0.03);
    driver.advance(0.25);
    EXPECT_FLOAT_EQ(thumb->scaleX(), game::designScale());
}

} // namespace
