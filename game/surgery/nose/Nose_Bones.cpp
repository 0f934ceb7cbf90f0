// The bone mini-game of step 3: once the x-ray lens has found the broken bones, a board scales up
// over the scene with five bone pieces; each piece dropped close enough to where its bone belongs
// snaps in as that bone and fills the bar by a fifth. After the fifth the board shrinks away and
// the picker's step begins.
#include "game/surgery/nose/Nose_Layout.h"
#include "game/surgery/nose/Nose_Surgery.h"

namespace game
{

using namespace engine;
using namespace nose;

void Nose_Surgery::buildBoneGame()
{
    bones.layer = addMiniGamePanel(LayerGradient::create(), kBoneLayerOpacity);

    bones.board = Sprite::create("NS_MG_BG.png");
    bones.board->setPosition(at(kBoneBoard));
    bones.layer->addChild(bones.board);
    bones.progressFrame = Sprite::create("NS_MG_progressbar.png");
    bones.progressFrame->setPosition(at(kBoneProgress));
    bones.layer->addChild(bones.progressFrame);
    bones.progress = ProgressTimer::create(Sprite::create("NS_MG_progress.png"));
    bones.progress->setBarChangeRate({0, 1});
    bones.progress->setMidpoint({0.5f, 0}); // fills upwards from the bottom edge
    bones.progress->setPercentage(0);
    bones.progress->setPosition(at(kBoneProgress));
    bones.layer->addChild(bones.progress);

    for (std::size_t i = 0; i < kBones; ++i)
    {
        const std::string n = std::to_string(i + 1);
        bones.homes[i] = at(kPieceHomes[i]);
        bones.targets[i] = at(kBoneTargets[i]);
        bones.pieces[i] = Sprite::create("NS_MG_bone_thumb_" + n + ".png");
        bones.pieces[i]->setPosition(bones.homes[i]);
        bones.pieces[i]->setScale(0);
        bones.layer->addChild(bones.pieces[i]);
        bones.placed[i] = Sprite::create("NS_MG_bone_" + n + ".png");
        bones.placed[i]->setPosition(bones.targets[i]);
        bones.placed[i]->setScale(0);
        bones.layer->addChild(bones.placed[i]);
    }
}

// The board grows out of the scene's centre; the pieces pop in one after another, spinning.
void Nose_Surgery::openBoneGame()
{
    bones.layer->run(sequence(delay(kBoneLayerWait), backOut(scaleTo(moveInTime, 1)),
                              call([this] { miniGameOn = true; })));
    for (std::size_t i = 0; i < kBones; ++i)
        bones.pieces[i]->run(
            sequence(delay(kPieceWait + kPieceStagger * static_cast<double>(i)),
                     spawn(backOut(scaleTo(moveInTime, 1)), rotateBy(moveInTime, kPieceTurn))));
    hand()->TowMove(at(kHintBones[0]), at(kHintBones[1]), at(kHintBones[2]), kHintBonesAngle, kHintBonesDelay,
                    kHintBonesScale, kHintBonesRepeat);
}

// Every piece under the finger is raised; the last of them is the one that moves. The pieces are
// played only in the lens's step, which the game belongs to.
void Nose_Surgery::miniGameBegan()
{
    if (step != 3) return;
    const Vec2 p = inPanel(bones.layer);
    for (int i = 0; i < kBones; ++i)
    {
        Sprite* piece = bones.pieces[static_cast<std::size_t>(i)];
        if (!piece->boundingBox().containsPoint(p)) continue;
        Tap_Sound();
        bones.picked = i;
        piece->setLocalZOrder(kPieceRaisedZ);
        dragging = true;
        hand()->HideHand();
    }
}

void Nose_Surgery::miniGameMoved()
{
    if (step == 3) bones.pieces[static_cast<std::size_t>(bones.picked)]->setPosition(inPanel(bones.layer));
}

void Nose_Surgery::miniGameEnded()
{
    if (step != 3) return;
    dragging = false;
    snapsOnTarget(bones.picked) ? placeBone(bones.picked) : sendPieceHome(bones.picked);
}

// The piece's centre lies within 40 design units of its own bone's point on each axis.
bool Nose_Surgery::snapsOnTarget(int i) const
{
    const auto k = static_cast<std::size_t>(i);
    const Rect piece = bones.pieces[k]->boundingBox();
    const Size size{designX(kSnapSize), designY(kSnapSize)};
    const Rect a{piece.midX() - kSnapBack, piece.midY() - kSnapBack, size.width, size.height};
    const Rect b{bones.targets[k].x - kSnapBack, bones.targets[k].y - kSnapBack, size.width, size.height};
    return a.intersectsRect(b);
}

// The bone snaps in where it belongs. A piece still popping in stops growing, so it cannot come back
// on its target to be placed twice; the bar shows a fifth for every bone in, however fast they come.
void Nose_Surgery::placeBone(int i)
{
    const auto k = static_cast<std::size_t>(i);
    bones.pieces[k]->stopAllActions();
    bones.pieces[k]->setScale(0);
    bones.placed[k]->run(backOut(scaleTo(kBonePlaced, 1)));
    ++bones.count;
    hand()->Particle(fromPanel(bones.layer, bones.placed[k]->position()), kSparkleDelay, false);
    bones.progress->stopAllActions(); // a fill still running would end on its own, older aim
    bones.progress->run(progressTo(kBarFill, kPercentPerBone * static_cast<float>(bones.count)));
    if (bones.count == kBones) closeBoneGame();
}

void Nose_Surgery::sendPieceHome(int i)
{
    const auto k = static_cast<std::size_t>(i);
    bones.pieces[k]->setPosition(bones.homes[k]);
    bones.pieces[k]->setLocalZOrder(kPieceHomeZ);
}

// All five bones are in: the board shrinks away and the picker's step begins.
void Nose_Surgery::closeBoneGame()
{
    bones.layer->run(sequence(delay(kBoneLayerLeavesAfter), backIn(scaleTo(moveInTime, 0)),
                              call(
                                  [this]
                                  {
                                      miniGameOn = false;
                                      step = 4;
                                  })));
    showThumb(tool3Thumb);
    pointHand(kHintPicker);
}

} // namespace game
