#pragma once
// The mouth surgery: the chosen patient with a tool panel. The opener (tool 1), dragged onto the
// ring on the lips, opens the mouth; a close-up of the mouth appears with a yellow tooth, four germ
// teeth, dirt on the tongue, three germs and, under an x-ray mask, a broken tooth. The brush rubs
// the yellow tooth white, the dust machine takes the germ teeth, the spray cleans the tongue, tool 5
// opens the germ laser close-up and the x-ray lens, moved over the mouth, finds the broken tooth and
// opens the teeth jigsaw. Then the mouth closes, the patient smiles and the report card is stamped.
//
// A thumbnail's opacity is its state: 255 the one tool that can be picked, 180 locked or done, 0 in
// use; the lips at 250 mark the mouth as opened.
#include "game/app/SceneShell.h"
#include "game/overlays/Hand_Indication.h"
#include "game/patient/PatientRig.h"
#include "game/surgery/SurgeryTools.h"

#include "engine/media/ClippingNode.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"

#include <array>

namespace game
{

class Mouth_Surgery : public Screen<Mouth_Surgery>, public PatientRig
{
public:
    Mouth_Surgery();

    bool init() override;
    void onExit() override;
    // The x-ray mask: the mouth close-up drawn everywhere but through the lens-shaped stencil.
    void Mask_Image();

    bool onTouchesBegan(engine::Touch& touch) override;
    void onTouchesMoved(engine::Touch& touch) override;
    void onTouchesEnded(engine::Touch& touch) override;

    void Tap_Sound() override { playEffect(kTapSound); }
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
    void openReportcard(float dt = 0);
    // The tool sounds may play again.
    void Sound_Allow(float dt = 0);

    static constexpr int kToolLocked = 180; // a thumbnail not reached yet, or done

    // --- State ---
    bool busy = false;      // a mini scene or the closing runs: touches are ignored
    bool dragging = false;  // a tool is being dragged
    int currentTool = 0;    // 1–6, the tool picked last
    int lastGermTooth = -1; // the germ tooth the machine touched last; −1 none
    int germTeethCleaned = 0;
    unsigned playingEffect = 0; // the looped tool sound, to stop it
    bool soundGuard = false;    // a tool sound played and may not play again yet

    // --- The scene ---
    engine::Sprite* background = nullptr;
    engine::Sprite* panel = nullptr;
    std::array<engine::Sprite*, 6> toolThumbs{}; // tool n is toolThumbs[n − 1]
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
    engine::Sprite* aimDot = nullptr; // invisible probe of the dragged tool
    engine::Sprite* brush = nullptr;
    engine::Sprite* machine = nullptr;
    engine::Sprite* machineAnimation = nullptr;
    engine::ParticleSystem* machineDust = nullptr;
    engine::Sprite* spray = nullptr;
    engine::Sprite* sprayCap = nullptr;
    engine::ParticleSystem* sprayParticles = nullptr;
    engine::Sprite* xrayLens = nullptr;
    engine::ClippingNode* outerMask = nullptr;
    engine::Node* innerSpare = nullptr;
    engine::Node* lensStencil = nullptr;

    engine::Sprite* thumb(int tool) const { return toolThumbs[static_cast<std::size_t>(tool - 1)]; }
    engine::Vec2 home(int tool) const { return toolHomes[static_cast<std::size_t>(tool - 1)]; }

private:
    void buildPatient();
    void buildPanel();
    void buildMouth();
    void buildTools();

    // Touches, by tool.
    void pickTool(int tool);
    void dragTool();
    void dropTool();
    bool aimMeets(const engine::Node* target) const;
    void placeAim(engine::Node* tool, engine::Vec2 offset);
    // The tool in hand flies back onto its thumbnail; touches come back when it is there.
    void flyHome(engine::Node* tool, bool fadeAway);
    void stopLoopedEffect();
    void playGuarded(const char* file, float spacing);

    void moveOpener();
    void brushTooth();
    void machineOverTeeth();
    void sprayTongue();
    void moveLens();
    void revealBrokenTooth();
    // The next tool becomes the active one and pulses.
    void nextTool(int tool);

    DragFinger finger_;
};

} // namespace game
