// The mouth surgery's layout and its first four tools: the opener opens the mouth, the brush, the
// dust machine and the spray work their dirt away a few opacity steps a frame, each tool dropped
// early flies home and stays active, and the tool sounds keep their spacing.
#include "mouth_fixture.h"

namespace mouthtest
{
namespace
{

TEST_F(MouthTest, theSceneStartsWithOnlyTheOpenerInThePanelAndTheMouthClosed)
{
    EXPECT_EQ(thumb(1)->opacity(), 255);
    EXPECT_EQ(thumb(1)->position(), Vec2(488, 50));
    for (int tool = 2; tool <= 6; ++tool)
    {
        EXPECT_EQ(thumb(tool)->opacity(), 180) << tool;
        EXPECT_EQ(thumb(tool)->position().y, -300) << tool;
    }
    for (const Node* n :
         {static_cast<const Node*>(mouth->mouth), static_cast<const Node*>(mouth->yellowTooth),
          static_cast<const Node*>(mouth->brokenTooth), static_cast<const Node*>(mouth->mouthOpener)})
        EXPECT_FALSE(n->isVisible());

    // The x-ray mask: the close-up everywhere but through the lens stencil, which is parked.
    EXPECT_EQ(mouth->mask.outerClip->stencil(), mouth->mouthLayer);
    EXPECT_EQ(mouth->mask.outerClip->localZOrder(), 2);
    auto* inner = dynamic_cast<engine::ClippingNode*>(mouth->mouthLayer->parent());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isInverted());
    EXPECT_FLOAT_EQ(inner->alphaThreshold(), 0.05f);
    EXPECT_EQ(inner->stencil(), mouth->mask.holeStencil);
    EXPECT_EQ(mouth->mask.holeStencil->position(), game::kOffScreen);
    EXPECT_EQ(box(mouth->mask.outerClip), Rect(0, 0, 1024, 768));
    EXPECT_LT(mouth->brokenTooth->orderOfArrival(), mouth->mask.outerClip->orderOfArrival());

