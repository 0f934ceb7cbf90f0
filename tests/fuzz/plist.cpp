// Particle property lists from arbitrary bytes: the reader must never crash, hang or read out of bounds.
#include "engine/core/Log.h"
#include "engine/media/ParticleConfig.h"
#include "engine/media/ParticleSim.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    const auto config =
        engine::readParticlePlistFromMemory(reinterpret_cast<const char*>(data), size, "fuzz.plist");
    if (config)
    {
        // Whatever the file says, a few frames of simulation stay sane.
        engine::ParticleEmitter emitter(*config);
        engine::Random rng(1);
        for (int i = 0; i < 8; ++i)
            emitter.update(1.f / 60, rng);
    }
    engine::clearWarnings(); // the warning list would otherwise grow with every input
    return 0;
}
