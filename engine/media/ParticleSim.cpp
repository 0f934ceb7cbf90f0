/*
 * Steps one emitter's pool of particles through time with a random generator the caller supplies.
 * The constructor turns the configured count and lifespan into a steady birth rate; update spends
 * the elapsed time on births through emit, then ages the pool and passes survivors to move. All
 * random choices are made in emit, which stores rates of change in the particle, so move is plain
 * arithmetic. Emit position and turn are read at birth and should be set before update; the turn
 * also redirects gravity for particles already alive.
 */
#include "engine/media/ParticleSim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{
namespace
{
float radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.f;
}

float clamp01(float v)
{
    return std::clamp(v, 0.f, 1.f);
}

// value ± variance, one draw.
float vary(float value, float variance, Random& rng)
{
    return value + variance * rng.minusOneToOne();
}

ParticleColor varyColor(const ParticleColor& c, const ParticleColor& v, Random& rng)
{
    ParticleColor out;
    out.r = clamp01(vary(c.r, v.r, rng));
    out.g = clamp01(vary(c.g, v.g, rng));
    out.b = clamp01(vary(c.b, v.b, rng));
    out.a = clamp01(vary(c.a, v.a, rng));
    return out;
}
} // namespace

ParticleEmitter::ParticleEmitter(ParticleConfig config) : config_(std::move(config))
{
    config_.maxParticles = std::clamp(config_.maxParticles, 0, ParticleConfig::kMaxParticles);
    // Copied so that setDuration and setEmitTurn can change the working values while config_ keeps
    // the configured ones.
    duration_ = config_.duration;
    gravity_ = config_.gravity;
    // A life of 0 would make the rate infinite; a thousandth of a second fills the pool at once.
    const float life = std::max(config_.particleLifespan, 0.001f);
    emissionRate_ = config_.maxParticles > 0 ? static_cast<float>(config_.maxParticles) / life : 0.f;
    // Only a starting capacity: larger pools grow as particles are born.
    particles_.reserve(static_cast<std::size_t>(std::min(config_.maxParticles, 1000)));
}

void ParticleEmitter::start()
{
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleEmitter::stop()
{
    active_ = false;
    emitCounter_ = 0;
}

void ParticleEmitter::restart()
{
    particles_.clear();
    start();
}

void ParticleEmitter::update(float dt, Random& rng)
{
    // The negated test also catches NaN, which fails every comparison.
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;

    if (active_ && emissionRate_ > 0)
    {
        // With 100 particles and a lifespan of 2 s the rate is 50 a second and the interval 0.02
        // s. A step of 0.05 s then makes 2 particles due and leaves 0.01 s in the counter for the
        // next update.
        const float interval = 1.f / emissionRate_;
        // Counted before this step's deaths, so places freed below are filled in the next update
        // at the earliest.
        const int room = config_.maxParticles - activeCount();
        if (room > 0) emitCounter_ += dt;
        // Whole particles due by now, as double so a long pause cannot overflow the count.
        const double due = std::floor(static_cast<double>(emitCounter_) / interval);
        const int count = static_cast<int>(std::clamp(due, 0.0, static_cast<double>(std::max(room, 0))));
        for (int i = 0; i < count; ++i)
            emit(rng);
        emitCounter_ -= interval * static_cast<float>(count);
        // When the pool is full the debt is not kept: a burst after a pause would look wrong.
        if (activeCount() >= config_.maxParticles) emitCounter_ = std::min(emitCounter_, interval);

        elapsed_ += dt;
        // Tested after the births, so the step that crosses the end still emits. A negative
        // duration never ends.
        if (duration_ >= 0 && duration_ < elapsed_) stop();
    }

    for (std::size_t i = 0; i < particles_.size();)
    {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0)
        {
            move(p, dt);
            ++i;
        }
        else
        {
            // Order among particles does not matter for drawing additive sparkles; removal is O(1).
            p = particles_.back();
            // The index stays put, because the particle just moved into this slot has not been
            // aged yet.
            particles_.pop_back();
        }
    }
}

void ParticleEmitter::setEmitTurn(float radians)
{
    turn_ = radians;
    turnCos_ = std::cos(radians);
    turnSin_ = std::sin(radians);
    // Turned from the configured vector, not the current one, so repeated calls do not add up. A
    // quarter turn takes (0, -100) to (100, 0).
    gravity_ = turned(config_.gravity);
}

