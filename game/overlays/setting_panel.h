#pragma once
// The settings overlay of every surgery: a gear in the top-right corner that unfolds share, level
// (back to the surgery chooser) and sound buttons below it and folds them back. A finished surgery
// opens it with OpenSetting_Pannal, which makes the level button pulse. It also owns the back key
// inside a surgery: back leads through the ad loading scene to the chooser.
#include "game/app/SceneShell.h"

#include "engine/media/Menu.h"

#include <array>

namespace game
{

class setting_panel : public Screen<setting_panel>
{
public:
    bool init() override;

    // Unfolds the panel if it is folded; in every case the level button pulses from then on.
    void OpenSetting_Pannal();

    // Button call-backs.
    void settingAction();
    void shareAction();
    void levelAction();
    void soundAction();

    // Unfold and fold: the gear spins, the buttons jump to their slots (or back to slot 0) one after
    // another, and the gear takes taps again 1.8 s later.
    void SettingON();
    void SettingOFF();

    void enable_setting(float dt = 0); // the gear
    void disble_setting(float dt = 0);
    void enableAllButton(); // share, level and sound together
    void disbleAllButton();
    void touch_on(float dt = 0); // the overlay's own touch listener
    void touch_off(float dt = 0);

    // The ad loading scene, through a 0.1 s fade.
    void replace_level();
    // Hands "ScreenShot.png" to the host for sharing.
    void ShareDelay(float dt = 0);

    bool onTouchesBegan(engine::Touch& touch) override;
    void onBackKey() override;

    // Slot 0 is the gear's place and where the others sit folded; slots 1–3 are theirs unfolded.
    std::array<engine::Vec2, 4> slot{};
    engine::MenuItemImage* gearItem = nullptr;
    engine::Menu* gearMenu = nullptr;
    engine::Menu* levelMenu = nullptr;
    engine::MenuItemImage* levelItem = nullptr;
    engine::Menu* soundMenu = nullptr;
    engine::MenuItemImage* soundItem = nullptr;
    engine::Menu* shareMenu = nullptr;
    engine::MenuItemImage* shareItem = nullptr;
    bool open = false;
    std::shared_ptr<engine::TouchListener> touchListener;

private:
    // The share button: a parental gate first, then the share.
    void shareBehindTheGate();
    engine::Menu* addButton(engine::MenuItemImage*& item, const std::string& image,
                            void (setting_panel::*action)(), int z);
    // The three buttons jump to `targets` one after another; the gear takes taps again after 1.8 s.
    void moveButtons(const std::array<engine::Vec2, 3>& targets);
    void unfold();
    // The layer under the overlay whose banner squeeze is paused for a screenshot; null when none.
    SceneShell* surgeryUnderneath() const;
};

} // namespace game
