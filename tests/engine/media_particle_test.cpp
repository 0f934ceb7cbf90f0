/*
 * Takes particle effects from property list text to live particles, with no scene or window. The
 * first tests read files and in-memory text into a ParticleConfig and check its values, its
 * defaults and the warnings left behind. The later ones give a config to a ParticleEmitter and
 * step it in frames of a sixtieth of a second with a seeded Random, so a run can be repeated. The
 * warning list is shared by the whole program, so each test that looks at it clears it first.
 */
#include "engine/core/Log.h"
#include "engine/media/ParticleConfig.h"
#include "engine/media/ParticleSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
const std::string kParticles = std::string(MEDIPLUME_TEST_DATA) + "/particles/";
// run() turns seconds into frames with its own 60, so the two have to change together.
constexpr float kFrame = 1.f / 60.f;

bool warned(const std::string& part)
{
    // Any entry since the last clear may match, not just the newest, so a search text has to be
    // specific to its case.
    for (const auto& w : engine::warnings())
        if (w.text.find(part) != std::string::npos) return true;
    return false;
}

std::string plist(const std::string& body)
{
    // The body goes in as it is, so callers write the key and value elements themselves and can
    // leave a value out on purpose.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

std::optional<engine::ParticleConfig> readText(const std::string& text,
                                               const std::string& name = "test.plist")
{
    // The name opens no file; it is what the warnings start with, which lets a test tell its cases
    // apart.
    return engine::readParticlePlistFromMemory(text.data(), text.size(), name);
}

void run(engine::ParticleEmitter& emitter, engine::Random& rng, float seconds)
{
    // The frame count is rounded because a float product can fall just short of a whole number and
    // would lose a frame if cut off. 0.2 s gives 12 frames.
    for (int i = 0, frames = int(std::lround(seconds * 60)); i < frames; ++i)
        emitter.update(kFrame, rng);
}

// A plain effect: no variance, so every particle is the same and counts are exact.
engine::ParticleConfig steadyConfig(int maxParticles, float life)
{
    // The two arguments also set the emission rate, maxParticles divided by life: 30 and 0.5 s
    // give 60 a second. Over a life only the alpha changes, from 1 to 0.
    engine::ParticleConfig c;
    c.maxParticles = maxParticles;
    c.particleLifespan = life;
    c.startParticleSize = 10;
    c.finishParticleSize = 10;
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 1, 1, 0};
    return c;
}

TEST(MediaParticleConfig, FixtureValuesAreRead)
{
    engine::clearWarnings();
    const auto c = engine::readParticlePlist(kParticles + "sparkle.plist");
    ASSERT_TRUE(c);
    struct Value
    {
        const char* key;
        float actual;
        float expected;
    };
    // The labels with a note mark values written in an unusual way: a number inside a string, and
    // the booleans, which count as 1 and 0.
    const Value values[] = {
        {"duration", c->duration, 0.5f},
        {"angle", c->angle, 90},
        {"angleVariance", c->angleVariance, 180},
        {"speed", c->speed, 120},
        {"speedVariance (numeric string)", c->speedVariance, 30},
        {"particleLifespan", c->particleLifespan, 0.8f},
        {"particleLifespanVariance", c->particleLifespanVariance, 0.2f},
        {"gravityy", c->gravity.y, -200},
        {"sourcePositionx", c->sourcePosition.x, 160},
        {"sourcePositiony", c->sourcePosition.y, 240},
        {"sourcePositionVariancex", c->sourcePositionVariance.x, 4},
        {"sourcePositionVariancey", c->sourcePositionVariance.y, 6},
        {"radialAcceleration", c->radialAcceleration, -10},
        {"radialAccelVariance", c->radialAccelVariance, 2},
        {"tangentialAcceleration", c->tangentialAcceleration, 15},
        {"tangentialAccelVariance", c->tangentialAccelVariance, 3},
        {"startParticleSize", c->startParticleSize, 32},
        {"startParticleSizeVariance", c->startParticleSizeVariance, 8},
        {"finishParticleSize", c->finishParticleSize, 4},
        {"finishParticleSizeVariance", c->finishParticleSizeVariance, 1},
        {"rotationStartVariance", c->rotationStartVariance, 45},
        {"rotationEnd", c->rotationEnd, 360},
        {"startColorGreen", c->startColor.g, 0.8f},
        {"startColorBlue", c->startColor.b, 0.25f},
        {"startColorAlpha (<true/>)", c->startColor.a, 1},
        {"startColorVarianceGreen", c->startColorVariance.g, 0.1f},
        {"startColorVarianceAlpha (<false/>)", c->startColorVariance.a, 0},
        {"finishColorRed", c->finishColor.r, 1},
        {"finishColorAlpha", c->finishColor.a, 0},
    };
    // The key is printed because each row fails on the same line.
    for (const auto& v : values)
        EXPECT_FLOAT_EQ(v.actual, v.expected) << v.key;
    EXPECT_EQ(c->emitterType, engine::ParticleEmitterType::Gravity);
    EXPECT_EQ(c->maxParticles, 40);
    EXPECT_EQ(c->blendFuncSource, 770);
    EXPECT_EQ(c->blendFuncDestination, 1);
    EXPECT_EQ(c->textureFileName, "sparkle.png");
    EXPECT_FALSE(c->textureImage);

    EXPECT_TRUE(warned("sparkle.plist: particle key 'yCoordFlipped' is not read"));
    EXPECT_FALSE(warned("configName"));
    // With exactly one warning in the list, configName and the other keys of the file have passed
    // without a word.
    EXPECT_EQ(engine::warnings().size(), 1u);
}

