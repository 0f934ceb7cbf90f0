#pragma once
// A particle effect as described by the common particle ".plist" property list (pure data).
#include "engine/core/Geometry.h"
#include "engine/media/Image.h"

#include <cstddef>
#include <optional>
#include <string>

namespace engine
{

struct ParticleColor
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

enum class ParticleEmitterType
{
    Gravity = 0, // particles fly off with a speed and angle and feel gravity, radial and tangential pull
    Radius = 1,  // particles circle the source, their radius going from maxRadius to minRadius
};

// Every value the reader understands, under the file's own key names. Angles are in degrees, sizes in
// points, times in seconds, colour channels from 0 to 1. Variances are "value ± variance".
struct ParticleConfig
{
    ParticleEmitterType emitterType = ParticleEmitterType::Gravity;
    int maxParticles = 0; // capped at kMaxParticles
    float duration = -1;  // seconds of emission; -1 emits for ever
    float angle = 0;
    float angleVariance = 0;
    float speed = 0;
    float speedVariance = 0;
    float particleLifespan = 0;
    float particleLifespanVariance = 0;
    Vec2 gravity;                // gravityx, gravityy
    Vec2 sourcePosition;         // sourcePositionx/y: where the effect was placed in its editor
    Vec2 sourcePositionVariance; // sourcePositionVariancex/y: spread of the starting points
    float radialAcceleration = 0;
    float radialAccelVariance = 0;
    float tangentialAcceleration = 0;
    float tangentialAccelVariance = 0;
    float startParticleSize = 0;
    float startParticleSizeVariance = 0;
    float finishParticleSize = 0; // -1: particles keep their start size
    float finishParticleSizeVariance = 0;
    float rotationStart = 0;
    float rotationStartVariance = 0;
    float rotationEnd = 0;
    float rotationEndVariance = 0;
    ParticleColor startColor;
    ParticleColor startColorVariance;
    ParticleColor finishColor;
    ParticleColor finishColorVariance;
    int blendFuncSource = 1;           // GL_ONE
    int blendFuncDestination = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    float maxRadius = 0;
    float maxRadiusVariance = 0;
    float minRadius = 0; // -1: particles keep their start radius
    float minRadiusVariance = 0;
    float rotatePerSecond = 0;
    float rotatePerSecondVariance = 0;

    std::string textureFileName; // as written in the file; resolving it is the caller's business
    // The picture embedded as textureImageData, decoded; empty when there is none or it was unreadable.
    std::optional<ImageRGBA> textureImage;

    static constexpr int kMaxParticles = 10000;
};

// Reads a particle property list. A missing or corrupt file is reported through warnOnce (with the
// file name and the reason) and gives nothing. Keys the reader does not use are warned about once and
// ignored; an unreadable embedded picture is warned about and leaves textureImage empty.
std::optional<ParticleConfig> readParticlePlist(const std::string& path);
std::optional<ParticleConfig> readParticlePlistFromMemory(const char* data, std::size_t size,
                                                          const std::string& nameForMessages);

} // namespace engine
