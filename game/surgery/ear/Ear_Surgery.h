#pragma once
// The ear surgery: the chosen patient on a bed of tools. Six tools clean both ears, left ear first:
// the plucker opens them, the scanner sucks out the dirt, the medicine is mixed in a mini-game and
// dripped in, the germ tool opens a germ close-up per ear, the suction tool takes the green dirt, and
// the x-ray lens, a hole cut through the scene, finds a damaged nerve to repair. Then the patient
// smiles and the report card is stamped.
//
// Progress lives partly in opacities that look alike (255 and 254): a thumbnail is ready at 255 and
// used at 254; an ear dirt at 254 marks the ear that is next (plucker) or done (scanner, germs).
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"

#include <array>

namespace game
{

class Ear_Surgery : public Surgery<Ear_Surgery>
{
public:
    Ear_Surgery();

    bool init() override;
    // The hole mask: the scene layer drawn everywhere but where the hole stencil is opaque.
    void setup();

    void Tap_Sound() override;
    void Water_Sound();
    void Entry_Sound() {}
    void Start_Vocal() {}

    // Three distinct bottle numbers 0–7 for the mixing recipe.
    void randomNoGenerator();
    void scanerAnimation();
    void changeScanerTexture();
    // One dripping of the dropper over the ear it stands at.
    void Water_CapAni();
    // The surgery is done: the patient smiles, the ears close, the panel leaves, the card follows.
    void completeView();

    // The ear's tools, a row per step (the plucker has one per ear).
    static std::span<const Tool<Ear_Surgery>> toolTable();

    // --- The scene ---
    engine::Sprite* background = nullptr;
    engine::Sprite* panel = nullptr;
    engine::Sprite* leftEarDirt = nullptr; // also the drop zones of tools 1, 2 and 4
    engine::Sprite* rightEarDirt = nullptr;
    engine::Sprite* leftInjury = nullptr; // children of the ears
    engine::Sprite* rightInjury = nullptr;
    engine::Sprite* leftGreenDirt = nullptr;
    engine::Sprite* rightGreenDirt = nullptr;
    std::array<engine::SkeletonAnimation*, 5> leftEarGerms{}; // two used on each ear
    std::array<engine::SkeletonAnimation*, 5> rightEarGerms{};

    engine::Sprite* tool1Thumb = nullptr;
    engine::Sprite* leftPlucker = nullptr;
    engine::Sprite* rightPlucker = nullptr;
    engine::Sprite* leftPluckerTip = nullptr;
    engine::Sprite* rightPluckerTip = nullptr;
    engine::Sprite* tool2Thumb = nullptr;
    engine::Sprite* scanner = nullptr;
    engine::Sprite* scannerTip = nullptr;
    engine::Sprite* scannerDisplay = nullptr;
    engine::Sprite* tool3Thumb = nullptr;
    engine::Sprite* tool3Cap = nullptr;
    engine::Sprite* dropSprite = nullptr;
    engine::Sprite* dropper = nullptr;
    engine::Sprite* waterDrop = nullptr;
    engine::Act dropAnimation; // the latest squeeze of the dropper's bottle
    engine::Sprite* tool4Thumb = nullptr;
    engine::Sprite* tool4 = nullptr;
    engine::Sprite* tool4Tip = nullptr;
    engine::Sprite* tool5Thumb = nullptr;
    engine::Sprite* tool5 = nullptr;
    engine::Sprite* tool5Tip = nullptr;
    engine::Sprite* tool6Thumb = nullptr;
    engine::Sprite* lens = nullptr;
    engine::Sprite* lensCentre = nullptr;
    engine::Sprite* xray = nullptr;
    engine::Sprite* leftNerve = nullptr;
    engine::Sprite* rightNerve = nullptr;
    engine::Layer* sceneLayer = nullptr;      // background, patient and ear dirt: the content of the mask
    engine::Sprite* xraySoundTimer = nullptr; // carries the x-ray sound's guard

