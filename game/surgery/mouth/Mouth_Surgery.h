#pragma once
// The mouth surgery: the chosen patient with a tool panel. The opener (tool 1), dragged onto the
// ring on the lips, opens the mouth; a close-up of the mouth appears with a yellow tooth, four germ
// teeth, dirt on the tongue, three germs and, under an x-ray mask, a broken tooth. The brush rubs
// the yellow tooth white, the dust machine takes the germ teeth, the spray cleans the tongue, tool 5
// opens the germ laser close-up and the x-ray lens, moved over the mouth, finds the broken tooth and
// opens the teeth jigsaw. Then the mouth closes, the patient smiles and the report card is stamped.
//
// A thumbnail's opacity is its state: 255 the one tool that can be picked, 180 locked or done, 0 in
// use; the lips at 250 mark the mouth as opened. The patient does not blink.
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"

#include <array>

namespace game
{

class Mouth_Surgery : public Surgery<Mouth_Surgery>
{
public:
    Mouth_Surgery() : Surgery(2, PatientScene::Mouth) {}

    bool init() override;
    void onExit() override;
    static std::span<const Tool<Mouth_Surgery>> toolTable();
    // The x-ray mask: the mouth close-up drawn everywhere but through the lens-shaped stencil.
    void Mask_Image();

    void Entry_Sound() { playEffect("entry_Sound.mp3"); }

    // The moments of play, in order.
    void Mouth_Open();
    void Mouth_show();
    void Tool2to6Come();
    void Yellow_TeethRemove();
    void Black_DurtRemove(int tooth);
    void Toung_DurtRemove();
    void Open_JumpsKill();
    void After_KillJums();
    void Open_Teeth_Jigsaw();
    void After_teeth_Done();
    void Mouth_Close(float dt = 0);
    void Mouth_Hide();
    // The tool sounds may play again.
    void Sound_Allow(float dt = 0);

    // --- State ---
    int lastGermTooth = -1;     // the germ tooth the machine touched last; −1 none
    int germTeethCleaned = 0;   // of four
    unsigned playingEffect = 0; // the looped tool sound, to stop it

    // --- The scene ---
    engine::Sprite* background = nullptr;
    engine::Layer* patientHolder = nullptr;
    engine::Sprite* panel = nullptr;
    engine::Sprite* tool1Thumb = nullptr; // mouth opener
    engine::Sprite* tool2Thumb = nullptr; // tooth brush
    engine::Sprite* tool3Thumb = nullptr; // dust machine
    engine::Sprite* tool4Thumb = nullptr; // spray
    engine::Sprite* tool5Thumb = nullptr; // germ laser
    engine::Sprite* tool6Thumb = nullptr; // x-ray lens
    std::array<engine::Vec2, 6> toolHomes{};
    engine::Sprite* mouthOpener = nullptr;
    engine::Sprite* jawHookLeft = nullptr;
    engine::Sprite* jawHookRight = nullptr;
    engine::Layer* mouthLayer = nullptr; // the close-up, drawn through the x-ray mask
    engine::Sprite* xrayTeeth = nullptr; // under the mask
    engine::Sprite* brokenTooth = nullptr;
    engine::Sprite* mouth = nullptr;
    engine::Sprite* tongueDirt = nullptr;
    engine::Sprite* whiteTooth = nullptr;
    engine::Sprite* yellowTooth = nullptr;
    std::array<engine::Sprite*, 4> germTeeth{};
    std::array<engine::SkeletonAnimation*, 3> mouthGerms{};
    engine::Sprite* brush = nullptr;
    engine::Sprite* machine = nullptr;
    engine::Sprite* machineAnimation = nullptr;
    engine::ParticleSystem* machineDust = nullptr;
    engine::Sprite* spray = nullptr;
    engine::Sprite* sprayCap = nullptr;
    engine::ParticleSystem* sprayParticles = nullptr;
    engine::Sprite* xrayLens = nullptr;
    engine::Node* innerSpare = nullptr;

    // Tool n's thumbnail (1–6) and its home point in the panel.
    engine::Sprite* thumb(int tool) const;
    engine::Vec2 home(int tool) const { return toolHomes[static_cast<std::size_t>(tool - 1)]; }

private:
    static constexpr float kBelowScreen = -300; // design y where tools wait before and after
    static constexpr int kHintAngle = -30;      // every hint hand of the scene leans this way

    void buildPanel();
    void buildMouth();
    void buildTools();

    // The markers and targets the tool table reads.
    bool lipsClosed() const { return hasOpacity(lips, kThumbReady); }
    engine::Node* ring() const { return hand()->ring1; }

    // What each pick adds to taking the tool.
    void takeOpener();
    void takeBrush();
    void takeMachine();
    void takeSpray();
    void takeLaser();
    void takeLens();
    // A tool let go before its work is done: the face relaxes and the probe is put away.
    void letGo();
    void machineHome();
    void sprayLetGo();
    void stopLoopedEffect();

    // The moments of the moves.
    void openMouth();
    void machineOverTeeth();
    void revealBrokenTooth();
    // The tool in use has done its work: it flies home, its thumbnail dims, the next one wakes.
    void toolDone(int tool);
    void dirtGone(engine::Sprite* dirt, int tool);
    void nextTool(int tool);
};

} // namespace game
