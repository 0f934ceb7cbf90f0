// Particle systems and skeletal animations as nodes of a running scene.
#include "media_nodes_fixture.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/SkeletonAnimationState.h"
#include "engine/media/SkeletonPose.h"

#include <nlohmann/json.hpp>

using namespace engine;
using nodes_test::MediaNodes;

namespace
{
// The sparkle burst emits for 0.5 s, its particles living about 0.8 s.
constexpr const char* kSparkle = "particles/sparkle.plist";

std::vector<float> particleState(const ParticleSystem& ps)
{
    std::vector<float> out;
    for (const Particle& p : ps.emitter()->particles())
        out.insert(out.end(), {p.origin.x, p.origin.y, p.position.x, p.position.y, p.size, p.color.a});
    return out;
}

// The sparkle at (300, 200) in a fresh engine seeded with `seed`, after `frames` frames.
std::vector<float> sparkleAfter(std::uint32_t seed, int frames)
{
    TestDriver driver(seed);
    Scene* scene = Scene::create();
    ParticleSystem* ps = ParticleSystem::create(kSparkle);
    ps->setPosition(300, 200);
    scene->addChild(ps);
    driver.start(scene);
    driver.tick(frames);
    return particleState(*ps);
}

void expectRect(const Rect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}
} // namespace

TEST_F(MediaNodes, AParticleSystemPlaysTheSameForTheSameSeed)
{
    const auto first = sparkleAfter(7, 20);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(sparkleAfter(7, 20), first);
    EXPECT_NE(sparkleAfter(8, 20), first);
}

TEST_F(MediaNodes, ParticlesAreBornAtTheNodesOriginAndStayWhenItMoves)
{
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    layer->setPosition(100, 0);
    scene->addChild(layer);
    ParticleSystem* ps = ParticleSystem::create(kSparkle);
    ps->setPosition(300, 200);
    layer->addChild(ps);
    driver.start(scene);
    driver.tick(5);
    const std::size_t early = ps->emitter()->particles().size();
    ASSERT_GT(early, 0u);
    ps->setPosition(500, 200);
    driver.tick(5);
    const auto& all = ps->emitter()->particles();
    ASSERT_GT(all.size(), early);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_EQ(all[i].origin.x, i < early ? 300 : 500) << i;
        EXPECT_EQ(all[i].origin.y, 200);
    }
    // They live in the parent's space, which the layer moves.
    EXPECT_EQ(ps->particleToWorldTransform().apply({300, 200}), Vec2(400, 200));
    EXPECT_EQ(ps->anchorPoint(), Vec2(0, 0));
}

// Where each particle of a sparkle is on the screen, from where it was born, after 40 frames: in a
// parent turned by `parentTurn`, the system itself turned by `ownTurn` (degrees).
std::vector<Vec2> sparkleFlights(engine::TestDriver& driver, float parentTurn, float ownTurn)
{
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(400, 300);
    parent->setRotation(parentTurn);
    scene->addChild(parent);
    ParticleSystem* ps = ParticleSystem::create(kSparkle);
    ps->setRotation(ownTurn);
    parent->addChild(ps);
    engine::sharedRandom().reseed(3);
    driver.start(scene);
    driver.tick(40);
    std::vector<Vec2> flights;
    const AffineTransform toWorld = ps->particleToWorldTransform();
    for (const auto& p : ps->emitter()->particles())
        flights.push_back(toWorld.apply(p.origin + p.position) - toWorld.apply(p.origin));
    return flights;
}

TEST_F(MediaNodes, ParticlesOfASystemTurnedBackInsideATurnedParentFlyAsIfNeitherWereTurned)
{
    // A bottle tipped over to pour carries its drops turned back the other way: they fall straight
    // down on the screen, as they would from a bottle standing upright.
    const auto upright = sparkleFlights(driver, 0, 0);
    const auto pouring = sparkleFlights(driver, 100, -100);
    ASSERT_GT(upright.size(), 10u);
    ASSERT_EQ(pouring.size(), upright.size());
    for (std::size_t i = 0; i < upright.size(); ++i)
    {
        EXPECT_NEAR(pouring[i].x, upright[i].x, 0.05f) << i;
        EXPECT_NEAR(pouring[i].y, upright[i].y, 0.05f) << i;
    }
    // Turned in its parent alone, the spray turns with it.
    const auto turned = sparkleFlights(driver, 0, 90);
    ASSERT_EQ(turned.size(), upright.size());
    EXPECT_NEAR(turned[0].x, upright[0].y, 0.05f); // a quarter turn clockwise: up becomes right
    EXPECT_NEAR(turned[0].y, -upright[0].x, 0.05f);
}

