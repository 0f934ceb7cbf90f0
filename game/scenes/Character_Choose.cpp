#include "game/scenes/Character_Choose.h"

#include "game/app/GameState.h"
#include "game/scenes/Main_Screen.h"
#include "game/scenes/Name_Screen.h"

#include <string>

namespace game
{

using namespace engine;

namespace
{
// Final places of patients 1–4.
constexpr Vec2 kPatientPlaces[4] = {{289, 563}, {692, 563}, {289, 209}, {692, 209}};
constexpr int kPressTag = 22; // the press that ends by opening the overlay
} // namespace

bool Character_Choose::init()
{
    if (!Screen::init()) return false;
    background = addSprite("CS_Bg.png", at(512, 384));
    panel = addSprite("CS_penal.png", at(494, 385));
    buildPatients();
    bringHomeButton();
    scheduleOnce(&SceneShell::KeyBackOn, 2.0f);
    squeezeForBanner();
    listenToTouches();
    Touch_Disable();
    scheduleOnce(&SceneShell::Touch_Enable, 1.0f); // when the last patient has popped up
    return true;
}

// The patients pop up one after another, 0.2 s apart, where they stand.
void Character_Choose::buildPatients()
{
    for (int n = 1; n <= 4; ++n)
    {
        Sprite* patient = addSprite("CS_Character_" + std::to_string(n) + ".png", at(494, 385));
        patient->setScale(0);
        patient->run(sequence(delay(0.2 * n), bounceOut(scaleToDesign(0.5))));
        patients[n - 1] = patient;
    }
    for (int n = 0; n < 4; ++n)
        patients[n]->setPosition(at(kPatientPlaces[n].x, kPatientPlaces[n].y));
}

void Character_Choose::bringHomeButton()
{
    homeButton = addSprite("Setting_Home.png", at(-200, 707));
    homeButton->run(bounceInOut(moveTo(0.5, at(74, 707))));
    homeButton->run(repeatForever(sequence(delay(1), jumpBy(1, {0, 0}, 5, 2))));
}

bool Character_Choose::onTouchesBegan(Touch&)
{
    if (globals().isNameOpen) return true; // the overlay has the touch
    if (touched(homeButton)) goHome();
    for (int n = 1; n <= 4; ++n)
        if (touched(patients[n - 1])) choosePatient(n);
    return true;
}

void Character_Choose::goHome()
{
    Tap_Sound();
    Touch_Disable();
    homeButton->run(sequence(pressPulse(0.9f, 0.2), call([this] { Replace_Home(); })));
}

void Character_Choose::choosePatient(int n)
{
    globals().isNameOpen = true;
    Tap_Sound();
    globals().selected_character = n;
    pressedPatient = patients[n - 1];
    Act press = sequence(pressPulse(0.9f, 0.2), call(
                                                    [this]
                                                    {
                                                        pressedPatient = nullptr;
                                                        Replace_Level();
                                                    }));
    press->setTag(kPressTag);
    pressedPatient->run(press);
}

void Character_Choose::onBackKey()
{
    if (globals().isNameOpen)
        closeNameOverlay();
    else
    {
        keypadOff();
        Touch_Disable();
        director().replaceScene(Main_Screen::createScene(), 1.0);
    }
}

// Back over an open overlay (or over a press that is about to open one) returns to the choice.
void Character_Choose::closeNameOverlay()
{
    globals().isNameOpen = false;
    keypadOff();
    scheduleOnce(&SceneShell::KeyBackOn, 2.0f);
    cancelPendingOverlay();
    removeChildByTag(kNameOverlayTag, true);
}

// A press still running would open the overlay after back has closed it: stop it, so exactly one
// overlay is ever open and isNameOpen says whether it is.
void Character_Choose::cancelPendingOverlay()
{
    if (!pressedPatient) return;
    pressedPatient->stopActionByTag(kPressTag);
    setDesignScale(pressedPatient);
    pressedPatient = nullptr;
}

void Character_Choose::Replace_Home()
{
    director().replaceScene(Main_Screen::createScene(), 1.0);
}

void Character_Choose::Replace_Level()
{
    if (Name_Screen* overlay = Name_Screen::create()) addChild(overlay, 20, kNameOverlayTag);
}

} // namespace game
