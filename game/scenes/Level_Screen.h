#pragma once
// The street of four hospital buildings. Tapping a building drives the ambulance waypoint by waypoint
// to its stop, and the surgery opens on arrival. The home button and the back key lead to the title.
#include "game/app/SceneShell.h"

#include <array>

namespace game
{

class Level_Screen : public Screen<Level_Screen>
{
public:
    static constexpr int kWaypoints = 9;

    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void onTouchesEnded(engine::Touch& touch) override;
    void onBackKey() override;

    void runAmbulanceVan();
    void Replace_PlayArea();
    void Replace_Home();
    void Entry_Sound() {}
    void Start_Vocal() {}
    void FullAdd(float /*dt*/ = 0) {}
    void Replace_Screen() {}

    engine::Sprite* background = nullptr;
    std::array<engine::Sprite*, 4> shadows{};
    std::array<engine::Sprite*, 4> buildings{};
    engine::Sprite* ambulance = nullptr;
    std::array<engine::Sprite*, kWaypoints> waypoints{};
    std::array<int, kWaypoints> forwardFrames{};
    std::array<int, kWaypoints> backwardFrames{};
    int target = 0;
    engine::Sprite* homeButton = nullptr;

private:
    void buildStreet();
    void bringHomeButton();
    void buildRoad();
    void chooseBuilding(int n);
    void driveForward();
    void driveBackward();
    void driveTo(int waypoint, int frame);
};

// "LevelScreen_ambulance%d.png" with frame n.
std::string ambulanceImage(int frame);

} // namespace game