    // --- Medicine mixing (Ear_Mixing.cpp) ---
    struct Mixing
    {
        engine::LayerColor* panel = nullptr;
        engine::Sprite* background = nullptr;
        std::array<engine::Sprite*, 20> bottles{}; // 8 used; bottle k shows "ES_M1_bottle_<k+1>.png"
        std::array<engine::Sprite*, 20> caps{};
        engine::Sprite* bowl = nullptr;
        engine::Sprite* bowlFront = nullptr;
        engine::Sprite* waterBack = nullptr;
        engine::Sprite* waterFront = nullptr;
        engine::Sprite* spoon = nullptr; // pickable only at opacity 254
        engine::Sprite* spoonLiquid = nullptr;
        engine::Sprite* medicineBottle = nullptr;
        engine::Sprite* medicineCap = nullptr;
        std::array<engine::Sprite*, 10> recipeBottles{}; // 3 used; tag = bottle number + 1, 100 once poured
        engine::Sprite* bowlTarget = nullptr;            // hidden; its box is the drop zone
        std::array<engine::ParticleSystem*, 20> bottleDrops{};
        engine::ParticleSystem* medicineDrops = nullptr;
        int selectedBottle = 0;
        int poured = 0; // recipe bottles poured; −1 after the third
        std::array<engine::Vec2, 20> bottleHomes{};
        std::array<engine::Vec2, 20> capHomes{};
        std::array<int, 3> recipe{}; // bottle numbers; 100 once all are poured
        std::array<bool, 8> drawn{};
        bool bottleInHand = false;
    } mixing;

    // --- Germs (Ear_Germs.cpp) ---
    struct Germs
    {
        engine::LayerColor* panel = nullptr;
        engine::Sprite* canalPicture = nullptr;
        engine::Sprite* canalFront = nullptr;
        std::array<engine::SkeletonAnimation*, 5> left{}; // 3 used; a finished ear: kLeftEarTreated on germ 0
        std::array<engine::SkeletonAnimation*, 5>
            right{}; // 3 used; a finished ear: kRightEarTreated on germ 0
    } germs;

    // --- Nerve repair (Ear_Nerves.cpp) ---
    struct Nerves
    {
        engine::LayerColor* panel = nullptr;
        engine::Sprite* picture = nullptr;
        std::array<engine::Sprite*, 20> brokenStrands{}; // 3 used
        std::array<engine::Sprite*, 5> wholeStrands{};   // scale 0 until joined
        std::array<engine::Sprite*, 5> firstEnds{};      // tags 0, 1, 2
        std::array<engine::Sprite*, 5> secondEnds{};     // tags 10, 11, 12
        engine::Sprite* probe = nullptr;                 // follows the finger
        engine::ProgressTimer* progress = nullptr;
        int currentStrand = 0;
        int dragStart = -1; // 0 from a first end, 1 from a second end, −1 none
        int joined = 0;     // 10 once all three are joined
    } nerves;

    float moveTime = 0; // the panel entrances and scalings

private:
    // Set-up.
    void buildScene();
    void buildTools();
    void buildMixingPanel();
    void buildGermPanel();
    void buildNervePanel();

    // The markers that make each target current.
    bool leftEarToOpen() const { return isMarked(leftEarDirt); }
    bool leftEarToClean() const { return hasOpacity(leftEarDirt, kMarkedOff); }
    bool rightEarToClean() const { return hasOpacity(rightEarDirt, kMarkedOff); }
    bool leftEarToSuck() const { return hasOpacity(leftEar, kMarkedOff); }
    bool rightEarToSuck() const { return isMarked(rightEar); }
    bool leftNerveHidden() const;
    bool rightNerveHidden() const;

    void toolTaken() override;
    void miniGameBegan() override;
    void miniGameMoved() override;
    void miniGameEnded() override;
    // A missed tool: the sad face of the pick holds 3 s.
    void sadUntilNextBlink();

    // Steps 1 and 2.
    void openLeftEar();
    void openRightEar();
    void cleanLeftEar();
    void cleanRightEar();
    // Step 3.
    void takeMedicine();
    void dripMedicine();
    void germToolIsNext();
    // Step 4.
    void readyGermZones();
    void openGermPanel(int side);
    // Step 5.
    void suckLeftEar();
    void suckRightEar();
    void suckOut(int side);
    void leftEarSucked();
    void rightEarSucked();
    // Step 6.
    void revealNerve(int side);

    // Medicine mixing.
    void mixingBegan();
    void mixingMoved();
    void mixingEnded();
    void pickBottle(int k);
    void pickSpoon();
    bool spoonIsAwake() const;
    bool inRecipe(int k) const;
    void pour(int k);
    void wakeSpoon();
    void stir();
    void refuseDrop();
    void putBottleBack(int k);

    // Germs.
    void germsBegan();
    bool killGerm(std::array<engine::SkeletonAnimation*, 5>& set, int k, engine::Vec2 point);
    void germsOnEarGone(bool left);
    void closeGermPanel();
    void germStepOver();

    // Nerve repair.
    void nervesBegan();
    void nervesMoved();
    void joinStrand(int n);
    void nervesRepaired();
};

} // namespace game
