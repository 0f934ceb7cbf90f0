#pragma once
// The title: artwork, an animated patient, and the play, sound, rate and more-apps buttons.
// Building it clears the record of finished surgeries, asks for the banner and installs the ad listener.
#include "game/app/SceneShell.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"

namespace game
{

class Main_Screen : public Screen<Main_Screen>
{
public:
    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void onBackKey() override;

    void Entry_Sound() {}
    void Start_Vocal();
    void Character_Animation(float dt = 0);
    void buttonLiveEffect(float dt = 0);
    void play_replace(float dt = 0);
    void ReplaceScene() {}

    engine::Sprite* titleArea = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* rateButton = nullptr;
    engine::Sprite* moreAppsButton = nullptr;
    engine::ParticleSystem* sparkle = nullptr;
    engine::SkeletonAnimation* patientAnimation = nullptr;

private:
    void buildTitle();
    void clearFinishedSurgeries();

    void replayTitleVoice();
    void play();
    void rateTheApp();
    void toggleSound();
    void showMoreApps();
};

} // namespace game
