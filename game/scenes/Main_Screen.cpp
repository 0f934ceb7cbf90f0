/*
 * Builds the title scene and then runs it from timers and touches. init places the nodes, each
 * with its entry animation, and schedules the later effects. onTouchesBegan sends a press to one
 * handler, and play leads to Character_Choose through a delayed play_replace. The opacity of the
 * title area and of the rate button doubles as their pressed flag: they react only at exactly
 * kReady. Handlers, timers and the recurring pulse share the same button nodes, so an action
 * started by one can be cut short by another.
 */
#include "game/scenes/Main_Screen.h"

#include "game/app/GameState.h"
#include "game/app/Settings.h"
#include "game/bridge/BridgeClass.h"
#include "game/overlays/Parental_Gate.h"
#include "game/scenes/Character_Choose.h"

#include "engine/platform/Services.h"

#include <string>

namespace game
{

using namespace engine;

namespace
{
constexpr const char* kSoundOnImage = "MainScreen_Soundon.png";
constexpr const char* kSoundOffImage = "MainScreen_Soundoff.png";
constexpr int kReady = 255; // a button whose opacity is exactly this takes a press
} // namespace

// The nodes must exist before the timers are set, because Character_Animation and buttonLiveEffect
// use them without a null check.
bool Main_Screen::init()
{
    if (!Screen::init()) return false;
    globals().isNameOpen = false;
    buildTitle();
    Start_Vocal();
    schedule(&Main_Screen::Character_Animation, 2.0f);
    listenToTouches();
    Touch_Enable();
    scheduleOnce(&SceneShell::Touch_Enable, 1.0f);
    // The last argument holds the pulse back until the entry animations are over. The play
    // button's ends last, at 2.5 + 1 = 3.5 s, and the pulse stops whatever the buttons are
    // running.
    schedule(&Main_Screen::buttonLiveEffect, 2.0f, 900, 4.0f);
    BridgeClass::showAd();
    BridgeClass::scaleAfterAd();
    squeezeForBanner();
    scheduleOnce(&SceneShell::KeyPadOn, 1.0f);
    clearFinishedSurgeries();
    return true;
}

// Each node starts its entry animation as soon as it is made.
void Main_Screen::buildTitle()
{
    background = addSprite("MainScreen_Bg.png", windowCentre());

    // Never drawn: it marks where a tap replays the spoken title, and its opacity tells whether a
    // replay is still blocked.
    titleArea = addSprite("Dummy_Title.png", at(293, 579));
    titleArea->setVisible(false);

    patientAnimation = SkeletonAnimation::createWithJsonFile("Main.json", "Main.atlas", 1.0f);
    patientAnimation->setPosition(at(512, 0));
    patientAnimation->setScale(designScale());
    addChild(patientAnimation);
    patientAnimation->setToSetupPose();
    patientAnimation->clearTracks();
    // Plays once on track 0, the track that Character_Animation later clears for the looping
    // Animation_2.
    patientAnimation->setAnimation(0, "Animation_1", false);

    playButton = addSprite("MainScreen_Play.png", at(130, 117));
    playButton->run(
        sequence(delay(2.5), spawn(sequence(scaleTo(0.5, 1.1f), scaleTo(0.5, 1.0f)), rotateBy(1, 360))));

    soundButton = addSprite(globals().music == 0 ? kSoundOffImage : kSoundOnImage, at(198, 286));
    // The last move must end at the point given to addSprite, or the button would come to rest
    // away from its place. The rate button follows the same pattern.
    soundButton->run(
        sequence(delay(1.5), backOut(moveTo(0.5, at(298, 504))), bounceOut(moveTo(0.5, at(198, 286)))));

    rateButton = addSprite("MainScreen_Rate.png", at(311, 141));
    rateButton->run(
        sequence(delay(1.5), backOut(moveTo(0.5, at(578, 81))), bounceOut(moveTo(0.5, at(311, 141)))));

    moreAppsButton = Sprite::create("More_App.png");
    moreAppsButton->setPosition(at(960, 704));
    moreAppsButton->setScale(designScale());
    addChild(moreAppsButton, 10);
    moreAppsButton->run(repeatForever(sequence(delay(2), rotateTo(3, 10), rotateTo(3, -10), delay(2))));

    // Parked off screen and stopped until play moves it onto the play button and restarts it.
    sparkle = ParticleSystem::create("toolComplete.plist");
    sparkle->setPosition(kOffScreen);
    sparkle->setScale(designScale());
    sparkle->stop();
    addChild(sparkle, 10);
}

// A new play-through starts with no stamps on the report card.
void Main_Screen::clearFinishedSurgeries()
{
    // These are the keys Report_Card::stampKey builds from level - 1, so the prefix and the range
    // 0 to 3 must stay in step with it. One flush covers all four writes.
    Store& store = *services().store;
    for (int n = 0; n < 4; ++n)
        store.setInteger("stamp_good" + std::to_string(n), 0);
    store.flush();
}

void Main_Screen::Start_Vocal()
{
    playEffect("Mediplume.mp3");
}

void Main_Screen::Character_Animation(float)
{
    patientAnimation->clearTrack(0);
    patientAnimation->setAnimation(0, "Animation_2", true);
}

// A pulse that travels across the play, sound and rate buttons.
void Main_Screen::buttonLiveEffect(float)
{
    // The waits make the wave: each button swells and shrinks in 0.2 s, so play moves from 0 to
    // 0.2 s, sound from 0.15 to 0.35 s and rate from 0.3 to 0.5 s. The more-apps button must stay
    // out of this list, since stopping its actions would drop the call that switches touches on
    // again.
    const struct
    {
        Sprite* button;
        double wait;
    } pulse[] = {{playButton, 0.0}, {soundButton, 0.15}, {rateButton, 0.3}};
    for (const auto& [button, wait] : pulse)
    {
        // Stopping a half-finished press is harmless to the size, because both scale targets are
        // absolute and the button ends at designScale().
        button->stopAllActions();
        button->run(sequence(delay(wait), scaleTo(0.1, designScale() * 1.1f), scaleTo(0.1, designScale())));
    }
    // Stopping the rate button's press would leave it below full opacity, and it would never take
    // a press again: the pulse re-arms it as the press would have.
    rateButton->setOpacity(kReady);
}

bool Main_Screen::onTouchesBegan(Touch&)
{
    // The first match wins. A title still blocked by its opacity fails its test, and the touch
    // goes on to the buttons below. The rate and more-apps actions are handed to the gate as
    // callbacks instead of being run here.
    if (touched(titleArea) && titleArea->opacity() == kReady)
        replayTitleVoice();
    else if (touched(playButton))
        play();
    else if (touched(rateButton) && rateButton->opacity() == kReady)
        behindParentalGate([this] { rateTheApp(); });
    else if (touched(soundButton))
        toggleSound();
    else if (touched(moreAppsButton))
        behindParentalGate([this] { showMoreApps(); });
    return true;
}

// The spoken title again, at most once every 1.5 s.
void Main_Screen::replayTitleVoice()
{
    Start_Vocal();
    // Any value other than kReady would block a replay. The zero-length fade after 1.5 s lifts the
    // block, and none of it shows because the node is invisible.
    titleArea->setOpacity(253);
    titleArea->run(sequence(delay(1.5), fadeTo(0, kReady)));
}

void Main_Screen::play()
{
    // The scene change hangs on a timer and not on the button's actions, so a pulse that stops
    // those actions cannot cancel it. With touches off, a second tap cannot schedule it twice.
    playEffect("tool_particle.mp3");
    sparkle->setPosition(playButton->position());
    sparkle->resetSystem();
    Touch_Disable(); // the patient choice switches touches on again
    playButton->run(pressPulse(1.1f, 0.3));
    scheduleOnce(&Main_Screen::play_replace, 0.6f);
}

void Main_Screen::rateTheApp()
{
    // Marks the button as pressed. The fade at the end of the press restores kReady, or
    // buttonLiveEffect does if it stops the press first.
    rateButton->setOpacity(250);
    Tap_Sound();
    rateButton->run(sequence(pressPulse(1.1f, 0.3), fadeTo(0, kReady)));
    services().review->show(true);
}

void Main_Screen::toggleSound()
{
    soundButton->run(pressPulse(1.1f, 0.3));
    GameState& g = globals();
    // Any value but 0 counts as on and turns to 0. The volumes are set before Tap_Sound, so the
    // click can already be heard when sound has just been switched on.
    g.music = g.music == 0 ? 1 : 0;
    soundButton->setTexture(g.music == 1 ? kSoundOnImage : kSoundOffImage);
    setSoundVolumes(g.music == 1);
    Tap_Sound(); // silent when sound was just switched off
}

void Main_Screen::showMoreApps()
{
    // Touches come back only through the call at the end of this sequence, so the sequence has to
    // run to its end.
    Tap_Sound();
    Touch_Disable();
    moreAppsButton->run(sequence(pressPulse(0.9f, 0.2), call([this] { Touch_Enable(); })));
    services().urlOpener->open(settings::moreAppsUrl());
}

void Main_Screen::onBackKey()
{
    BridgeClass::exitGame();
}

void Main_Screen::play_replace(float)
{
    director().replaceScene(Character_Choose::createScene());
}

} // namespace game
