/*
 * Runs a fold-out button panel: a gear tap switches the gear's menu off, flips between folded and
 * unfolded, and sends the three other menus jumping between slot 0 and their own slots. Both
 * directions end in moveButtons, which sets the timer that switches the gear on again. The `open`
 * flag picks the direction and changes as the movement starts, not when it ends. Sharing passes a
 * parental gate, then takes a picture of the running scene, then waits on a short timer before the
 * host is called.
 */
#include "game/overlays/setting_panel.h"

#include "game/app/GameState.h"
#include "game/bridge/BridgeClass.h"
#include "game/overlays/Parental_Gate.h"
#include "game/scenes/loading_add.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/RenderTexture.h"

namespace game
{

using namespace engine;

namespace
{
// Slot points for each placement (`how_open`): a column down the right edge, or a row along the top.
constexpr Vec2 kColumnSlots[4] = {{969, 698}, {969, 604}, {969, 510}, {969, 416}};
constexpr Vec2 kRowSlots[4] = {{51, 698}, {145, 698}, {239, 698}, {333, 698}};

constexpr const char* kSoundOn = "Sound-on.png";
constexpr const char* kSoundOff = "Sound-off.png";

// Share, level and sound leave (or come back) one after another.
constexpr double kButtonWaits[3] = {0.2, 0.7, 1.2};
constexpr double kJumpTime = 0.5;
constexpr int kJumps = 3;
constexpr double kGearSpin = 0.7;
// The last button waits 1.2 s and jumps for 0.5 s, so it lands at 1.7 s, just inside this time.
// Raise this when a wait or the jump grows.
constexpr float kSettleTime = 1.8f; // the gear takes taps again when every button has arrived
} // namespace

bool setting_panel::init()
{
    if (!Screen::init()) return false;
    const Vec2* slots = globals().how_open == 0 ? kRowSlots : kColumnSlots;
    for (std::size_t i = 0; i < slot.size(); ++i)
        slot[i] = at(slots[i].x, slots[i].y);

    // The gear has the highest z-order of the four, so it lies over the others while they all sit
    // at slot 0.
    gearMenu = addButton(gearItem, "Setting.png", &setting_panel::settingAction, 100);
    shareMenu = addButton(shareItem, "Share.png", &setting_panel::shareBehindTheGate, 99);
    levelMenu = addButton(levelItem, "menu.png", &setting_panel::levelAction, 98);
    const bool soundOn = globals().music != 0;
    soundMenu = addButton(soundItem, soundOn ? kSoundOn : kSoundOff, &setting_panel::soundAction, 97);
    setSoundVolumes(soundOn);
    enableAllButton();

    touchListener = TouchListener::create();
    touchListener->onTouchBegan = [this](Touch& t) { return onTouchesBegan(t); };
    touchListener->onTouchMoved = [this](Touch& t) { onTouchesMoved(t); };
    touchListener->onTouchEnded = [this](Touch& t) { onTouchesEnded(t); };
    addTouchListener(touchListener);

    scheduleOnce(&SceneShell::KeyBackOn, 2.0f);
    return true;
}

// Each button is an item in a menu of its own, the menu at slot 0; the menu is what moves.
Menu* setting_panel::addButton(MenuItemImage*& item, const std::string& image,
                               void (setting_panel::*action)(), int z)
{
    // One picture serves both states of the item. `item` is a reference, so the caller's field is
    // filled here.
    item = MenuItemImage::create(image, image, [this, action](MenuItem*) { (this->*action)(); });
    setDesignScale(item);
    Menu* menu = Menu::create({item});
    menu->setPosition(slot[0]);
    addChild(menu, z);
    return menu;
}

// The buttons are served by their menus; the overlay's own listener only claims the touch.
bool setting_panel::onTouchesBegan(Touch&)
{
    return true;
}

void setting_panel::settingAction()
{
    if (gearItem->numberOfRunningActions() > 0) return; // still spinning from the last tap
    playEffect(kTapSound);
    // Both branches below end in moveButtons, whose timer undoes this; a new path that skips it
    // would leave the gear switched off.
    disble_setting();
    if (open)
        SettingOFF();
    else
        SettingON();
}

void setting_panel::SettingON()
{
    unfold();
}

void setting_panel::SettingOFF()
{
    open = false;
    gearItem->stopAllActions();
    gearItem->run(sequence(rotateBy(kGearSpin, 360), call([this] { disbleAllButton(); })));
    gearItem->run(pressPulse(1.1f, 0.1));
    disbleAllButton();
    moveButtons({slot[0], slot[0], slot[0]});
}

void setting_panel::unfold()
{
    // Set before anything moves, so OpenSetting_Pannal called during the unfolding does not start
    // it again.
    open = true;
    disbleAllButton();
    gearItem->stopAllActions();
    gearItem->run(spawn(rotateBy(kGearSpin, -360), pressPulse(1.1f, 0.1)));
    moveButtons({slot[1], slot[2], slot[3]});
    scheduleOnce(
        "enableAllButton", [this](float) { enableAllButton(); }, kSettleTime);
}

void setting_panel::moveButtons(const std::array<Vec2, 3>& targets)
{
    // Same order as `targets` and kButtonWaits: share, level, sound.
    Menu* const menus[3] = {shareMenu, levelMenu, soundMenu};
    for (std::size_t i = 0; i < 3; ++i)
        menus[i]->run(sequence(delay(kButtonWaits[i]), jumpTo(kJumpTime, targets[i], designY(15), kJumps)));
    scheduleOnce(&setting_panel::enable_setting, kSettleTime);
}

void setting_panel::OpenSetting_Pannal()
{
    if (!open) unfold();
    // The pulse scales the item while moveButtons moves the menu around it, so both can run
    // together.
    levelItem->run(repeatForever(sequence(scaleToDesign(1, 0.9f), scaleToDesign(1))));
}

void setting_panel::soundAction()
{
    playEffect(kTapSound);
    soundItem->run(pressPulse(0.9f, 0.1));
    GameState& g = globals();
    // 1 becomes 0 and every other value becomes 1; the picture and the volumes below follow the
    // new value.
    g.music = g.music == 1 ? 0 : 1;
    soundItem->setNormalImage(g.music == 1 ? kSoundOn : kSoundOff);
    setSoundVolumes(g.music == 1);
}

void setting_panel::levelAction()
{
    // Keeps a second tap from queueing another scene change while the pulse runs.
    disbleAllButton();
    playEffect(kTapSound);
    levelItem->run(sequence(pressPulse(0.9f, 0.1), call([this] { replace_level(); })));
}

void setting_panel::shareBehindTheGate()
{
    behindParentalGate([this] { shareAction(); });
}

// A picture of the surgery as the child sees it, without this overlay and without the banner's
// squeeze, handed to the host 0.1 s later.
void setting_panel::shareAction()
{
    playEffect(kTapSound);
    shareItem->run(pressPulse(0.9f, 0.1));

    SceneShell* surgery = surgeryUnderneath();
    if (surgery)
    {
        // The squeeze timer is halted before the height is restored, so it cannot put the squeeze
        // back before the picture is taken; it is scheduled again afterwards.
        surgery->unschedule(&SceneShell::viewScale);
        surgery->setScaleY(1.0f);
    }
    const Size w = windowSize();
    setVisible(false);
    saveNodePicture(director().runningScene(), static_cast<int>(w.width), static_cast<int>(w.height),
                    kScreenShotFile);
    setVisible(true);
    logDebug("File path ::  " + fileUtils().writablePath() + kScreenShotFile);
    if (surgery) surgery->schedule(&SceneShell::viewScale);

    scheduleOnce(&setting_panel::ShareDelay, 0.1f);
}

SceneShell* setting_panel::surgeryUnderneath() const
{
    const int level = globals().selectedLevel;
    // Outside levels 1–4 there is no squeeze to pause. The cast also gives null when the parent is
    // no SceneShell, so callers must check the result.
    if (level < 1 || level > 4) return nullptr;
    return dynamic_cast<SceneShell*>(parent());
}

void setting_panel::ShareDelay(float)
{
    BridgeClass::ShareMyImage();
}

void setting_panel::replace_level()
{
    director().replaceScene(loading_add::createScene(), 0.1);
}

void setting_panel::onBackKey()
{
    // Input goes off before the 1 s transition, so a second back press cannot start another one.
    Touch_Disable();
    keypadOff();
    director().replaceScene(loading_add::createScene(), 1.0);
}

void setting_panel::enable_setting(float)
{
    gearMenu->setEnabled(true);
}
void setting_panel::disble_setting(float)
{
    gearMenu->setEnabled(false);
}

void setting_panel::enableAllButton()
{
    for (Menu* menu : {shareMenu, levelMenu, soundMenu})
        menu->setEnabled(true);
}
void setting_panel::disbleAllButton()
{
    for (Menu* menu : {shareMenu, levelMenu, soundMenu})
        menu->setEnabled(false);
}

void setting_panel::touch_on(float)
{
    // Only this listener is switched; the button menus keep their own enabled state.
    touchListener->enabled = true;
}
void setting_panel::touch_off(float)
{
    touchListener->enabled = false;
}

} // namespace game
