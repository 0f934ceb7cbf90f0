#pragma once
// The nose surgery, played like a finger: each helper performs one moment of the treatment through
// touches at design points, reading only what is on the screen (images, boxes, opacities), as the
// automatic player does.
#include "GameTest.h"

#include "game/surgery/nose/Nose_Surgery.h"

namespace nosetest
{

using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

class NoseTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        game::globals().selectedLevel = 4; // the chooser's nose hospital
        driver.start(game::Nose_Surgery::createScene());
        nose = gametest::findLayer<game::Nose_Surgery>(driver);
        ASSERT_NE(nose, nullptr);
        driver.advance(1.1); // tool 1 has come up into the panel
    }

    // A node's box, and a child's point, in the scene's space.
    Rect box(const Node* node) const { return game::boxIn(node, nose); }
    Vec2 centre(const Node* node) const { return box(node).center(); }
    Vec2 pointOf(const Node* child) const
    {
        return nose->convertToNodeSpace(child->parent()->convertToWorldSpace(child->position()));
    }

    static Vec2 tipOffset(const Sprite* tool, const Node* tip) { return gametest::tipOffset(tool, tip); }
    // Where the finger puts the tool's tip on `target`.
    Vec2 fingerFor(const Sprite* tool, const Node* tip, Vec2 target) const
    {
        return target - tipOffset(tool, tip);
    }

    // Step 1: the opener's tip onto the nose; the other tools come into the panel.
    void openNose()
    {
        driver.drag(centre(nose->tool1Thumb),
                    fingerFor(nose->tool1Thumb, nose->openerTip, centre(nose->closeUpFront)), 0.3);
        driver.advance(1.4);
    }
    // Step 2: the remover's tip onto a bubble (it stays below y 300, its tip reaches higher).
    void removeBubble(const Sprite* bubble)
    {
        driver.drag(centre(nose->tool2Thumb), fingerFor(nose->remover, nose->removerTip, pointOf(bubble)),
                    0.3);
    }
    void removeBothBubbles()
    {
        removeBubble(nose->leftBubble);
        driver.advance(3.6); // the remover's run
        removeBubble(nose->rightBubble);
        driver.advance(3.6);
    }
    // Step 3: the lens over the x-ray target.
    void revealBones()
    {
        driver.down(centre(nose->tool3Thumb));
        driver.move(nose->xrayTarget->position());
        driver.up(nose->xrayTarget->position());
    }
    void openBoneGame()
    {
        revealBones();
        driver.advance(3.8); // the board is up and every piece has popped in
    }
    // The bone game: a piece dropped on the point of its bone.
    Sprite* piece(int i) const { return nose->bones.pieces[static_cast<std::size_t>(i)]; }
    Sprite* placedBone(int i) const { return nose->bones.placed[static_cast<std::size_t>(i)]; }
    Vec2 target(int i) const { return nose->bones.targets[static_cast<std::size_t>(i)]; }
    void dropPiece(int i, Vec2 at) { driver.drag(centre(piece(i)), at, 0.2); }
    void placeAllBones()
    {
        for (int i = 0; i < 5; ++i)
            dropPiece(i, target(i));
        driver.advance(2.6); // the board shrinks away
    }

    // Step 4: the picker's tip onto each germ in turn and onto the plate's spot.
    Sprite* germMarker(int i) const { return nose->germMarkers[static_cast<std::size_t>(i)]; }
    void pickerTipTo(Vec2 p) { driver.move(fingerFor(nose->picker, nose->pickerTip, p)); }
    void carryGerm(int i)
    {
        pickerTipTo(pointOf(germMarker(i)));
        driver.advance(0.6); // the plate slides in with the first germ
        pickerTipTo(pointOf(nose->plateSpot));
    }
    void carryAllGerms()
    {
        driver.down(centre(nose->tool4Thumb));
        for (int i = 0; i < 4; ++i)
            carryGerm(i);
        driver.up(nose->picker->position());
        driver.advance(0.9); // the plate leaves; the drops are next
    }
    // Step 5: the drop bottle over the nose; two squeezes.
    void giveDrops()
    {
        driver.drag(centre(nose->tool5Thumb), nose->dropTarget->position(), 0.3);
        driver.advance(10.2);
    }
    // Step 6: the towel rubbed back and forth `moves` times over `at`.
    void rubAt(Vec2 at, int moves)
    {
        for (int m = 0; m < moves; ++m)
            driver.move(at + Vec2{m % 2 == 0 ? 4.f : -4.f, 0});
    }
    void takeTowel() { driver.down(centre(nose->tool6Thumb)); }
    void towelBothSpots()
    {
        takeTowel();
        rubAt(pointOf(nose->leftDirtSpot), 75);
        rubAt(pointOf(nose->rightDirtSpot), 76);
        driver.up(pointOf(nose->rightDirtSpot));
    }

    void playToStep(int step)
    {
        if (step >= 2) openNose();
        if (step >= 3) removeBothBubbles();
        if (step >= 4)
        {
            openBoneGame();
            placeAllBones();
        }
        if (step >= 5) carryAllGerms();
        if (step >= 6) giveDrops();
        ASSERT_EQ(nose->step, step);
    }

    std::string lipsImage() const { return nose->lips->imageFile(); }
    std::string face(const char* pattern) const { return nose->faceImage(pattern); }

    game::Nose_Surgery* nose = nullptr;
};

} // namespace nosetest
