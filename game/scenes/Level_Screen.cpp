/*
 * Shows a street where tapping a building drives an ambulance to it along fixed waypoints and then
 * opens that building's surgery. The drive is a chain: each segment's action ends by calling
 * runAmbulanceVan, which compares the ambulance's waypoint with `target` and starts the next
 * segment or changes the scene. The current waypoint lives in the global state, so the ambulance
 * stands where it last stopped when the street is built again. Touches are off during the drive.
 */
#include "game/scenes/Level_Screen.h"

#include "game/app/GameState.h"
#include "game/scenes/Main_Screen.h"
#include "game/surgery/Surgeries.h"

#include <string>

namespace game
{

using namespace engine;

namespace
{
struct Building
{
    Vec2 shadow;
    Vec2 building;
    // Must be a valid index into kRoad, as the drive runs until the ambulance's waypoint equals
    // it.
    int stop; // the waypoint in front of it, kept in its tag
};
// Building n (1–4) opens surgery n; buildings further up the street are drawn further back.
constexpr Building kBuildings[4] = {
    {{781, 152}, {782, 159}, 0},
    {{373, 229}, {371, 242}, 3},
    {{787, 548}, {791, 553}, 7},
    {{415, 620}, {421, 623}, 8},
};

struct Waypoint
{
    Vec2 at;
    int forwardFrame;  // shown leaving / reaching it toward higher waypoints
    int backwardFrame; // the same toward lower ones
};
// The order is the route: the ambulance moves only between neighbouring entries, so building 2 at
// stop 3 is reached from 0 by way of 1 and 2.
constexpr Waypoint kRoad[Level_Screen::kWaypoints] = {
    {{613, 34}, 1, 3},  {{448, -70}, 2, 3}, {{297, 56}, 3, 4},  {{407, 120}, 3, 1}, {{590, 233}, 2, 1},
    {{545, 280}, 3, 4}, {{688, 385}, 2, 1}, {{631, 425}, 2, 4}, {{489, 504}, 2, 4},
};

// Between waypoints 3 and 6 the ambulance passes behind building 1 (z 50), elsewhere in front of all.
constexpr int kBehindFirstBuilding = 45;
// Building 1 has z-order 50 and building 2 has 40, so 51 is above them all and 45 fits between the
// two.
constexpr int kInFront = 51;
constexpr double kSegmentSeconds = 0.5;

int buildingZ(int n)
{
    return 60 - 10 * n;
}
} // namespace

std::string ambulanceImage(int frame)
{
    return "LevelScreen_ambulance" + std::to_string(frame) + ".png";
}

bool Level_Screen::init()
{
    if (!Screen::init()) return false;
    target = 0;
    background = addSprite("LevelScreen_Bg.png", windowCentre());
    buildStreet();
    bringHomeButton();
    scheduleOnce(&Level_Screen::FullAdd, 1.0f);
    scheduleOnce(&SceneShell::KeyPadOn, 1.0f);
    // Has to come before the ambulance is added, which takes its place and picture from the arrays
    // filled here.
    buildRoad();

    const int i = globals().ambulanceposition;
    ambulance = addSprite(ambulanceImage(forwardFrames[i]), waypoints[i]->position(), kInFront);

    listenToTouches();
    Touch_Enable();
    squeezeForBanner();
    return true;
}

void Level_Screen::buildStreet()
{
    for (int n = 1; n <= 4; ++n)
    {
        // The shadow shares its building's z-order and is added first, so it lies beneath it.
        shadows[n - 1] =
            addSprite("LevelScreen_Shadow" + std::to_string(n) + ".png", windowCentre(), buildingZ(n));
        buildings[n - 1] =
            addSprite("LevelScreen_building" + std::to_string(n) + ".png", windowCentre(), buildingZ(n));
    }
    for (int n = 0; n < 4; ++n)
    {
        shadows[n]->setPosition(at(kBuildings[n].shadow.x, kBuildings[n].shadow.y));
        buildings[n]->setPosition(at(kBuildings[n].building.x, kBuildings[n].building.y));
        buildings[n]->setTag(kBuildings[n].stop);
    }
}

void Level_Screen::bringHomeButton()
{
    homeButton = addSprite("Setting_Home.png", at(-200, 707));
    homeButton->run(bounceInOut(moveTo(0.5, at(74, 707))));
    // Hops on the spot, as the jump covers no distance. The 1 s wait lets the 0.5 s slide-in
    // finish before the first hop.
    homeButton->run(repeatForever(sequence(delay(1), jumpBy(1, {0, 0}, 5, 2))));
}

// Invisible markers: only their positions are used.
void Level_Screen::buildRoad()
{
    for (int i = 0; i < kWaypoints; ++i)
    {
        Sprite* marker = addSprite("Icon-20.png", windowCentre(), 60);
        marker->setVisible(false);
        marker->setPosition(at(kRoad[i].at.x, kRoad[i].at.y));
        waypoints[i] = marker;
        forwardFrames[i] = kRoad[i].forwardFrame;
        backwardFrames[i] = kRoad[i].backwardFrame;
    }
}

bool Level_Screen::onTouchesBegan(Touch&)
{
    if (touched(homeButton))
    {
        Tap_Sound();
        Touch_Disable();
        homeButton->run(sequence(pressPulse(0.9f, 0.2), call([this] { Replace_Home(); })));
    }
    return true;
}

void Level_Screen::onTouchesEnded(Touch&)
{
    for (int n = 1; n <= 4; ++n)
        if (touched(buildings[n - 1]) && ambulance->numberOfRunningActions() == 0) chooseBuilding(n);
}

void Level_Screen::chooseBuilding(int n)
{
    Sprite* building = buildings[n - 1];
    target = building->tag();
    // A tap during the last pulse would otherwise run two scalings at once. The new pulse ends at
    // the design scale wherever the old one was cut off.
    building->stopAllActions();
    building->run(sequence(scaleTo(0.1, designScale() * 0.9f), scaleTo(0.1, designScale())));
    globals().selectedLevel = n; // before the drive: at its stop already, the surgery opens at once
    runAmbulanceVan();
}

// One segment of the drive; each ends by calling this again until the stop is reached.
void Level_Screen::runAmbulanceVan()
{
    Touch_Disable(); // the surgery switches touches on again
    // From waypoint 0 to stop 3 this runs four times: three segments of about half a second each,
    // then a call that finds i equal to the target and opens the surgery.
    const int i = globals().ambulanceposition;
    if (i < target)
        driveForward();
    else if (i == target)
        Replace_PlayArea();
    else
        driveBackward();
}

void Level_Screen::driveForward()
{
    // A reference, so the global waypoint advances as the segment starts and already names the
    // place being driven to.
    int& i = globals().ambulanceposition;
    ambulance->setTexture(ambulanceImage(forwardFrames[i]));
    ++i;
    // Tested after the step: the ambulance goes behind as it leaves 3 for 4 and comes to the front
    // as it leaves 6 for 7.
    if (i == 4) ambulance->setLocalZOrder(kBehindFirstBuilding);
    if (i == 7) ambulance->setLocalZOrder(kInFront);
    driveTo(i, forwardFrames[i]);
}

void Level_Screen::driveBackward()
{
    int& i = globals().ambulanceposition;
    ambulance->setTexture(ambulanceImage(backwardFrames[i]));
    // Tested before the step, unlike in driveForward, so the same stretch is covered: behind from
    // leaving 6 until it leaves 3 for 2.
    if (i == 6) ambulance->setLocalZOrder(kBehindFirstBuilding);
    if (i == 3) ambulance->setLocalZOrder(kInFront);
    --i;
    driveTo(i, backwardFrames[i]);
}

void Level_Screen::driveTo(int waypoint, int frame)
{
    // The one-frame animation changes the picture on arrival. Going from 3 to 4, the ambulance
    // drives with frame 3 and turns to frame 2 at the end.
    ambulance->run(sequence(moveTo(kSegmentSeconds, waypoints[waypoint]->position()),
                            animate({ambulanceImage(frame)}, 0.01), call([this] { runAmbulanceVan(); })));
}

void Level_Screen::Replace_PlayArea()
{
    // Relies on chooseBuilding having stored the level; a null scene leaves the street on show.
    if (Scene* surgery = surgeryScene(globals().selectedLevel)) director().replaceScene(surgery, 1.0);
}

void Level_Screen::Replace_Home()
{
    director().replaceScene(Main_Screen::createScene(), 1.0);
}

void Level_Screen::onBackKey()
{
    // The keys and touches go off first, so nothing can start a second scene change during the 1 s
    // transition.
    keypadOff();
    Touch_Disable();
    Replace_Home();
}

} // namespace game