TEST_F(MediaNodes, AFinishedBurstRemovesItselfWhenAskedTo)
{
    Scene* scene = Scene::create();
    Ptr<ParticleSystem> kept = ParticleSystem::create(kSparkle);
    kept->setAutoRemoveOnFinish(true);
    ParticleSystem* staying = ParticleSystem::create(kSparkle);
    ParticleSystem* freed = ParticleSystem::create(kSparkle); // nobody else holds this one
    freed->setAutoRemoveOnFinish(true);
    for (Node* n : {static_cast<Node*>(kept.get()), static_cast<Node*>(staying), static_cast<Node*>(freed)})
        scene->addChild(n);
    driver.start(scene);

    driver.advance(0.6);
    EXPECT_FALSE(kept->isActive()); // emission is over; its particles still live
    EXPECT_GT(kept->particleCount(), 0);
    EXPECT_EQ(kept->parent(), scene);
    nlohmann::json out;
    kept->describe(out);
    EXPECT_EQ(out, (nlohmann::json{{"particles", kSparkle}, {"active", false}}));

    driver.advance(3);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_FALSE(kept->isRunning());
    EXPECT_EQ(kept->particleCount(), 0);
    EXPECT_EQ(staying->parent(), scene);
    EXPECT_EQ(scene->childCount(), 1u);

    // Started again, a system that stayed plays once more.
    staying->resetSystem();
    driver.tick(2);
    EXPECT_TRUE(staying->isActive());
    EXPECT_GT(staying->particleCount(), 0);
}

TEST_F(MediaNodes, AMissingEffectNeverEmitsAndTexturesComeFromFileOrFromTheEmbeddedImage)
{
    Scene* scene = Scene::create();
    Ptr<ParticleSystem> missing = ParticleSystem::create("nothing.plist");
    missing->setAutoRemoveOnFinish(true);
    ParticleSystem* embedded = ParticleSystem::create("particles/embedded.plist");
    ParticleSystem* named = ParticleSystem::create(kSparkle);
    scene->addChild(missing.get());
    scene->addChild(embedded);
    scene->addChild(named);
    driver.start(scene);
    EXPECT_EQ(warningsAbout("nothing.plist"), std::vector<std::string>{"nothing.plist: file not found"});
    EXPECT_FALSE(missing->isActive());
    EXPECT_EQ(missing->particleCount(), 0);
    driver.tick();
    EXPECT_EQ(missing->parent(), nullptr); // nothing to show: finished at once

    // The embedded picture is used when the named one is nowhere; it is in the cache under its key.
    ASSERT_NE(embedded->texture(), nullptr);
    EXPECT_EQ(textureCache().get(embedded->textureKey()), embedded->texture());
    ASSERT_TRUE(embedded->texture()->decode().has_value());
    EXPECT_GT(embedded->texture()->size.width, 0);
    EXPECT_EQ(ParticleSystem::create("particles/embedded.plist")->texture(), embedded->texture())
        << "every system of one file draws the one picture, kept once";

    // A named picture found nowhere, with nothing embedded, is reported by the cache.
    writeImage("sparkle.png", 8, 8);
    textureCache().clear();
    ParticleSystem* found = ParticleSystem::create(kSparkle);
    EXPECT_EQ(found->textureKey(), "sparkle.png");
    EXPECT_TRUE(found->texture()->ok);
    EXPECT_EQ(named->textureKey(), "sparkle.png");
    EXPECT_EQ(warningsAbout("sparkle.png"), std::vector<std::string>{"sparkle.png: file not found"});
}

