#pragma once
// The germ laser: a close-up of the open mouth slides down over the mouth surgery with three
// wriggling germs in it. The child drags the laser over each germ to kill it; when all three are
// dead the laser parks, the surgery hears that the germs are gone and the close-up slides away.
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"

#include <array>

namespace game
{

class Mouth_Jums_Kills : public MiniScene<Mouth_Jums_Kills>
{
public:
    bool init() override;

    bool onTouchesBegan(engine::Touch& touch) override;
    void onTouchesMoved(engine::Touch& touch) override;
    void onTouchesEnded(engine::Touch& touch) override;

    // The laser is parked: the surgery hears the germs are gone and the close-up leaves.
    void Laser_Done();

    static constexpr int kGerms = 3;

    int killCount = 0;
    bool dragging = false;
    engine::Sprite* background = nullptr;
    engine::Sprite* mouthCloseUp = nullptr;
    std::array<engine::SkeletonAnimation*, kGerms> aliveGerms{}; // A, B, C
    std::array<engine::SkeletonAnimation*, kGerms> dyingGerms{};
    engine::Sprite* laser = nullptr;
    engine::Sprite* laserTarget = nullptr; // flashes at the laser's point on a kill
    engine::Sprite* aimDot = nullptr;

private:
    void moveLaser();
    void killGerm(int germ);
    void allGermsDead();

    DragFinger finger_;
};

} // namespace game
