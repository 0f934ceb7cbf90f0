/*
 * Fills a progress bar while two independent one-shot timers run: the first asks BridgeClass for
 * the full-screen ad, the second swaps in Level_Screen. Both are set in init, and neither reads
 * the state of the other. The bar is a timed animation and measures no real loading.
 */
#include "game/scenes/loading_add.h"

#include "game/bridge/BridgeClass.h"
#include "game/scenes/Level_Screen.h"

#include "engine/core/Random.h"

#include <array>

namespace game
{

using namespace engine;

bool loading_add::init()
{
    if (!Screen::init()) return false;
    const Size w = windowSize();

    // Picks the centre of a 1024 by 768 layout for the window's orientation: a wide window gives
    // (512, 384), a tall one (384, 512).
    background = addSprite("MainScreen_Bg.png",
                           {w.width < w.height ? 384.f : 512.f, w.width > w.height ? 384.f : 512.f});

    label = Label::createWithTTF("Loading Ads...", "BD_Cartoon_Shout_0.ttf", 50, {}, TextHAlign::Left,
                                 TextVAlign::Top);
    label->setPosition(w.width / 2, w.height / 2 - 140);
    setDesignScale(label);
    label->setTextColor({0, 0, 0, 255});
    addChild(label, 20);

    barFrame = addSprite("Progress_back.png", windowCentre(), 2);

    progressBar = ProgressTimer::create(Sprite::create("Progress_bar.png"));
    progressBar->setPosition(windowCentre());
    progressBar->setPercentage(0);
    progressBar->setMidpoint({0, 1});
    progressBar->setBarChangeRate({1, 0}); // grows from the left edge
    addChild(progressBar, 3);
    // The 5 s here match the delay of ReplaceScene below; change them together, or the bar will
    // fill too early or be cut off.
    progressBar->run(progressTo(5, 100));

    squeezeForBanner();
    listenToTouches(); // the dispatcher stays as the caller left it; the chooser switches it on
    scheduleOnce(&loading_add::Full_Add, 2.0f);
    scheduleOnce(&loading_add::ReplaceScene, 5.0f);
    return true;
}

void loading_add::Full_Add(float)
{
    BridgeClass::admobFullAd();
}

void loading_add::ReplaceScene(float)
{
    director().replaceScene(Level_Screen::createScene(), 1.0);
}

void loading_add::appriciation()
{
    static constexpr std::array<const char*, 7> voices = {"amzing.mp3",   "Excellent.mp3", "GOOD_JOB.mp3",
                                                          "owsome.mp3",   "perfect.mp3",   "Vary_Good.mp3",
                                                          "Well_Done.mp3"};
    // Draws from 1 to 7 and subtracts 1 for the index, so a draw of 7 plays "Well_Done.mp3" at
    // index 6. The upper bound must follow the size of the array.
    playEffect(voices[static_cast<std::size_t>(sharedRandom().uniformInt(1, 7) - 1)]);
}

void loading_add::wrong_appriciation()
{
    static constexpr std::array<const char*, 4> voices = {"No.mp3", "ohono.mp3", "wrong_ans123.mp3",
                                                          "girl-oops-try-again.mp3"};
    // Here too the bound is tied to the array: a draw of 4 gives index 3, the last voice.
    playEffect(voices[static_cast<std::size_t>(sharedRandom().uniformInt(1, 4) - 1)]);
}

} // namespace game
