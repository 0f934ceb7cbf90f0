#pragma once
// The patient choice: four patients on a panel. Tapping one records it and opens the name-and-age
// overlay over this scene; the home button and the back key lead to the title.
#include "game/app/SceneShell.h"

#include <array>

namespace game
{

class Character_Choose : public Screen<Character_Choose>
{
public:
    static constexpr int kNameOverlayTag = 1000;

    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void onBackKey() override;

    void Replace_Home();
    void Replace_Level();

    engine::Sprite* background = nullptr;
    engine::Sprite* panel = nullptr;
    engine::Sprite* homeButton = nullptr;
    std::array<engine::Sprite*, 4> patients{};

private:
    void buildPatients();
    void bringHomeButton();

    void goHome();
    void choosePatient(int n);
    void closeNameOverlay();
    void cancelPendingOverlay();

    engine::Sprite* pressedPatient = nullptr; // the patient whose press will open the overlay
};

} // namespace game
