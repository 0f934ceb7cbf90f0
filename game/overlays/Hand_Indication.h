#pragma once
// The hint overlay a surgery lays over itself to show the child what to do next: a pointing hand
// that glides from a tool to its target, goes back and forth or blinks in place; two pulsing rings;
// and a sparkle burst with a sound when a step is done. Every operation starts one sequence on one
// sprite and returns at once; a sequence ends by parking its sprite off-screen again.
//
// Points are in the owner's space (the overlay sits at its origin): pass design points, at(x, y).
// Repeat counts are the number of runs of the inner sequence; −1 (or engine::forever) keeps a hint
// going until the owner calls HideHand. No operation stops what already runs on its sprite: call
// HideHand (or HideRound1/2) first when one hint replaces another.
#include "game/app/SceneShell.h"

#include "engine/media/ParticleSystem.h"

namespace game
{

class Hand_Indication : public Screen<Hand_Indication>
{
public:
    bool init() override;

    // From `from` to `to` in 1 s, fading out in 0.5 s, back to `from`; `repeat` times after `delay`.
    void OneWayMove(engine::Vec2 from, engine::Vec2 to, int angle, float delay, float scale, int repeat);
    // Shown once after `delay`, then `repeat` times to `to` and back to `from`, 1 s each way.
    void TowWayMove(engine::Vec2 from, engine::Vec2 to, int angle, float delay, float scale, int repeat);
    // From a over b to c, 1 s each leg, fading out in 0.5 s, back to a; `repeat` times after `delay`.
    void TowMove(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, int angle, float delay, float scale,
                 int repeat);
    // Fades in and out in place, 0.5 s each, `repeat` times after `delay`.
    void Blink(engine::Vec2 at, int angle, float delay, float scale, int repeat);
    // Stops the hand and parks it.
    void HideHand();

    // A ring at `at` that fades in and pulses between 1.1 and 0.9 × design scale, `repeat` times.
    void Round1Indi1(engine::Vec2 at, float delay, int repeat);
    void Round1Indi2(engine::Vec2 at, float delay, int repeat);
    void HideRound1();
    void HideRound2();

    // A sparkle burst at `at` with "tool_particle.mp3" after `delay`; nothing when `off` is true.
    void Particle(engine::Vec2 at, float delay, bool off);

    engine::Sprite* hand = nullptr;            // "Hand_Indication.png", anchored at its fingertip
    engine::Sprite* ring1 = nullptr;           // "Round_indication.png"; also a drop target in some scenes
    engine::Sprite* ring2 = nullptr;           // "Round_indication.png"
    engine::ParticleSystem* sparkle = nullptr; // the latest burst made by Particle

private:
    // The hand at `at`, turned to `angle`, at design scale × `scale`.
    void pointHand(engine::Vec2 at, int angle, float scale);
    void pulseRing(engine::Sprite* ring, engine::Vec2 at, float delay, int repeat);
};

} // namespace game
