#pragma once
// The particle simulation of one emitter, as pure data: no node, no texture, no GL.
#include "engine/core/Random.h"
#include "engine/media/ParticleConfig.h"

#include <vector>

namespace engine
{

// One live particle. Positions are in the emitter's space: drawn at origin + position.
struct Particle
{
    Vec2 origin;         // the emit position when it was born (see ParticleEmitter::setEmitPosition)
    Vec2 position;       // offset from origin
    ParticleColor color; // channels clamped to 0..1 when born, then moving towards the finish colour
    ParticleColor deltaColor;
    float size = 0; // diameter in points, never negative
    float deltaSize = 0;
    float rotation = 0; // degrees
    float deltaRotation = 0;
    float timeToLive = 0;
    // Gravity mode.
    Vec2 direction; // velocity, points per second
    float radialAccel = 0;
    float tangentialAccel = 0;
    // Radius mode.
    float angle = 0;            // radians
    float degreesPerSecond = 0; // radians per second, despite the name the files use
    float radius = 0;
    float deltaRadius = 0;
};

// Emits and moves particles as a ParticleConfig describes. A new emitter is emitting. Every random
// value is drawn from the generator passed to update, so the same seed gives the same particles.
class ParticleEmitter
{
public:
    explicit ParticleEmitter(ParticleConfig config);

    const ParticleConfig& config() const { return config_; }

    // Emits again from now on (for the configured duration); live particles carry on.
    void start();
    // Emits no more particles; the live ones finish their lives.
    void stop();
    // Removes every live particle and starts again: the effect plays from its beginning.
    void restart();

    // Seconds of emission after a start; -1 for ever. Takes effect on the running emission too.
    void setDuration(float seconds) { duration_ = seconds; }
    float duration() const { return duration_; }

    // Where new particles are born (the emitter's own space by default, at (0, 0)). A node whose
    // particles stay behind when it moves passes its position here and draws them unmoved.
    void setEmitPosition(Vec2 position) { emitPosition_ = position; }
    Vec2 emitPosition() const { return emitPosition_; }
    // How far the emitter is turned in the space its particles live in (radians, counter-clockwise;
    // 0 by default). New particles set off, and gravity pulls, turned by it, as they would in the
    // turned emitter's own space: a system turned upside down inside its parent sprays upwards.
    void setEmitTurn(float radians);
    float emitTurn() const { return turn_; }

    // Advances by dt seconds: emits maxParticles / particleLifespan particles a second while
    // emitting (never more than maxParticles alive), then moves and ages every particle, removing
    // those whose life is over. Negative or non-finite dt counts as 0.
    void update(float dt, Random& rng);

    const std::vector<Particle>& particles() const { return particles_; }
    int activeCount() const { return static_cast<int>(particles_.size()); }
    bool isActive() const { return active_; }                    // emitting
    bool done() const { return !active_ && particles_.empty(); } // nothing more to show
    float emissionRate() const { return emissionRate_; }         // particles per second

private:
    void emit(Random& rng);
    void move(Particle& p, float dt) const;
    Vec2 turned(Vec2 v) const; // v turned by the emitter's turn

    ParticleConfig config_;
    std::vector<Particle> particles_;
    Vec2 emitPosition_;
    float turn_ = 0;
    float turnCos_ = 1, turnSin_ = 0; // of turn_, worked out once a turn rather than once a particle
    Vec2 gravity_;                    // the configured gravity, turned with the emitter
    float duration_ = -1;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
};

} // namespace engine