TEST(MediaParticleConfig, EmbeddedGzipImageIsDecoded)
{
    engine::clearWarnings();
    const auto c = engine::readParticlePlist(kParticles + "embedded.plist");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->emitterType, engine::ParticleEmitterType::Radius);
    EXPECT_EQ(c->maxParticles, 12); // written as <real>12</real>
    EXPECT_FLOAT_EQ(c->duration, -1);
    EXPECT_FLOAT_EQ(c->maxRadius, 100);
    EXPECT_FLOAT_EQ(c->minRadius, 20);
    EXPECT_FLOAT_EQ(c->rotatePerSecond, 90);
    EXPECT_EQ(c->textureFileName, "drop.png");
    // The checks below look inside the picture, so the test has to stop here if there is none.
    ASSERT_TRUE(c->textureImage);
    EXPECT_EQ(c->textureImage->width, 4);
    EXPECT_EQ(c->textureImage->height, 3);
    // Pixel (3, 2) of the embedded picture is (180, 200, 200) at alpha 100.
    const std::size_t i = (2 * 4 + 3) * 4;
    // Four bytes a pixel with no gap between rows: row 2, column 3 of a picture 4 wide starts at
    // byte 44 of 48. The offsets 0, 1 and 3 are red, green and alpha.
    EXPECT_EQ(c->textureImage->pixels[i], 180);
    EXPECT_EQ(c->textureImage->pixels[i + 1], 200);
    EXPECT_EQ(c->textureImage->pixels[i + 3], 100);
    EXPECT_TRUE(engine::warnings().empty());
}

TEST(MediaParticleConfig, UnreadableFilesGiveNothingAndSayWhy)
{
    engine::clearWarnings();
    EXPECT_FALSE(engine::readParticlePlist(kParticles + "missing.plist"));
    EXPECT_TRUE(warned("missing.plist: file not found"));
    EXPECT_FALSE(engine::readParticlePlist(kParticles + "broken.plist"));
    EXPECT_TRUE(warned("broken.plist: not a property list"));

    // The list is not cleared between these cases. Each reason starts with its own file name, so a
    // warning from one case cannot stand in for another.
    const struct
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty.plist", "", "empty.plist: empty particle file"},
        {"json.plist", "{\"maxParticles\": 3}", "json.plist: not a property list"},
        {"nodict.plist", "<plist version=\"1.0\"><array/></plist>", "nodict.plist: not a property list"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(readText(c.text, c.name)) << c.name;
        EXPECT_TRUE(warned(c.reason)) << c.reason;
    }
}

