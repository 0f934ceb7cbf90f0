/*
 * Plays hints by queuing action sequences on a few sprites that are created once and reused.
 * Between hints a sprite waits transparent and off-screen; a hint positions it, waits, repeats its
 * motion and parks it again. The Hide methods cut this short by clearing the actions and parking
 * at once. Sparkles differ: each gets a new particle system.
 */
#include "game/overlays/Hand_Indication.h"

namespace game
{

using namespace engine;

namespace
{
constexpr const char* kHandImage = "Hand_Indication.png";
constexpr const char* kRingImage = "Round_indication.png";
constexpr const char* kSparkle = "toolComplete.plist";
constexpr const char* kSparkleSound = "tool_particle.mp3";

// −1 (or engine::forever) is the largest count: for ever in practice.
unsigned times(int repeat)
{
    // The cast wraps -1 to the largest unsigned value, 4294967295 with 32 bits.
    return static_cast<unsigned>(repeat);
}

// Out of sight: transparent and far off the screen.
Act park()
{
    // The action form of stopAndPark, used as the last step of a sequence; it runs only if the
    // repeats come to an end.
    return sequence(fadeTo(0, 0), place(kOffScreen));
}

// At once: nothing left running on it, out of sight.
void stopAndPark(Sprite* sprite)
{
    sprite->stopAllActions();
    sprite->setOpacity(0);
    sprite->setPosition(kOffScreen);
}

Sprite* parkedSprite(const char* image)
{
    Sprite* sprite = Sprite::create(image);
    sprite->setPosition(kOffScreen);
    sprite->setOpacity(0);
    return sprite;
}
} // namespace

bool Hand_Indication::init()
{
    if (!Screen::init()) return false;
    hand = parkedSprite(kHandImage);
    hand->setScale(0); // no size until a hint scales it
    addChild(hand);
    // Position and rotation both work about this point, so the fingertip stays on the target
    // whatever the angle.
    hand->setAnchorPoint({0.3f, 1.0f}); // the fingertip

    ring1 = parkedSprite(kRingImage);
    setDesignScale(ring1);
    addChild(ring1);

    ring2 = parkedSprite(kRingImage);
    ring2->setScale(0); // its first pulse scales it up
    addChild(ring2);

    // Does not swallow, so touches still reach the layers below while a hint is showing.
    listenToTouches();
    return true;
}

// Takes effect immediately, before the hint's delay; a parked hand stays unseen because its
// opacity is left alone.
void Hand_Indication::pointHand(Vec2 at, int angle, float scale)
{
    hand->setPosition(at);
    hand->setRotation(static_cast<float>(angle));
    hand->setScale(designScale() * scale);
}

void Hand_Indication::OneWayMove(Vec2 from, Vec2 to, int angle, float wait, float scale, int repeat)
{
    pointHand(from, angle, scale);
    // Each run must switch the opacity back on, since the one before ended faded out; the jump
    // back to the start happens while invisible. A run lasts 1.5 s, so a wait of 2 and 3 repeats
    // end after 6.5 s.
    const Act glide = sequence(fadeTo(0, 255), moveTo(1, to), fadeTo(0.5, 0), place(from));
    hand->run(sequence(delay(wait), engine::repeat(glide, times(repeat)), park()));
}

void Hand_Indication::TowWayMove(Vec2 from, Vec2 to, int angle, float wait, float scale, int repeat)
{
    pointHand(from, angle, scale);
    // The hand never fades between runs, so it is made visible once, outside the repeat. A wait of
    // 1 and 2 repeats end after 1 + 2 * 2 = 5 s.
    const Act there = sequence(moveTo(1, to), moveTo(1, from));
    hand->run(sequence(delay(wait), fadeTo(0, 255), engine::repeat(there, times(repeat)), park()));
}

void Hand_Indication::TowMove(Vec2 a, Vec2 b, Vec2 c, int angle, float wait, float scale, int repeat)
{
    pointHand(a, angle, scale);
    const Act path = sequence(fadeTo(0, 255), moveTo(1, b), moveTo(1, c), fadeTo(0.5, 0), place(a));
    hand->run(sequence(delay(wait), engine::repeat(path, times(repeat)), park()));
}

void Hand_Indication::Blink(Vec2 at, int angle, float wait, float scale, int repeat)
{
    pointHand(at, angle, scale);
    // Relies on the hand being transparent at the start, as parking leaves it; otherwise the first
    // fade-in shows no change.
    const Act blink = sequence(fadeTo(0.5, 255), fadeTo(0.5, 0));
    hand->run(sequence(delay(wait), engine::repeat(blink, times(repeat)), park()));
}

void Hand_Indication::HideHand()
{
    // Clearing the actions also drops a delay still running, so a hint that has not appeared yet
    // never will.
    stopAndPark(hand);
}

void Hand_Indication::pulseRing(Sprite* ring, Vec2 at, float wait, int repeat)
{
    ring->setPosition(at);
    // Scales are absolute, so the first pulse grows from whatever size the ring has: ring2 starts
    // from 0, and a reused ring from where its last pulse stopped. One pulse takes 0.8 s.
    const Act pulse = sequence(scaleTo(0.4, designScale() * 1.1f), scaleTo(0.4, designScale() * 0.9f));
    ring->run(sequence(delay(wait), fadeTo(0.1, 255), engine::repeat(pulse, times(repeat)), park()));
}

void Hand_Indication::Round1Indi1(Vec2 at, float wait, int repeat)
{
    pulseRing(ring1, at, wait, repeat);
}
void Hand_Indication::Round1Indi2(Vec2 at, float wait, int repeat)
{
    pulseRing(ring2, at, wait, repeat);
}

void Hand_Indication::HideRound1()
{
    stopAndPark(ring1);
}
void Hand_Indication::HideRound2()
{
    stopAndPark(ring2);
}

// Each call makes its own burst, which stays on the overlay after it has played.
void Hand_Indication::Particle(Vec2 at, float wait, bool off)
{
    if (off) return;
    ParticleSystem* burst = ParticleSystem::create(kSparkle);
    burst->setScale(designScale());
    burst->setPosition(at);
    // Keeps the burst from emitting during the wait; resetSystem starts it afresh when the delay
    // is over.
    burst->stop();
    addChild(burst, 0);
    // Only the newest burst can be reached here; earlier ones remain children of the overlay.
    sparkle = burst;
    burst->run(sequence(delay(wait), call(
                                         [burst]
                                         {
                                             burst->resetSystem();
                                             playEffect(kSparkleSound);
                                         })));
}

} // namespace game
