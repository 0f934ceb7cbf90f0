#pragma once
// The eye surgery: the chosen patient with tears, two puddles under the eyes, two dirt crusts and two
// small injuries. Eight tools in a fixed order: the tissue wipes the puddles, a bandage chosen from
// a side panel heals injury 2 while a clock runs, the cotton plucker takes injury 1, the scoop the
// crusts, and the eye dropper opens the eye-cleaning close-up once per eye (left first). Then a new
// eye colour from a scrolling list, a vision test per eye with trial glasses until the board turns
// sharp, sunglasses, and the sunglasses' close button leads to the report card.
//
// Progress lives partly in opacities: a thumbnail is ready at 255 and locked or done at 180 (0 while
// the cotton plucker or the dropper is in use); an eye ball at 250 has been cleaned; the black lens
// at 250 covers the left eye (the right one is tested). This patient does not blink: a pain face
// must last as long as the drag that causes it.
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/Widgets.h"

#include <array>

namespace game
{

class Eye_Surgery : public Surgery<Eye_Surgery>
{
public:
    Eye_Surgery() : Surgery(3, PatientScene::Eye) {}

    bool init() override;
    static std::span<const Tool<Eye_Surgery>> toolTable();

    // The side panels' thumbnails answer to every touch too.
    bool onTouchesBegan(engine::Touch& touch) override;
    // A lifted finger stops the rubbing sound.
    void onTouchesEnded(engine::Touch& touch) override;
    // The scene's own back key only switches its keyboard off; the settings overlay leads away.
    void onBackKey() override;
    // The eye-colour buttons: a lifted finger gives both eyes that colour.
    void EyeBall_Click(engine::Button* sender, engine::WidgetTouch event);

    void Entry_Sound();

    // Tools 1–5.
    void LeftWater();
    void RightWater();
    void startClock();
    void Done_Banded();
    void Cotton_Pluker();
    void LeftDurt();
    void RightDurt();
    void Tool5Come(float dt = 0);
    void Eye_Cleaning_Popup(float dt = 0);
    // The close-up has slid away: the other eye, or tools 6–8.
    void After_EyeClining();
    void Tool6to8Come(float dt = 0);
    // Tools 6–8.
    void Change_Glass();

    // --- The scene ---
    engine::Sprite* background = nullptr;
    engine::Sprite* leftDirt = nullptr;
    engine::Sprite* rightDirt = nullptr;
    engine::Sprite* injury1 = nullptr; // the cotton plucker's target
    engine::Sprite* injury2 = nullptr; // healed under the bandage
    engine::Sprite* leftWater = nullptr;
    engine::Sprite* leftTear = nullptr;
    engine::Sprite* rightWater = nullptr;
    engine::Sprite* rightTear = nullptr;
    engine::Sprite* sunglasses = nullptr; // on the patient

    engine::Sprite* bandagePanel = nullptr;
    std::array<engine::Sprite*, 10> bandageThumbs{};
    engine::Sprite* sunglassPanel = nullptr;
    std::array<engine::Sprite*, 6> sunglassThumbs{};
    engine::Sprite* sunglassClose = nullptr;
    engine::Sprite* eyeColourPanel = nullptr;
    engine::ScrollView* eyeColourList = nullptr;
    std::array<engine::Button*, 6> eyeColourButtons{};
    engine::Sprite* glassesPanel = nullptr;
    std::array<engine::Sprite*, 6> glassesThumbs{};

    engine::Sprite* toolPanel = nullptr;
    engine::Sprite* tool1Thumb = nullptr; // tissue
    engine::Sprite* tool2Thumb = nullptr; // bandage
    engine::Sprite* tool3Thumb = nullptr; // cotton plucker
    engine::Sprite* tool4Thumb = nullptr; // dirt scoop
    engine::Sprite* tool5Thumb = nullptr; // eye dropper, dragged itself
    engine::Sprite* tool6Thumb = nullptr; // eye colour
    engine::Sprite* tool7Thumb = nullptr; // vision test
    engine::Sprite* tool8Thumb = nullptr; // sunglasses
    std::array<engine::Vec2, 8> toolHomes{};

    engine::Sprite* clock = nullptr;
    engine::Sprite* clockHand = nullptr;
    engine::Sprite* clockDots = nullptr;
    engine::Sprite* clockEyes = nullptr;
    engine::Sprite* clockBlink = nullptr;

    engine::Sprite* tissue = nullptr;
    engine::Sprite* bandage = nullptr;
    engine::Sprite* cottonPlucker = nullptr;
    engine::Sprite* dirtScoop = nullptr;
    // Left-eye upper and lower, right-eye upper and lower.
    std::array<engine::Sprite*, 4> eyeClamps{};
    engine::Sprite* eyeTestMachine = nullptr;
    engine::Sprite* blankLens = nullptr;
    engine::Sprite* blackLens = nullptr;
    engine::Sprite* trialGlasses = nullptr;
    engine::Sprite* visionBoard = nullptr;

    // --- State ---
    bool bandagePanelOpen = false;
    bool visionTestOn = false; // set at the first tap on tool 7, never cleared
    int glassStage = 0;        // vision tests passed
    int bandageNumber = 1;
    int rightGlass = 1; // the trial glasses (1–5) that pass the current test
    int waterCleaned = 0;
    int dirtCleaned = 0;
    int sunglassNumber = 1;
    bool sunglassPanelOpen = false;
    unsigned playingEffect = 0; // the rubbing sound last started

    // Tool n's thumbnail (1–8) and its place in the panel.
    engine::Sprite* tool(int n) const;
    engine::Vec2 toolHome(int n) const { return toolHomes[static_cast<std::size_t>(n - 1)]; }

private:
    // Set-up.
    void buildScene();
    void startTears();
    void buildSidePanels();
    void buildEyeColourList();
    void buildTools();
    void buildProps();

    // What the tool table asks.
    bool bandageClosed() const { return !bandagePanelOpen; }
    bool leftEyeToClean() const { return hasOpacity(leftEyeBall, kThumbReady); }
    bool rightEyeToClean() const { return hasOpacity(rightEyeBall, kThumbReady); }
    engine::Node* ring() const { return hand()->ring1; }

    // Picks, moves and put-downs.
    void inPain();
    void rubTowel();
    void rubCotton();
    void showRingOnEye();
    void putDown();
    void dropperHome();
    void testSidePanels();
    // Tapped tools.
    void openBandagePanel();
    void openEyeColours();
    void openVisionTest();
    void openSunglasses();
    void takenByTap();

    // The moments.
    void wipe(int side);
    void scoop(int side);
    bool workedAway(engine::Sprite* target, int& cleaned, engine::Sprite* alsoGone = nullptr);
    void dropperOnEye(int side);
    void chooseBandage(int j);
    void tryGlasses(int j);
    void chooseSunglasses(int i);
    void closeSunglasses();
    // The happy face, back to the normal one after `seconds`.
    void happyFor(float seconds);
    // A tool's press: up to design scale × k and back, uniformly.
    static engine::Act uniformPulse(float k);
    // A press on a thumbnail inside a side panel: up to 1.1 and back, in the panel's own units.
    static engine::Act pressInPanel();
    // A step is over: the drag ends and the eyes go back (a finger lifted while touches were off is
    // never heard).
    void stepDone();
    // The tool in the finger has done its work: it flies home and its thumbnail is done.
    void toolDone();
};

} // namespace game