TEST(MediaParticleConfig, BadValuesAreWarnedAndKeepTheirDefaults)
{
    engine::clearWarnings();
    // The duration key is followed by another key instead of a value. The reader has to report it
    // and still take textureFileName as a key of its own, or the last warning below would be
    // missing.
    const auto c = readText(plist("<key>speed</key><string>fast</string>"
                                  "<key>angle</key><real>nan</real>"
                                  "<key>maxParticles</key><integer>99999999</integer>"
                                  "<key>emitterType</key><integer>7</integer>"
                                  "<key>duration</key>"
                                  "<key>textureFileName</key><real>3</real>"),
                            "values.plist");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->speed, 0);
    EXPECT_FLOAT_EQ(c->angle, 0);
    EXPECT_FLOAT_EQ(c->duration, -1);
    // Too large a count is the one value here that does not fall back to its default; it is cut to
    // the limit.
    EXPECT_EQ(c->maxParticles, engine::ParticleConfig::kMaxParticles);
    EXPECT_EQ(c->emitterType, engine::ParticleEmitterType::Gravity);
    EXPECT_TRUE(c->textureFileName.empty());
    EXPECT_TRUE(warned("values.plist: particle key 'speed' has no usable value"));
    EXPECT_TRUE(warned("values.plist: particle key 'angle' has no usable value"));
    EXPECT_TRUE(warned("values.plist: maxParticles 99999999 is capped at 10000"));
    EXPECT_TRUE(warned("values.plist: emitterType 7 is not read"));
    EXPECT_TRUE(warned("values.plist: particle key 'duration' has no value"));
    EXPECT_TRUE(warned("values.plist: particle key 'textureFileName' has no usable value"));
}

// Each case gets one stage further than the one before: refused as base64, refused as gzip, cut
// off while unpacking, and unpacked but refused as a picture. At every stage the config itself
// must survive.
TEST(MediaParticleConfig, BrokenEmbeddedImageKeepsTheRestOfTheEffect)
{
    // H4sI... is the gzip header; the second case stops in the middle of the stream.
    const struct
    {
        const char* data;
        const char* reason;
    } cases[] = {
        {"not*base64!", "embedded image data is not base64"},
        {"aGVsbG8gd29ybGQ=", "embedded image data is not gzip data"},
        {"H4sIAAAAAAAC/+sM8HPn5ZLiYmBg4PX0cAkC0ixAzMzBBiS3", "embedded image data is truncated"},
        // gzip of the text "hello": decompresses, but is no picture.
        {"H4sIAAAAAAAAA8tIzcnJBwCGphA2BQAAAA==", "embedded image: not a PNG file"},
    };
    for (const auto& k : cases)
    {
        // All cases use the same file name, so the list is emptied each time to tie the warning to
        // this case.
        engine::clearWarnings();
        const auto c = readText(plist(std::string("<key>maxParticles</key><integer>3</integer>"
                                                  "<key>textureImageData</key><string>") +
                                      k.data + "</string>"),
                                "image.plist");
        ASSERT_TRUE(c) << k.data;
        EXPECT_EQ(c->maxParticles, 3);
        EXPECT_FALSE(c->textureImage) << k.data;
        EXPECT_TRUE(warned(std::string("image.plist: ") + k.reason)) << k.reason;
    }
}

TEST(MediaParticleEmitter, SameSeedGivesTheSameParticles)
{
    const auto config = engine::readParticlePlist(kParticles + "sparkle.plist");
    ASSERT_TRUE(config);
    // Emitter and generator are built anew for each call, so the seed is all that differs between
    // runs. The lambda returns the particles by value, which lets them outlive the emitter.
    const auto simulate = [&](std::uint32_t seed)
    {
        engine::ParticleEmitter emitter(*config);
        engine::Random rng(seed);
        run(emitter, rng, 0.4f);
        return emitter.particles();
    };
    const auto a = simulate(7);
    const auto b = simulate(7);
    const auto other = simulate(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // Exact equality is meant, without a tolerance: the same seed has to repeat the same
        // arithmetic.
        EXPECT_EQ(a[i].position.x, b[i].position.x);
        EXPECT_EQ(a[i].position.y, b[i].position.y);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].color.g, b[i].color.g);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
        EXPECT_EQ(a[i].timeToLive, b[i].timeToLive);
        // Another seed may give a different number of particles, hence the bound check before
        // comparing.
        if (i < other.size() && other[i].position.x != a[i].position.x) differs = true;
    }
    EXPECT_TRUE(differs) << "another seed should give other particles";
}

