#pragma once
// The teeth jigsaw: seven pieces of a broken set of teeth wait in a tray; the child drags each onto
// its own place in the jaw. A piece dropped on its place locks in, one dropped elsewhere flies back
// to its tray slot. When all seven are in, the whole teeth pop up, the surgery hears it and the
// jigsaw slides away.
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/Sprite.h"

#include <array>

namespace game
{

class Teeth_Repair : public MiniScene<Teeth_Repair>
{
public:
    static constexpr int kPieces = 7;

    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void onTouchesMoved(engine::Touch& touch) override;
    void onTouchesEnded(engine::Touch& touch) override;

    void Tap_Sound() override { playEffect("bone_pick.mp3"); }
    void Put_Sound() { playEffect("bone_Put.mp3"); }
    // Shuffles `order` in place: each entry from the last down swaps with one at a random index below
    // it (the game's generator).
    static void randomize(int* order, int count);
    // All seven are in: the surgery hears it and the jigsaw leaves.
    void Teeth_Done();

    int currentPiece = 0;
    bool dragging = false;
    std::array<int, kPieces> trayOrder{}; // the tray slot of each piece
    int placedCount = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* jawPanel = nullptr;
    engine::Sprite* trayPanel = nullptr;
    engine::Sprite* finishedTeeth = nullptr;
    std::array<engine::Vec2, kPieces> traySlots{};
    std::array<engine::Sprite*, kPieces> trayThumbs{};
    std::array<engine::Vec2, kPieces> places{};
    std::array<engine::Sprite*, kPieces> placedPieces{}; // invisible until placed

    // The piece being dragged: a sprite of its own, found by its tag.
    static constexpr int kDraggedTag = 100;
    engine::Node* draggedPiece() const { return getChildByTag(currentPiece + kDraggedTag); }

private:
    void pickPiece(int piece);
    void lockIn();
    void sendBack();
    void allPlaced();

    DragFinger finger_;
};

} // namespace game
