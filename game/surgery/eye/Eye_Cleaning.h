#pragma once
// The close-up of one eye that the eye surgery opens over itself for each eye. It drops in from the
// top, and five tools of its own treat the big eye in a fixed order: drops wash away the redness, a
// spray is sprayed on the eye, a laser kills three germs, an injection clears the red veins, and a
// plucker pulls three hairs out of the eye into a tray. Then it slides down out of view and hands
// back to the eye surgery, which offers the other eye or goes on.
//
// Tool state is carried by the thumbnails' opacity as in the surgery: 255 active, 180 locked or
// done, 0 in use (tool 1's drops cap goes to 0 instead). A hair at 250 lies in the tray.
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/SkeletonAnimation.h"

#include <array>

namespace game
{

class Eye_Cleaning : public MiniScene<Eye_Cleaning>
{
public:
    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void onTouchesMoved(engine::Touch& touch) override;
    void onTouchesEnded(engine::Touch& touch) override;

    void Water_Sound();
    // The work of each tool, and what follows it.
    void Water_CapAni();
    void Water_DropDone();
    void Spray_Use();
    void Spray_Done();
    void Laser_Done();
    void Injection_Animation();
    void Injection_Done();
    void Deno_EyeClean();
    // Touches on again; the surgery hears that this eye is done, and the close-up leaves.
    void Call_EyeSurgery();

    // --- State ---
    int currentTool = 0;
    bool dragging = false;
    int germsKilled = 0;
    bool holdingHair = false;
    int heldHair = 0; // 1–3
    int hairsRemoved = 0;

    // --- The close-up ---
    engine::Sprite* background = nullptr;
    engine::Sprite* miniEye = nullptr;
    engine::Sprite* miniEyeBall = nullptr; // the hint hand and the sparkles aim at it
    engine::Sprite* redEye = nullptr;
    engine::Sprite* hair1 = nullptr;
    engine::Sprite* hair2 = nullptr;
    engine::Sprite* hair3 = nullptr;
    std::array<engine::Sprite*, 3> hairs{}; // hairs 1–3
    engine::Sprite* redVein1 = nullptr;
    engine::Sprite* redVein2 = nullptr;
    std::array<engine::SkeletonAnimation*, 3> livingGerms{};
    std::array<engine::SkeletonAnimation*, 3> dyingGerms{};

    engine::Sprite* toolPanel = nullptr;
    engine::Sprite* dropsCap = nullptr;
    std::array<engine::Sprite*, 5> tools{}; // thumbnails of tools 1–5: tools[0] is tool 1
    std::array<engine::Vec2, 5> toolHomes{};
    engine::Sprite* aimDot = nullptr;
    engine::Sprite* dropper = nullptr;
    engine::Sprite* bottle = nullptr;
    engine::Sprite* drop = nullptr;
    engine::Act dropAnimation;
    engine::Sprite* spray = nullptr;
    engine::Sprite* sprayCap = nullptr;
    engine::ParticleSystem* sprayParticles = nullptr;
    engine::Sprite* laser = nullptr;
    engine::Sprite* syringe = nullptr;
    engine::ProgressTimer* syringeLiquid = nullptr;
    engine::Sprite* plunger = nullptr;
    engine::Sprite* tray = nullptr;
    engine::Sprite* plucker = nullptr;

    engine::Sprite* tool(int n) const { return tools[static_cast<std::size_t>(n - 1)]; }
    engine::Vec2 toolHome(int n) const { return toolHomes[static_cast<std::size_t>(n - 1)]; }

private:
    void buildEye();
    void buildGerms();
    void buildTools();
    void buildToolsInUse();

    void pickTool(int n);
    void dragTool();
    void putToolBack();
    // Ring 1 at `at`, its earlier pulse stopped first.
    void showRing(engine::Vec2 at);

    void ontoRing(engine::Sprite* inUse, engine::Vec2 worksAt, std::function<void()> work);
    void moveLaser();
    void killGerm(int k);
    void movePlucker();
    void takeHair(int i);
    void hairIntoTray();
    void hairFallsAway();
    void lastHairGone();
    // A tool's work is over: it flies home and is done; the next one wakes with its hint.
    void toolDone(engine::Sprite* inUse, int n, bool hint);

    DragFinger finger_;
};

} // namespace game