TEST(MediaParticleEmitter, EmitsMaxOverLifePerSecondUpToMax)
{
    engine::ParticleEmitter emitter(steadyConfig(10, 1.f)); // 10 a second, each living 1 s
    engine::Random rng(1);
    EXPECT_TRUE(emitter.isActive());
    EXPECT_FLOAT_EQ(emitter.emissionRate(), 10);
    run(emitter, rng, 0.5f);
    // Ten a second for half a second is 5; the tolerance covers a birth that falls just before or
    // after the last frame.
    EXPECT_NEAR(emitter.activeCount(), 5, 1);
    int most = 0;
    // 120 frames are 2 s, twice a particle's life, so the pool fills and then has deaths and
    // refills while the peak is recorded.
    for (int frame = 0; frame < 120; ++frame)
    {
        emitter.update(kFrame, rng);
        most = std::max(most, emitter.activeCount());
    }
    EXPECT_EQ(most, 10);                 // the pool fills, and never beyond maxParticles
    EXPECT_GE(emitter.activeCount(), 9); // a slot freed by a death refills in the next frame
    EXPECT_TRUE(emitter.isActive());
    EXPECT_FALSE(emitter.done());

    emitter.stop();
    EXPECT_FALSE(emitter.isActive());
    run(emitter, rng, 0.5f);
    EXPECT_GT(emitter.activeCount(), 0); // live particles finish their lives
    EXPECT_LT(emitter.activeCount(), 10);
    // Together with the half second above this is 1.1 s since the stop, longer than the 1 s life
    // of the youngest particle.
    run(emitter, rng, 0.6f);
    EXPECT_EQ(emitter.activeCount(), 0);
    EXPECT_TRUE(emitter.done());
}

TEST(MediaParticleEmitter, DurationEndsEmission)
{
    auto config = steadyConfig(30, 0.5f);
    config.duration = 0.25f;
    engine::ParticleEmitter burst(config);
    engine::Random rng(3);
    run(burst, rng, 0.2f);
    EXPECT_TRUE(burst.isActive());
    // This brings the total to 0.3 s, past the duration of 0.25 s. The 0.6 s that follow outlast
    // the last 0.5 s life, which done() waits for.
    run(burst, rng, 0.1f);
    EXPECT_FALSE(burst.isActive());
    run(burst, rng, 0.6f);
    EXPECT_TRUE(burst.done());

    // setDuration(-1) emits for ever; restart begins a fresh burst with no old particles.
    burst.setDuration(-1);
    burst.restart();
    EXPECT_EQ(burst.activeCount(), 0);
    run(burst, rng, 10.f);
    EXPECT_TRUE(burst.isActive());
    // One below the maximum is allowed, since a slot may have just been freed and not yet
    // refilled.
    EXPECT_GE(burst.activeCount(), 29);
    burst.restart();
    EXPECT_EQ(burst.activeCount(), 0);
    burst.update(kFrame, rng);
    // 30 particles over 0.5 s make 60 a second, so one is already due in the first frame.
    EXPECT_GT(burst.activeCount(), 0);
}

TEST(MediaParticleEmitter, StartAgainKeepsLiveParticles)
{
    auto config = steadyConfig(20, 1.f);
    engine::ParticleEmitter emitter(config);
    engine::Random rng(5);
    run(emitter, rng, 0.5f);
    emitter.stop();
    // The count is taken after the stop and must be the same after start(), which, unlike
    // restart(), keeps what is alive.
    const int alive = emitter.activeCount();
    emitter.start();
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(emitter.activeCount(), alive);
}

TEST(MediaParticleEmitter, GravityModeMovesAlongSpeedAngleAndGravity)
{
    // 600 particles over 10 s are 60 a second. The long life also means that none dies during the
    // 1 s run.
    auto config = steadyConfig(600, 10.f); // one particle a frame
    config.speed = 100;
    config.angle = 0; // to the right
    config.gravity = {0, -50};
    engine::ParticleEmitter emitter(config);
    engine::Random rng(9);
    run(emitter, rng, 1.f);
    ASSERT_GE(emitter.activeCount(), 50);
    const auto& p = emitter.particles()[0]; // the oldest: nothing has died yet
    // Without variance each life is exactly 10 s, so the time left gives the age.
    const float age = 10.f - p.timeToLive;
    EXPECT_NEAR(age, 1.f, 0.05f);
    // x = 100 t, y = -25 t² (stepwise integration, so loosely).
    EXPECT_NEAR(p.position.x, 100 * age, 2);
    // Half of the gravity of -50 times the age squared: about 25 below the start after one second.
    EXPECT_NEAR(p.position.y, -25 * age * age, 1.5);
    EXPECT_FLOAT_EQ(p.size, 10);
    EXPECT_NEAR(p.color.a, 1 - age / 10, 0.01f); // fading from 1 to 0 over 10 s
}

