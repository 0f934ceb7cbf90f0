#pragma once
// A short wait in front of the surgery chooser: "Loading Ads..." and a bar that fills in 5 s; the
// interstitial is asked for after 2 s, the chooser follows after 5 s whatever the ad does.
#include "game/app/SceneShell.h"

#include "engine/media/Label.h"
#include "engine/media/ProgressTimer.h"

namespace game
{

class loading_add : public Screen<loading_add>
{
public:
    bool init() override;

    void Full_Add(float dt = 0);
    void ReplaceScene(float dt = 0);
    // Voice pickers that no scene calls.
    void appriciation();
    void wrong_appriciation();

    engine::Label* label = nullptr;
    engine::ProgressTimer* progressBar = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* barFrame = nullptr;
};

} // namespace game
