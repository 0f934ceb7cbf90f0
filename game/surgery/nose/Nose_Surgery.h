#pragma once
// The nose surgery: the chosen patient with a tool panel. The opener brings up an enlarged nose over
// the patient's own; the bubble remover clears its two bubbles, left first; the x-ray lens, a hole
// cut through the scene, finds the broken nose bones, which the child puts back in a bone game over
// the scene; the picker carries the four germs onto a plate; the drop bottle heals both injuries;
// the towel rubs away both dirt spots. Then the patient smiles and the report card is stamped.
//
// Progress lives partly in opacities that look alike (255 and 254): a thumbnail is ready at 255 and
// used at 254; a bubble at 254 is the one the remover must clear next; a germ marker at 254 has lost
// its germ; a dirt spot's opacity is the dirt left on it. The picker's tag counts the germs on the
// plate.
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/ProgressTimer.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"

#include <array>

namespace game
{

namespace nose
{
struct HintMove;
}

class Nose_Surgery : public Surgery<Nose_Surgery>
{
public:
    Nose_Surgery();

    bool init() override;
    // The x-ray mask: the masked layer drawn everywhere but where the lens stencil is opaque.
    void setup();

    void Tap_Sound() override;
    void Water_Sound();
    void Entry_Sound() {}
    void Start_Vocal() {}

    // One squeeze of the drop bottle over the injury it stands at.
    void Water_CapAni();
    // The nose is done: the hooks and the close-up go, the panel leaves, the card follows.
    void completeView(float dt = 0);

    // The nose's tools, a row per step.
    static std::span<const Tool<Nose_Surgery>> toolTable();

    // --- The scene ---
    engine::Sprite* background = nullptr;
    engine::Layer* maskedLayer = nullptr; // background, patient and close-up: seen through the mask
    engine::Sprite* panel = nullptr;
    engine::Sprite* xray = nullptr;
    engine::Sprite* xrayTarget = nullptr; // hidden; also carries the x-ray sound's guard delay
    engine::Sprite* closeUp = nullptr;
    engine::Sprite* closeUpFront = nullptr;
    engine::Sprite* leftInjury = nullptr; // children of the close-up
    engine::Sprite* rightInjury = nullptr;
    engine::Sprite* leftDirtSpot = nullptr;
    engine::Sprite* rightDirtSpot = nullptr;
    engine::Sprite* leftBubble = nullptr;
    engine::Sprite* rightBubble = nullptr;
    std::array<engine::SkeletonAnimation*, 4> germs{};
    std::array<engine::Sprite*, 4> germMarkers{}; // hidden pick-up areas; 254 once the germ is taken

    engine::Sprite* tool1Thumb = nullptr; // the opener: the thumbnail itself is dragged
    engine::Sprite* openerTip = nullptr;
    engine::Sprite* leftHook = nullptr;
    engine::Sprite* rightHook = nullptr;
    engine::Sprite* tool2Thumb = nullptr;
    engine::Sprite* remover = nullptr;
    engine::Sprite* removerTip = nullptr;
    engine::Sprite* tool3Thumb = nullptr;
    engine::Sprite* lens = nullptr;
    engine::Sprite* lensCentre = nullptr;
    engine::Sprite* tool4Thumb = nullptr;
    engine::Sprite* picker = nullptr; // its tag counts the germs on the plate
    engine::Sprite* pickerTip = nullptr;
    engine::Sprite* plate = nullptr;
    engine::Sprite* plateSpot = nullptr;
    engine::Sprite* tool5Thumb = nullptr;
    engine::Sprite* bottleCap = nullptr;
    engine::Sprite* dropBottle = nullptr;
    engine::Sprite* dropSprite = nullptr;
    engine::Sprite* waterDrop = nullptr;
    engine::Sprite* dropTarget = nullptr;
    engine::Act dropAnimation; // the latest squeeze of the bottle
    engine::Sprite* tool6Thumb = nullptr;
    engine::Sprite* towel = nullptr;
    engine::Sprite* soundTimer = nullptr; // hidden; carries the rub sound's guard delay

    // --- The bone mini-game, over the scene (Nose_Bones.cpp); it takes the touches while
    // miniGameOn ---
    struct Bones
    {
        engine::LayerGradient* layer = nullptr;
        engine::Sprite* board = nullptr;
        engine::Sprite* progressFrame = nullptr;
        engine::ProgressTimer* progress = nullptr;
        std::array<engine::Sprite*, 5> pieces{}; // where the child picks them
        std::array<engine::Sprite*, 5> placed{}; // the bones where they belong, scale 0 until placed
        std::array<engine::Vec2, 5> homes{};
        std::array<engine::Vec2, 5> targets{};
        int picked = 0;
        int count = 0; // pieces placed, 0–5
    } bones;

    // --- Steps 4–6 (Nose_Steps.cpp) ---
    bool germHeld = false;
    int heldGerm = 0;
    float moveInTime = 0;

private:
    // Set-up.
    void buildScene();
    void buildCloseUp();
    void buildTools();
    void buildBoneGame();

    // The markers that make each target current, and what keeps a tool in hand.
    bool leftBubbleIsNext() const { return isMarked(leftBubble); }
    bool rightBubbleIsNext() const { return isMarked(rightBubble); }
    bool carryingGerm() const { return germHeld; }
    bool dirtLeft() const { return leftDirtSpot->opacity() != 0 || rightDirtSpot->opacity() != 0; }

    void toolTaken() override;
    void miniGameBegan() override;
    void miniGameMoved() override;
    void miniGameEnded() override;
    // The hint hand shows `hint`: from its start to its end, again and again.
    void pointHand(const nose::HintMove& hint);
    // A missed tool: the sad face of the pick holds 3 s.
    void sadUntilNextBlink();

    // Step 1: the opener.
    void openNose();
    void putOpenerBack();
    // Step 2: the bubble remover, left bubble first.
    void removeBubble(int side);
    void leftBubbleGone();
    void rightBubbleGone();
    // Step 3: the x-ray lens.
    void revealBones();
    // The bone mini-game.
    void openBoneGame();
    bool snapsOnTarget(int i) const;
    void placeBone(int i);
    void sendPieceHome(int i);
    void closeBoneGame();
    // Step 4: the picker.
    void movePicker();
    void takeGerm(int i);
    void putGermOnPlate();
    void plateLeaves();
    // Step 5: the drop bottle.
    void squeezeBothSides();
    void bottleMissed();
    void bottleDone();
    // Step 6: the towel.
    void rubTowel();
    bool rub(engine::Sprite* spot, bool soundEveryRub, float sparkleX);
    void towelDone();
};

} // namespace game