TEST(MediaParticleEmitter, ATurnedEmitterSpraysAndFallsTurned)
{
    // Sprays down and falls down in its own space; turned a quarter counter-clockwise, both point right.
    auto config = steadyConfig(600, 10.f);
    config.speed = 100;
    config.angle = 270;
    config.gravity = {0, -50};
    engine::ParticleEmitter emitter(config);
    emitter.setEmitTurn(static_cast<float>(M_PI / 2));
    engine::Random rng(9);
    run(emitter, rng, 1.f);
    const auto& p = emitter.particles()[0];
    const float age = 10.f - p.timeToLive;
    // Down turned by a quarter is right, so the speed gives 100 t and gravity adds 25 t², about
    // 125 after one second.
    EXPECT_NEAR(p.position.x, 100 * age + 25 * age * age, 2.5);
    // If gravity were left unturned, the particle would be about 25 lower here.
    EXPECT_NEAR(p.position.y, 0, 0.5);
}

TEST(MediaParticleEmitter, RadiusModeCirclesFromMaxToMinRadius)
{
    const auto config = engine::readParticlePlist(kParticles + "embedded.plist");
    ASSERT_TRUE(config);
    engine::ParticleEmitter emitter(*config); // 12 particles over 2 s lives, radius 100 → 20 at 90°/s
    engine::Random rng(11);
    emitter.update(kFrame, rng);
    emitter.stop();
    ASSERT_EQ(emitter.activeCount(), 0); // 6 a second: none due in the first frame
    emitter.start();
    // At 6 a second a birth is due every 10 frames, and this runs 12.
    run(emitter, rng, 0.2f);
    ASSERT_GE(emitter.activeCount(), 1);
    emitter.stop();
    const auto first = emitter.particles()[0];
    const float age = 2.f - first.timeToLive;
    // The first particle was born somewhere inside the last run, so its age is taken off to bring
    // it to one second at the checks.
    run(emitter, rng, 1.f - age);
    const auto& p = emitter.particles()[0];
    // One second into a two-second life: radius halfway (60), a quarter turn from angle 0.
    EXPECT_NEAR(p.radius, 60, 1);
    EXPECT_NEAR(std::hypot(p.position.x, p.position.y), 60, 1);
    // The sign fixes the direction: after a quarter turn the particle is straight below the
    // centre, not above it.
    EXPECT_NEAR(p.position.y, -60, 2);
    EXPECT_FLOAT_EQ(p.size, 10); // finish size -1 keeps the start size
}

TEST(MediaParticleEmitter, EmptyOrOddConfigsDoNothingHarmful)
{
    engine::Random rng(1);
    // A default config has no particles to emit, so nothing is ever born and the emitter is done
    // as soon as it is stopped.
    engine::ParticleEmitter none(engine::ParticleConfig{});
    run(none, rng, 1.f);
    EXPECT_EQ(none.activeCount(), 0);
    none.stop();
    EXPECT_TRUE(none.done());

    // A life of zero would make maxParticles divided by life a division by zero; the run has to
    // end with nothing alive.
    auto instant = steadyConfig(5, 0.f); // particles that live no time at all
    engine::ParticleEmitter flash(instant);
    run(flash, rng, 1.f);
    EXPECT_EQ(flash.activeCount(), 0);
    // A step backwards in time and one that is not a number must leave the emitter empty as well.
    flash.update(-1.f, rng);
    flash.update(std::nanf(""), rng);
    EXPECT_EQ(flash.activeCount(), 0);

    // The reader's cap does not apply to a config filled in by code, so the emitter has to keep
    // the limit of 10000 itself.
    auto huge = steadyConfig(1000000, 1.f); // built in code beyond the cap
    engine::ParticleEmitter capped(huge);
    capped.update(100.f, rng);
    EXPECT_EQ(capped.activeCount(), 0); // each lived 1 s of a 100 s step
    capped.update(kFrame, rng);
    EXPECT_LE(capped.activeCount(), engine::ParticleConfig::kMaxParticles);
}
} // namespace
