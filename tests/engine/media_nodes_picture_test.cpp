// Sprites, the texture cache, progress bars, clipping stencils and saved pictures.
#include "media_nodes_fixture.h"

#include "engine/actions/Actions.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/Sprite.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

using namespace engine;
using nodes_test::MediaNodes;

TEST_F(MediaNodes, ASpriteTakesItsSizeFromThePngHeaderAndFollowsItsImage)
{
    // Both sides differ between the two pictures, so a stale size or swapped width and height
    // fails the checks.
    writeImage("wide.png", 30, 20);
    writeImage("tall.png", 7, 9);
    Sprite* sprite = Sprite::create("wide.png");
    EXPECT_EQ(sprite->contentSize(), Size(30, 20));
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));

    sprite->setTexture("tall.png");
    EXPECT_EQ(sprite->contentSize(), Size(7, 9));
    EXPECT_EQ(sprite->imageFile(), "tall.png");

    // A frame animation changes the picture, and with it the size.
    Scene* scene = Scene::create();
    scene->addChild(sprite);
    driver.start(scene);
    sprite->run(animate({"wide.png", "tall.png", "wide.png"}, 0.1));
    // The first picture is put up as soon as the action starts: the sprite held tall.png until
    // now, so the wide size can only come from the animation.
    driver.tick(1);
    EXPECT_EQ(sprite->contentSize(), Size(30, 20));
    // Each picture lasts 0.1 s. The tick and this 0.15 s together land between 0.1 and 0.2 s, in
    // the second picture.
    driver.advance(0.15);
    EXPECT_EQ(sprite->contentSize(), Size(7, 9));
    // This runs past the end at 0.3 s. The last picture stays up; going back to the one held
    // before the run would give 7 × 9.
    driver.advance(0.3);
    EXPECT_EQ(sprite->contentSize(), Size(30, 20));

    sprite->setTexture("");
    EXPECT_EQ(sprite->contentSize(), Size(0, 0));
    EXPECT_EQ(sprite->texture(), nullptr);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(MediaNodes, MissingOrBrokenImagesComeUpEmptyWithOneWarningEach)
{
    writeFile("text.png", "this is not a picture");
    // The explicit length keeps the two zero bytes, at which a plain C string would end. The file
    // is the 8-byte PNG signature and half of the first chunk's 4-byte length.
    writeFile("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    struct Case
    {
        const char* file;
        const char* warning;
    };
    const Case cases[] = {
        {"nowhere.png", "nowhere.png: file not found"},
        {"text.png", "text.png: not a PNG file"},
        {"cut.png", "cut.png: truncated"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Sprite* first = Sprite::create(c.file);
        // The second sprite asks for the same bad file again and must add no second warning.
        // Comparing whole vectors below checks the count as well as the wording.
        Sprite* second = Sprite::create(c.file);
        EXPECT_EQ(first->contentSize(), Size(0, 0));
        EXPECT_EQ(second->contentSize(), Size(0, 0));
        // A file that fails to load still gives a texture object, so code has to look at ok; a
        // null check does not catch it.
        ASSERT_NE(first->texture(), nullptr);
        EXPECT_FALSE(first->texture()->ok);
        EXPECT_FALSE(first->texture()->decode().has_value());
        EXPECT_EQ(warningsAbout(c.file), std::vector<std::string>{c.warning});
    }
    AutoreleasePool::drain();
}

TEST_F(MediaNodes, PixelsAreDecodedOnlyWhenAskedAndABrokenBodyIsReportedOnce)
{
    writeImage("good.png", 4, 3, 77);
    writeImage("body.png", 64, 64);
    // Keep the header (signature and IHDR: 33 bytes) so the size reads, and the end chunk so the
    // file is whole, and spoil the image data between them.
    {
        // Opening for both reading and writing keeps the existing bytes, where writing alone would
        // empty the file. The block closes the stream, so the change is on disk before the cache
        // reads it.
        std::fstream f(dir / "body.png", std::ios::in | std::ios::out | std::ios::binary);
        // 41 is the 33 header bytes plus 8 for the next chunk's length and type. Those stay
        // readable, and the 17 bytes written land in the chunk's contents.
        f.seekp(41);
        f.write("spoilt image data", 17);
    }

    const Texture* good = textureCache().get("good.png");
    ASSERT_TRUE(good->ok);
    EXPECT_EQ(good->decodeCount(), 0) << "knowing the size decodes nothing";
    const auto pixels = good->decode();
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->width, 4);
    EXPECT_EQ(pixels->height, 3);
    // writeImage fills all four channels with the shade, alpha included, so the very first byte is
    // already 77.
    EXPECT_EQ(pixels->pixels.front(), 77);
    EXPECT_EQ(good->decodeCount(), 1);

    const Texture* body = textureCache().get("body.png");
    EXPECT_EQ(body->size.width, 64); // the header is fine: logic sees the right size
    EXPECT_FALSE(body->decode().has_value());
    // The second failing call is there for the count below: a repeated decode must not warn again.
    EXPECT_FALSE(body->decode().has_value());
    EXPECT_EQ(warningsAbout("body.png").size(), 1u);

    // Pictures made in memory are found under their key.
    ImageRGBA made{2, 2, std::vector<std::uint8_t>(16, 9)};
    textureCache().add("made-in-memory", made);
    const Texture* t = textureCache().get("made-in-memory");
    EXPECT_TRUE(t->ok);
    // The test writes no file of this name, so the pixels can only be the 2 × 2 × 4 = 16 bytes
    // handed to add.
    const auto kept = t->decode();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->pixels, made.pixels);
}

