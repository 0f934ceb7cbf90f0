#pragma once
// The ear surgery, played like a finger: each helper performs one moment of the treatment through
// touches at design points, reading only what is on the screen (images, boxes, opacities), as the
// automatic player does.
#include "GameTest.h"

#include "game/surgery/ear/Ear_Surgery.h"

namespace eartest
{

using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

class EarTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        driver.start(game::Ear_Surgery::createScene());
        ear = gametest::findLayer<game::Ear_Surgery>(driver);
        ASSERT_NE(ear, nullptr);
        driver.advance(1.1); // tool 1 has come up into the panel
    }

    // A node's box in the scene's space.
    Rect box(const Node* node) const { return game::boxIn(node, ear); }
    Vec2 centre(const Node* node) const { return box(node).center(); }

    static Vec2 tipOffset(const Sprite* tool, const Node* tip) { return gametest::tipOffset(tool, tip); }
    // A drag from the thumbnail that leaves the tool's tip on `target`.
    void dragTool(const Sprite* thumb, const Sprite* tool, const Node* tip, Vec2 target, double seconds = 0.3)
    {
        driver.drag(centre(thumb), target - tipOffset(tool, tip), seconds);
    }
    void dragToolOnto(const Sprite* thumb, const Sprite* tool, const Node* tip, const Node* target)
    {
        dragTool(thumb, tool, tip, centre(target));
    }

    // Step 1: the plucker opens the left ear, then the right.
    void openLeftEar()
    {
        dragToolOnto(ear->tool1Thumb, ear->leftPlucker, ear->leftPluckerTip, ear->leftEarDirt);
        driver.advance(0.7);
    }
    void openRightEar()
    {
        dragToolOnto(ear->tool1Thumb, ear->rightPlucker, ear->rightPluckerTip, ear->rightEarDirt);
        driver.advance(1.8); // the scanner comes up
    }
    // Step 2: the scanner cleans the left ear, then the right (its tip stays below y 350 + offset).
    void cleanEar(const Sprite* dirt) { dragToolOnto(ear->tool2Thumb, ear->scanner, ear->scannerTip, dirt); }
    void cleanBothEars()
    {
        cleanEar(ear->leftEarDirt);
        driver.advance(4.1);
        cleanEar(ear->rightEarDirt);
        driver.advance(5); // tools 3–6 are in the panel
    }

    // Step 3: the medicine.
    void openMixing()
    {
        driver.tap(centre(ear->tool3Thumb));
        driver.advance(1.1);
    }
    // A bottle in the mixing panel (the panel is scaled 1 at this window size).
    Vec2 shelfPoint(int k) const { return centre(ear->mixing.bottles[static_cast<std::size_t>(k)]); }
    Vec2 bowlPoint() const { return ear->mixing.bowlTarget->position() - Vec2{0, 25}; }
    void dragBottleToBowl(int k) { driver.drag(shelfPoint(k), bowlPoint(), 0.3); }
    void pourRecipe()
    {
        for (int number : std::array<int, 3>(ear->mixing.recipe))
        {
            dragBottleToBowl(number);
            driver.advance(0.2);
        }
    }
    void stirWithSpoon()
    {
        driver.drag(centre(ear->mixing.spoon), ear->mixing.bowlTarget->position() + Vec2{0, 75}, 0.3);
    }
    void mixAndDrip()
    {
        openMixing();
        pourRecipe();
        driver.advance(5.2); // the spoon wakes
        stirWithSpoon();
        driver.advance(25); // stir, drops in both ears, the dropper leaves
    }

    // Step 4: the germ tool on an ear, then tap its three germs.
    void germToolOn(const Sprite* dirt)
    {
        dragToolOnto(ear->tool4Thumb, ear->tool4, ear->tool4Tip, dirt);
        driver.advance(0.6);
    }
    void killGerms(const std::array<engine::SkeletonAnimation*, 5>& germs)
    {
        for (int k = 0; k < 3; ++k)
        {
            driver.tap(centre(germs[static_cast<std::size_t>(k)]));
            driver.advance(0.1);
        }
        driver.advance(1.2); // the panel closes; the tool is back in the panel
    }
    void killAllGerms()
    {
        germToolOn(ear->leftEarDirt);
        killGerms(ear->germs.left);
        germToolOn(ear->rightEarDirt);
        killGerms(ear->germs.right);
    }

    // Step 5: the suction tool on the left ear, then the right (its tip stays below y 260 + offset).
    void suck(const Sprite* earSprite)
    {
        dragToolOnto(ear->tool5Thumb, ear->tool5, ear->tool5Tip, earSprite);
        driver.advance(4.2);
    }

    // Step 6: the lens slides over a nerve.
    void lensOver(const Sprite* nerve)
    {
        driver.drag(centre(ear->tool6Thumb), centre(nerve), 0.5);
        driver.advance(2.1); // the repair panel is open
    }
    Vec2 endPoint(const Sprite* end) const { return ear->nerves.panel->convertToWorldSpace(end->position()); }
    void joinStrand(int k, bool fromFirst = true)
    {
        const auto i = static_cast<std::size_t>(k);
        const Sprite* a = fromFirst ? ear->nerves.firstEnds[i] : ear->nerves.secondEnds[i];
        const Sprite* b = fromFirst ? ear->nerves.secondEnds[i] : ear->nerves.firstEnds[i];
        driver.drag(endPoint(a), endPoint(b), 0.3);
        driver.advance(0.4);
    }

    void playToStep(int step)
    {
        if (step >= 2)
        {
            openLeftEar();
            openRightEar();
        }
        if (step >= 3) cleanBothEars();
        if (step >= 4) mixAndDrip();
        if (step >= 5) killAllGerms();
        if (step >= 6)
        {
            suck(ear->leftEar);
            suck(ear->rightEar);
            driver.advance(0.5);
        }
        ASSERT_EQ(ear->step, step);
    }

    std::string lipsImage() const { return ear->lips->imageFile(); }
    std::string face(const char* pattern) const { return ear->faceImage(pattern); }

    game::Ear_Surgery* ear = nullptr;
};

} // namespace eartest
