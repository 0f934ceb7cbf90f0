/*
 * Runs a jigsaw of seven tooth pieces: each is dragged from a shuffled tray to its place in the
 * jaw. One piece index ties together a tray thumbnail, an invisible placed sprite that doubles as
 * the drop target, and the temporary sprite made for each drag. A touch picks a piece, moves carry
 * it, and the lift either locks it in or sends it back. The seventh lock shows the finished teeth
 * and then ends the scene.
 */
#include "game/surgery/mouth/Teeth_Repair.h"

#include "game/app/GameState.h"

#include "engine/core/Random.h"

#include <string>
#include <utility>

namespace game
{

using namespace engine;

namespace
{
constexpr Vec2 kTraySlots[Teeth_Repair::kPieces] = {{236, 130}, {325, 130}, {422, 130}, {513, 130},
                                                    {620, 130}, {727, 130}, {811, 130}};
// Where pieces 1–7 belong in the jaw.
constexpr Vec2 kPlaces[Teeth_Repair::kPieces] = {{464, 320}, {459, 425}, {443, 552}, {476, 556},
                                                 {579, 596}, {592, 498}, {581, 369}};
// The drop test uses the placed sprite's bounding box, so this scale narrows the target too: a
// picture 100 wide takes a centre up to 45 to either side.
constexpr float kPlacedScale = 0.9f; // until it locks in and pops to full size
constexpr Vec2 kJawPanel{520, 481};
constexpr Vec2 kFinishedTeeth{515, 468};
constexpr Vec2 kTrayPanel{523, 136};
constexpr double kTouchesAfter = 1;
// Twice kSnap, so the dropped piece has finished its 0.2 s slide and removed itself before another
// can be picked.
constexpr float kTouchesAfterDrop = 0.4f;
constexpr double kSnap = 0.2;
constexpr float kSlide = 850;

// Pieces count from 0 but pictures from 1: piece 0 with the stem "MS_Teeth_Mini_Use_" gives
// "MS_Teeth_Mini_Use_1.png".
std::string pieceImage(const char* stem, int piece)
{
    return std::string(stem) + std::to_string(piece + 1) + ".png";
}

Hand_Indication* hand()
{
    return globals().TR_Indication;
}
} // namespace

void Teeth_Repair::randomize(int* order, int count)
{
    // The partner always lies below i, never i itself, which makes the result one single cycle: no
    // entry keeps its starting index. For three, 0 1 2 may become 2 1 0 and then 1 2 0.
    for (int i = count - 1; i > 0; --i)
        std::swap(order[i], order[sharedRandom().uniformInt(0, i - 1)]);
}

bool Teeth_Repair::init()
{
    if (!MiniScene::init()) return false;
    currentPiece = 0;
    placedCount = 0;

    auto* h = Hand_Indication::create();
    // Must be set before the first pick, since hand() reads this global.
    globals().TR_Indication = h;
    addChild(h, 20);

    background = addSprite("Transfer_Bg.png", at(512, 384));
    jawPanel = addSprite("MS_Teeth_Mini_penal.png", at(kJawPanel.x, kJawPanel.y));
    finishedTeeth = addSprite("MS_Teethfianl.png", at(kFinishedTeeth.x, kFinishedTeeth.y), 10);
    finishedTeeth->setVisible(false);
    trayPanel = addSprite("MS_Teeth_Mini_bottampenal.png", at(kTrayPanel.x, kTrayPanel.y));

    for (int i = 0; i < kPieces; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        traySlots[k] = at(kTraySlots[k].x, kTraySlots[k].y);
        trayThumbs[k] = addSprite(pieceImage("MS_Teeth_Mini_Thumb_", i), traySlots[k]);
        trayOrder[k] = i;
    }
    // Only the slots are shuffled: trayThumbs[k] stays piece k and lies in slot trayOrder[k],
    // which sendBack looks up again.
    randomize(trayOrder.data(), kPieces);
    for (std::size_t k = 0; k < kPieces; ++k)
        trayThumbs[k]->setPosition(traySlots[static_cast<std::size_t>(trayOrder[k])]);

    for (int i = 0; i < kPieces; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        places[k] = at(kPlaces[k].x, kPlaces[k].y);
        placedPieces[k] = addSprite(pieceImage("MS_Teeth_Mini_Use_", i), places[k], 0, kPlacedScale);
        placedPieces[k]->setOpacity(0);
    }

    // Comes after the shuffle, so the hint starts from the slot where the first piece really lies.
    h->OneWayMove(trayThumbs[0]->position(), placedPieces[0]->position(), 30, 1.0f, 1.0f, 200);
    schedule(&SceneShell::viewScale);
    listenToTouches();
    Touch_Disable();
    scheduleOnce(&SceneShell::Touch_Enable, static_cast<float>(kTouchesAfter));
    return true;
}

bool Teeth_Repair::onTouchesBegan(Touch& touch)
{
    // A second finger can't pick another piece while one is being dragged.
    if (dragging) return true;
    for (int i = 0; i < kPieces; ++i)
        if (touched(trayThumbs[static_cast<std::size_t>(i)]))
        {
            finger_.began(touch);
            pickPiece(i);
            break;
        }
    return true;
}

// The thumbnail leaves the tray and its piece follows the finger.
void Teeth_Repair::pickPiece(int piece)
{
    Tap_Sound();
    hand()->HideHand();
    dragging = true;
    currentPiece = piece;
    trayThumbs[static_cast<std::size_t>(piece)]->setOpacity(0);
    Sprite* dragged = Sprite::create(pieceImage("MS_Teeth_Mini_Use_", piece));
    setDesignScale(dragged);
    dragged->setPosition(touchPoint);
    addChild(dragged, 10, piece + kDraggedTag);
}

void Teeth_Repair::onTouchesMoved(Touch& touch)
{
    if (!dragging || !finger_.accepts(touch, dragging)) return;
    if (Node* dragged = draggedPiece()) dragged->setPosition(touchPoint);
}

// A piece counts as placed only when its centre lies in its own place.
void Teeth_Repair::onTouchesEnded(Touch& touch)
{
    if (!dragging || !finger_.accepts(touch, dragging)) return;
    finger_.ended(touch);
    dragging = false;
    Touch_Disable();
    scheduleOnce(&SceneShell::Touch_Enable, kTouchesAfterDrop);
    Put_Sound();
    Node* dragged = draggedPiece();
    if (dragged && placedPieces[static_cast<std::size_t>(currentPiece)]->boundingBox().containsPoint(
                       dragged->position()))
        lockIn();
    else
        sendBack();
}

void Teeth_Repair::lockIn()
{
    const auto k = static_cast<std::size_t>(currentPiece);
    ++placedCount;
    trayThumbs[k]->setPosition(kOffScreen); // never picked again
    // The caller has already checked that the dragged piece exists.
    draggedPiece()->run(sequence(moveTo(kSnap, places[k]), removeSelf()));
    Sprite* placed = placedPieces[k];
    placed->run(
        spawn(fadeIn(kSnap), sequence(scaleTo(kSnap, designScale() * 1.1f), scaleTo(kSnap, designScale()))));
    hand()->Particle(placed->position(), 0.2f, false);
    if (placedCount >= kPieces) allPlaced();
}

// Dropped anywhere but its own place: back to its tray slot, and its thumbnail returns.
void Teeth_Repair::sendBack()
{
    const auto k = static_cast<std::size_t>(currentPiece);
    if (Node* dragged = draggedPiece())
        dragged->run(
            sequence(moveTo(kSnap, traySlots[static_cast<std::size_t>(trayOrder[k])]), removeSelf()));
    // The thumbnail stays hidden for the length of the slide, so the piece isn't seen twice.
    trayThumbs[k]->run(sequence(delay(kSnap), fadeTo(0, 255)));
}

void Teeth_Repair::allPlaced()
{
    Touch_Disable();
    // The 0.2 s wait lets the last piece arrive; with the two scale steps, Teeth_Done runs after
    // about 0.6 s.
    finishedTeeth->run(sequence(delay(0.2), show(), scaleTo(0.2, designScale() * 1.1f),
                                scaleTo(0.2, designScale()), call([this] { Teeth_Done(); })));
}

void Teeth_Repair::Teeth_Done()
{
    finish(moveTo(1, {0, -kSlide}));
}

} // namespace game