TEST_F(MediaNodes, ASpriteKeepsItsPictureWhenTheCacheIsCleared)
{
    writeImage("keep.png", 5, 6);
    Sprite* sprite = Sprite::create("keep.png");
    // The sprite must hold the texture itself, not just look it up by name. The file is still in
    // the scratch folder, so this covers a cleared cache, not a deleted picture.
    textureCache().clear();
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->size.width, 5);
    const auto pixels = sprite->texture()->decode();
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->height, 6);
    AutoreleasePool::drain();
}

TEST_F(MediaNodes, AProgressBarClampsItsPercentageAndShowsThePartItGrew)
{
    writeImage("bar.png", 200, 20);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
    EXPECT_EQ(bar->contentSize(), Size(200, 20));
    EXPECT_EQ(bar->anchorPoint(), Vec2(0.5f, 0.5f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so plain range checks can let it through; it has to come
    // out as 0. The first entry names std::pair so that the type of the whole list can be deduced.
    for (auto [asked, kept] : {std::pair{42.f, 42.f}, {-5.f, 0.f}, {150.f, 100.f}, {nan, 0.f}})
    {
        bar->setPercentage(asked);
        EXPECT_EQ(bar->percentage(), kept) << asked;
    }

    struct Case
    {
        const char* what;
        Vec2 rate, midpoint;
        float percent;
        Rect visible;
    };
    // The expected boxes are fractions of the picture. Along an axis with rate 1 the extent is
    // percent / 100, with rate 0 it is the full 1, and the start is midpoint × (1 − extent). From
    // the right edge at 30 that is 1 × (1 − 0.3) = 0.7.
    const Case cases[] = {
        {"from the left edge", {1, 0}, {0, 0.5f}, 30, {0, 0, 0.3f, 1}},
        {"from the bottom edge", {0, 1}, {0.5f, 0}, 30, {0, 0, 1, 0.3f}},
        {"from the centre both ways", {1, 0}, {0.5f, 0.5f}, 50, {0.25f, 0, 0.5f, 1}},
        {"from the right edge", {1, 0}, {1, 0}, 30, {0.7f, 0, 0.3f, 1}},
        {"full", {1, 0}, {0, 0}, 100, {0, 0, 1, 1}},
        {"empty", {1, 0}, {0, 0}, 0, {0, 0, 0, 1}},
        {"both axes from the corner", {1, 1}, {0, 0}, 50, {0, 0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One bar serves all the cases, so each sets all three values and nothing carries over
        // from the case before.
        bar->setBarChangeRate(c.rate);
        bar->setMidpoint(c.midpoint);
        bar->setPercentage(c.percent);
        const Rect v = bar->visibleFraction();
        EXPECT_NEAR(v.minX(), c.visible.minX(), 1e-6);
        EXPECT_NEAR(v.minY(), c.visible.minY(), 1e-6);
        EXPECT_NEAR(v.size.width, c.visible.size.width, 1e-6);
        EXPECT_NEAR(v.size.height, c.visible.size.height, 1e-6);
    }

    // A progress action past 100 lands on the clamp.
    Scene* scene = Scene::create();
    scene->addChild(bar);
    driver.start(scene);
    bar->setPercentage(0);
    bar->run(progressFromTo(0.5, 50, 120));
    driver.advance(0.6);
    EXPECT_EQ(bar->percentage(), 100);
}

TEST_F(MediaNodes, AFreeStencilLivesAndDiesWithItsClippingNode)
{
    Node* stencil = Node::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_EQ(clip->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(clip->contentSize(), Size(0, 0));
    // The move is started before the stencil is in a running scene, so it has to wait until the
    // clipping node enters.
    stencil->run(moveBy(1, {100, 0}));

    Scene* scene = Scene::create();
    scene->addChild(clip);
    driver.start(scene);
    EXPECT_TRUE(stencil->isRunning());
    driver.advance(0.5);
    // Half of a 100-unit move is about 50; the bound of 40 leaves room for frame steps.
    EXPECT_GT(stencil->position().x, 40); // its action counts while the clipping node is entered

    // A stencil that is a child elsewhere follows its own parent, not the clipping node.
    Node* layerStencil = Node::create();
    Node* elsewhere = Node::create();
    elsewhere->addChild(layerStencil);
    clip->setStencil(layerStencil);
    // Replacing a free stencil makes it leave the scene and drops its actions. The new one has a
    // parent outside the scene, so it does not run either.
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(stencil->numberOfRunningActions(), 0);
    EXPECT_FALSE(layerStencil->isRunning());

    clip->setStencil(stencil);
    // The swap dropped the earlier move, so a new one is needed for the removal below to have an
    // action to clear.
    stencil->run(moveBy(1, {100, 0}));
    EXPECT_TRUE(stencil->isRunning());
    clip->removeFromParent(true);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(stencil->numberOfRunningActions(), 0);
}

TEST_F(MediaNodes, WithoutARendererAPictureIsATransparentPngOfTheSize)
{
    Scene* scene = Scene::create();
    driver.start(scene);
    const std::string path = saveNodePicture(scene, 64, 48, "shot.png");
    EXPECT_EQ(path, (dir / "shot.png").string());
    const auto image = decodePng(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
    // Alpha is among the bytes checked, so all zeros means fully transparent, not black.
    EXPECT_TRUE(
        std::all_of(image->pixels.begin(), image->pixels.end(), [](std::uint8_t b) { return b == 0; }));
    saveNodePicture(scene, 64, 48, "shot.png");
    EXPECT_EQ(warningsAbout("no renderer").size(), 1u);
    EXPECT_EQ(saveNodePicture(scene, 0, 48, "none.png"), "");

    // An installed renderer draws into the writable folder; its failure is no path.
    std::vector<std::string> asked;
    bool succeed = true;
    // The renderer captures succeed by reference, so changing the flag later changes its answer
    // without installing it again.
    setPictureRenderer(
        [&](Node* root, int w, int h, const std::string& where)
        {
            asked.push_back(std::to_string(w) + "x" + std::to_string(h) + " " + where +
                            (root == scene ? " scene" : ""));
            return succeed;
        });
    EXPECT_EQ(saveNodePicture(scene, 10, 20, "drawn.png"), (dir / "drawn.png").string());
    succeed = false;
    EXPECT_EQ(saveNodePicture(scene, 10, 20, "failed.png"), "");
    // The renderer is set globally and refers to this test's locals, so it must be taken out
    // before they go out of scope.
    setPictureRenderer({});
    // Both calls are logged, so the failing one did reach the renderer, and each got the full path
    // in the writable folder, not the bare name.
    EXPECT_EQ(asked, (std::vector<std::string>{"10x20 " + (dir / "drawn.png").string() + " scene",
                                               "10x20 " + (dir / "failed.png").string() + " scene"}));
}

TEST_F(MediaNodes, EachKindDescribesItsOwnDumpFields)
{
    writeImage("pic.png", 3, 3);
    nlohmann::json sprite, bar;
    Sprite::create("pic.png")->describe(sprite);
    EXPECT_EQ(sprite, (nlohmann::json{{"image", "pic.png"}}));
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("pic.png"));
    timer->setPercentage(25);
    timer->describe(bar);
    // The bar reports the image of the sprite it was made from and adds its own percentage.
    EXPECT_EQ(bar, (nlohmann::json{{"image", "pic.png"}, {"percentage", 25.0}}));
    AutoreleasePool::drain();
}