TEST_F(MediaNodes, ASkeletonsBoxIsItsPoseTakenThroughItsTransform)
{
    SkeletonAnimation* germ =
        SkeletonAnimation::createWithJsonFile("skeleton/germ_object_skins.json", "skeleton/germ.atlas");
    ASSERT_NE(germ->pose(), nullptr);
    const SkeletonBounds b = germ->pose()->bounds(germ->atlas());
    ASSERT_FALSE(b.empty);
    EXPECT_EQ(germ->contentSize(), Size(0, 0));
    EXPECT_EQ(germ->anchorPoint(), Vec2(0, 0));

    germ->setPosition(400, 300);
    expectRect(germ->boundingBox(), 400 + b.x, 300 + b.y, b.width, b.height);
    germ->setScale(2);
    expectRect(germ->boundingBox(), 400 + 2 * b.x, 300 + 2 * b.y, 2 * b.width, 2 * b.height);
    germ->setScale(-1, 0.5f); // mirrored: the box flips round the position
    expectRect(germ->boundingBox(), 400 - (b.x + b.width), 300 + b.y / 2, b.width, b.height / 2);
    germ->setScale(1);
    germ->setRotation(90); // clockwise: x becomes -y
    expectRect(germ->boundingBox(), 400 + b.y, 300 - (b.x + b.width), b.height, b.width);
    germ->setScale(0);
    EXPECT_EQ(germ->boundingBox().size, Size(0, 0));

    // The atlas page is looked for next to the atlas; this fixture has no picture.
    ASSERT_NE(germ->pageTexture(0), nullptr);
    EXPECT_FALSE(germ->pageTexture(0)->ok);
    EXPECT_EQ(germ->pageTexture(5), nullptr);
    AutoreleasePool::drain();
}

TEST_F(MediaNodes, ASkeletonPlaysItsTracksWhileInTheScene)
{
    SkeletonAnimation* germ =
        SkeletonAnimation::createWithJsonFile("skeleton/germ_object_skins.json", "skeleton/germ.atlas");
    Scene* scene = Scene::create();
    scene->addChild(germ);
    driver.start(scene);
    const int eye = germ->pose()->data().findSlot("eye");
    const Rect setup = germ->boundingBox();

    EXPECT_FALSE(germ->setAnimation(0, "Dance", true));
    EXPECT_EQ(warningsAbout("Dance").size(), 1u);
    EXPECT_EQ(germ->currentAnimation(), "");

    ASSERT_TRUE(germ->setAnimation(0, "Animation_1", true));
    EXPECT_EQ(germ->currentAnimation(), "Animation_1");
    driver.advance(0.6); // past the eye's shut key at 0.5 s
    EXPECT_EQ(germ->pose()->slotAttachment(eye), "eye_shut");
    driver.advance(1.0); // the body has turned and grown
    EXPECT_NE(germ->boundingBox(), setup);
    nlohmann::json out;
    germ->describe(out);
    EXPECT_EQ(
        out, (nlohmann::json{{"skeleton", "skeleton/germ_object_skins.json"}, {"animation", "Animation_1"}}));

    germ->clearTracks();
    germ->setToSetupPose();
    EXPECT_EQ(germ->currentAnimation(), "");
    EXPECT_EQ(germ->boundingBox(), setup);
    driver.advance(0.5);
    EXPECT_EQ(germ->boundingBox(), setup); // nothing plays
}

TEST_F(MediaNodes, AnUnreadableSkeletonIsAnEmptyBoxAtItsPosition)
{
    SkeletonAnimation* germ = SkeletonAnimation::createWithJsonFile("gone.json", "gone.atlas");
    germ->setPosition(120, 80);
    germ->setScale(3);
    EXPECT_EQ(germ->boundingBox(), Rect(120, 80, 0, 0));
    EXPECT_EQ(warningsAbout("gone.json"), std::vector<std::string>{"gone.json: file not found"});
    EXPECT_EQ(warningsAbout("gone.atlas"), std::vector<std::string>{"gone.atlas: file not found"});
    EXPECT_FALSE(germ->setAnimation(0, "Animation_1", false));
    Scene* scene = Scene::create();
    scene->addChild(germ);
    driver.start(scene);
    driver.tick(3);
    EXPECT_EQ(germ->pose(), nullptr);
    EXPECT_EQ(germ->currentAnimation(), "");
}