Vec2 ParticleEmitter::turned(Vec2 v) const
{
    return {v.x * turnCos_ - v.y * turnSin_, v.x * turnSin_ + v.y * turnCos_};
}

void ParticleEmitter::emit(Random& rng)
{
    const ParticleConfig& c = config_;
    Particle p;
    // A life drawn as 0 is removed in the same update; perSecond guards its division for that
    // case.
    p.timeToLive = std::max(0.f, vary(c.particleLifespan, c.particleLifespanVariance, rng));
    p.origin = emitPosition_;
    const Vec2 spread{c.sourcePositionVariance.x * rng.minusOneToOne(),
                      c.sourcePositionVariance.y * rng.minusOneToOne()};
    p.position = turned(spread);

    const float life = p.timeToLive;
    const auto perSecond = [life](float from, float to) { return life > 0 ? (to - from) / life : 0.f; };

    p.color = varyColor(c.startColor, c.startColorVariance, rng);
    const ParticleColor finish = varyColor(c.finishColor, c.finishColorVariance, rng);
    p.deltaColor = {perSecond(p.color.r, finish.r), perSecond(p.color.g, finish.g),
                    perSecond(p.color.b, finish.b), perSecond(p.color.a, finish.a)};

    p.size = std::max(0.f, vary(c.startParticleSize, c.startParticleSizeVariance, rng));
    const float finishSize = std::max(0.f, vary(c.finishParticleSize, c.finishParticleSizeVariance, rng));
    // The finish size is drawn even when -1 makes it unused, so the number of random draws stays
    // the same.
    p.deltaSize = c.finishParticleSize == -1 ? 0.f : perSecond(p.size, finishSize);

    p.rotation = vary(c.rotationStart, c.rotationStartVariance, rng);
    p.deltaRotation = perSecond(p.rotation, vary(c.rotationEnd, c.rotationEndVariance, rng));

    if (c.emitterType == ParticleEmitterType::Gravity)
    {
        const float speed = vary(c.speed, c.speedVariance, rng);
        const float angle = radians(vary(c.angle, c.angleVariance, rng)) + turn_;
        p.direction = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = vary(c.radialAcceleration, c.radialAccelVariance, rng);
        p.tangentialAccel = vary(c.tangentialAcceleration, c.tangentialAccelVariance, rng);
    }
    else
    {
        const float startRadius = vary(c.maxRadius, c.maxRadiusVariance, rng);
        const float endRadius = vary(c.minRadius, c.minRadiusVariance, rng);
        p.radius = startRadius;
        p.deltaRadius = c.minRadius == -1 ? 0.f : perSecond(startRadius, endRadius);
        p.angle = radians(vary(c.angle, c.angleVariance, rng)) + turn_;
        p.degreesPerSecond = radians(vary(c.rotatePerSecond, c.rotatePerSecondVariance, rng));
    }
    particles_.push_back(p);
}

void ParticleEmitter::move(Particle& p, float dt) const
{
    if (config_.emitterType == ParticleEmitterType::Gravity)
    {
        // Radial pull points away from where the particle was born; tangential is it turned 90°.
        Vec2 radial;
        // At the birth point there is no outward direction, so radial stays zero and only gravity
        // acts; dividing by the zero length would give NaN.
        const float length = std::hypot(p.position.x, p.position.y);
        if (length > 0) radial = {p.position.x / length, p.position.y / length};
        // Needs the unit vector, so it must come before radial is scaled on the next line.
        const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
        radial = {radial.x * p.radialAccel, radial.y * p.radialAccel};
        // Velocity changes first, and the position then moves with the new velocity.
        p.direction.x += (radial.x + tangential.x + gravity_.x) * dt;
        p.direction.y += (radial.y + tangential.y + gravity_.y) * dt;
        p.position.x += p.direction.x * dt;
        p.position.y += p.direction.y * dt;
    }
    else
    {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Rebuilt from angle and radius at each step, replacing the offset given at birth. Angle 0
        // with radius 50 lies at (-50, 0).
        p.position.x = -std::cos(p.angle) * p.radius;
        p.position.y = -std::sin(p.angle) * p.radius;
    }
    // No clamp is needed for range: both ends were clamped at birth, and a particle is moved only
    // while it has life left.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

} // namespace engine