    // The first hint goes from the opener to the lips.
    driver.advance(1.6);
    EXPECT_GT(game::globals().MS_Indication->hand->opacity(), 0);
    EXPECT_FALSE(mouth->isBlinking()); // this patient does not blink
    driver.advance(4);
    EXPECT_EQ(mouth->eyes->imageFile(), face("C%d_eye_ani_1.png"));
}

TEST_F(MouthTest, theOpenerOnTheRingOpensTheMouthAndBringsToolsTwoToSix)
{
    // Dropped short of the ring: it flies home and stays the active tool.
    pickAndMove(1, {700, 500});
    lift();
    driver.advance(0.3);
    EXPECT_EQ(thumb(1)->position(), Vec2(488, 50));
    EXPECT_EQ(thumb(1)->opacity(), 255);
    EXPECT_TRUE(dispatcherOn());

    pickAndMove(1, mouth->lips->position() - kOpenerProbe);
    EXPECT_FALSE(mouth->dragging);
    EXPECT_EQ(mouth->lips->opacity(), 250);
    EXPECT_FALSE(dispatcherOn());
    lift();
    driver.advance(1.1);
    EXPECT_EQ(mouth->jawHookLeft->position(), Vec2(301, 318));
    EXPECT_EQ(mouth->jawHookRight->position(), Vec2(610, 325));
    EXPECT_EQ(mouth->nose->position(), Vec2(453, 408));
    EXPECT_FALSE(mouth->mouthOpener->isVisible());
    for (const Node* n :
         {static_cast<const Node*>(mouth->mouth), static_cast<const Node*>(mouth->tongueDirt),
          static_cast<const Node*>(mouth->yellowTooth), static_cast<const Node*>(mouth->xrayTeeth),
          static_cast<const Node*>(mouth->mouthGerms[2])})
        EXPECT_TRUE(n->isVisible());
    EXPECT_TRUE(dispatcherOn());

    driver.advance(1.2);
    EXPECT_EQ(thumb(1)->position().y, -300);
    for (int tool = 2; tool <= 6; ++tool)
        EXPECT_EQ(thumb(tool)->position(), mouth->home(tool)) << tool;
    EXPECT_EQ(thumb(2)->opacity(), 255);
    EXPECT_EQ(timesPlayed("entry_Sound.mp3"), 5);
}

TEST_F(MouthTest, eachDirtGoesAfterItsNumberOfTouchingFrames)
{
    openMouth();
    struct Case
    {
        const char* what;
        int tool;
        std::function<Sprite*()> dirt;
        Vec2 probe;
        int framesToGo; // touching move frames until the step is done
    };
    const Case cases[] = {
        {"yellow tooth", 2, [this] { return mouth->yellowTooth; }, kBrushProbe, 51},
        {"germ tooth", 3, [this] { return mouth->germTeeth[0]; }, kMachineProbe, 26},
        {"tongue dirt", 4, [this] { return mouth->tongueDirt; }, kSprayProbe, 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sprite* dirt = c.dirt();
        const Vec2 at = centre(dirt) - c.probe;
        const Vec2 from = centre(thumb(c.tool));
        driver.down(from);
        driver.move(at + Vec2{0, 250}); // in hand, its probe on nothing yet
        EXPECT_EQ(dirt->opacity(), 255);
        rub(at, c.framesToGo - 1);
        EXPECT_GT(dirt->opacity(), 0);
        EXPECT_NE(dirt->position(), game::kOffScreen);
        EXPECT_TRUE(mouth->dragging) << "done one frame early";
        rub(at, 1);
        if (c.tool == 3)
            EXPECT_EQ(dirt->position(), game::kOffScreen); // one tooth of four: the machine stays in hand
        else
        {
            EXPECT_FALSE(mouth->dragging);
            EXPECT_EQ(dirt->opacity(), 0);
        }
        lift();
        driver.advance(0.5);
        if (c.tool == 3)
        {
            // The other three teeth, so that the spray comes next.
            const Vec2 f = centre(thumb(3));
            driver.down(f);
            for (int i = 1; i < 4; ++i)
            {
                const Vec2 t = centre(mouth->germTeeth[static_cast<std::size_t>(i)]) - kMachineProbe;
                driver.move(t);
                rub(t, 27);
            }
            lift();
            driver.advance(0.5);
        }
        EXPECT_EQ(thumb(c.tool)->opacity(), 180) << "done";
        EXPECT_EQ(thumb(c.tool + 1)->opacity(), 255) << "the next tool";
        EXPECT_TRUE(dispatcherOn());
    }
    EXPECT_EQ(mouth->germTeethCleaned, 4);
}

TEST_F(MouthTest, aToolDroppedEarlyFliesHomeKeepingWhatItDid)
{
    openMouth();
    const Vec2 at = centre(mouth->yellowTooth) - kBrushProbe;
    pickAndMove(2, at);
    rub(at, 20);
    const int left = mouth->yellowTooth->opacity();
    EXPECT_LT(left, 255);
    lift();
    EXPECT_FALSE(dispatcherOn());
    driver.advance(0.4);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_EQ(mouth->brush->position(), thumb(2)->position());
    EXPECT_EQ(mouth->brush->opacity(), 0);
    EXPECT_EQ(thumb(2)->opacity(), 255);
    EXPECT_EQ(mouth->yellowTooth->opacity(), left);
    EXPECT_EQ(lipsImage(), face("C%d_lips_normal.png"));

    // Picking a tool that is not the active one does nothing.
    driver.tap(centre(thumb(4)));
    EXPECT_FALSE(mouth->dragging);
    EXPECT_EQ(mouth->spray->opacity(), 0);
}

TEST_F(MouthTest, theBrushSoundPlaysAtMostOnceIn112Seconds)
{
    openMouth();
    const Vec2 at = centre(mouth->whiteTooth) + Vec2{0, 200} - kBrushProbe; // above the teeth
    pickAndMove(2, at);
    EXPECT_EQ(timesPlayed("Teeth_brush.mp3"), 1);
    rub(at, 55); // 1.07 s after it started
    EXPECT_EQ(timesPlayed("Teeth_brush.mp3"), 1);
    rub(at, 6); // 1.17 s
    EXPECT_EQ(timesPlayed("Teeth_brush.mp3"), 2);
    lift();
}

TEST_F(MouthTest, theMachineDustRestartsOnEachToothAndStopsWhenItLeavesOrIsLifted)
{
    openMouth();
    brushTooth();
    const Vec2 tooth1 = centre(mouth->germTeeth[0]) - kMachineProbe;
    const Vec2 tooth3 = centre(mouth->germTeeth[2]) - kMachineProbe;
    const Vec2 nowhere = Vec2{460, 560} - kMachineProbe; // above the mouth, on no tooth

    pickAndMove(3, nowhere);
    EXPECT_EQ(timesPlayed("teeth_Machine.mp3"), 1);
    EXPECT_EQ(mouth->lastGermTooth, -1); // over no tooth nothing is tested
    EXPECT_FALSE(mouth->machineDust->isActive());

    driver.move(tooth1);
    EXPECT_EQ(mouth->lastGermTooth, 0);
    EXPECT_TRUE(mouth->machineDust->isActive());
    rub(tooth1, 5);
    driver.move(tooth3);
    EXPECT_EQ(mouth->lastGermTooth, 2);
    EXPECT_TRUE(mouth->machineDust->isActive());
    EXPECT_GT(mouth->machineDust->particleCount(), 0);
    driver.move(nowhere);
    EXPECT_EQ(mouth->lastGermTooth, -1);
    EXPECT_FALSE(mouth->machineDust->isActive());

    // Lifted over a tooth: the dust stops with the machine and no tooth is remembered.
    driver.move(tooth1);
    EXPECT_TRUE(mouth->machineDust->isActive());
    lift(tooth1);
    EXPECT_FALSE(mouth->machineDust->isActive());
    EXPECT_EQ(mouth->lastGermTooth, -1);
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{});
    driver.advance(0.4);
    EXPECT_TRUE(thumb(3)->isVisible());
    EXPECT_FALSE(mouth->machine->isVisible());
}

TEST_F(MouthTest, theLoopedMachineAndSprayStopWhenTheFingerLifts)
{
    openMouth();
    brushTooth();
    pickAndMove(3, {500, 600});
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{"teeth_Machine.mp3"});
    lift();
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{});
    driver.advance(0.4);
    cleanGermTeeth();
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{}); // stopped with the fourth tooth
    pickAndMove(4, {500, 600});
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{"spray.mp3"});
    lift();
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{});
}

TEST_F(MouthTest, theMachinesHumStartsAgainOnEveryPick)
{
    openMouth();
    brushTooth();
    for (int pick = 1; pick <= 3; ++pick)
    {
        pickAndMove(3, {500, 600});
        EXPECT_EQ(timesPlayed("teeth_Machine.mp3"), pick) << "well within 3.73 s of the last pick";
        lift();
        driver.advance(0.4);
    }
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{});
}

TEST_F(MouthTest, aSecondFingerNeitherMovesNorDropsTheHeldTool)
{
    openMouth();
    const Vec2 at = centre(mouth->yellowTooth) + Vec2{0, 150} - kBrushProbe;
    pickAndMove(2, at);
    driver.down({100, 600}, 1);
    driver.move({120, 620}, 1);
    EXPECT_EQ(mouth->brush->position(), at);
    driver.up({120, 620}, 1);
    EXPECT_TRUE(mouth->dragging);
    EXPECT_EQ(mouth->brush->opacity(), 255);
    driver.move(at + Vec2(10, 0));
    EXPECT_EQ(mouth->brush->position(), at + Vec2(10, 0));
    lift();
    EXPECT_FALSE(mouth->dragging);
}

TEST_F(MouthTest, theEyesFollowTheFingerAndAreBackOnTheirRestsAfterEachStep)
{
    const Vec2 rest = mouth->leftEyeBall->position();
    driver.down({700, 600}); // no tool here
    driver.move({800, 600});
    EXPECT_GT(mouth->leftEyeBall->position().x, rest.x);
    lift({800, 600});
    EXPECT_EQ(mouth->leftEyeBall->position(), rest);

    // The step completes mid-drag and touches go off: the lift that follows is lost, the eyes are not.
    openMouth();
    const Vec2 at = centre(mouth->yellowTooth) - kBrushProbe;
    pickAndMove(2, at);
    rub(at, 60);
    EXPECT_FALSE(dispatcherOn());
    EXPECT_EQ(mouth->leftEyeBall->position(), rest);
    EXPECT_EQ(mouth->rightEyeBall->position(), mouth->rightEyeRest);
    lift();
}

} // namespace
} // namespace mouthtest
