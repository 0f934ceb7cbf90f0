// The node tree drawn headless and read back: known pixels at chosen points.
#include "engine/render/SceneDrawer.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/DrawStats.h"
#include "engine/media/Image.h"
#include "engine/media/Label.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextField.h"
#include "engine/media/TextureCache.h"
#include "engine/render/HeadlessWindow.h"
#include "engine/render/PictureTextures.h"
#include "engine/render/Screenshot.h"
#include "engine/testing/Dump.h"
#include "engine/testing/TestDriver.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
// Builds small scenes of nodes, advances them with a test driver and checks colours at chosen
// points, opaque pixels in a rectangle, or counts of decodes, held bytes and quads. The fixture
// writes solid-colour pictures into a directory of its own and makes it the search path before a
// test creates sprites. A test starts its scene, ticks at least once and then draws, either
// through shot(), which saves a screenshot and decodes it, or into a HeadlessWindow that lives
// across many frames. Each test skips itself where no OpenGL ES context can be made.
struct Rgba
{
    int r, g, b, a;
};

// Every pixel is alike, so a test can sample anywhere inside and know the colour. The byte count,
// w * h * 4, is also what the held-bytes checks expect: 40 by 30 gives 4800.
ImageRGBA solid(int w, int h, Rgba c)
{
    ImageRGBA img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))};
    for (std::size_t i = 0; i < img.pixels.size(); i += 4)
    {
        img.pixels[i] = static_cast<std::uint8_t>(c.r);
        img.pixels[i + 1] = static_cast<std::uint8_t>(c.g);
        img.pixels[i + 2] = static_cast<std::uint8_t>(c.b);
        img.pixels[i + 3] = static_cast<std::uint8_t>(c.a);
    }
    return img;
}

class SceneDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side from sharing, and deleting,
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("scene_drawer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(writePng((dir_ / "blue.png").string(), solid(100, 100, {0, 0, 255, 255})));
        ASSERT_TRUE(writePng((dir_ / "hole.png").string(), solid(100, 100, {255, 255, 255, 255})));
        // Both paths are set before a test creates nodes, so pictures are found by bare name, and
        // files written to the writable path are removed with the directory.
        fileUtils().setSearchPaths({dir_.string()});
        fileUtils().setWritablePath(dir_.string());
    }
    void TearDown() override
    {
        fileUtils().setSearchPaths({});
        std::filesystem::remove_all(dir_);
    }

    // The running scene as a 512 × 384 picture (half the design size in each direction).
    ImageRGBA shot()
    {
        const std::string path = (dir_ / "shot.png").string();
        EXPECT_TRUE(saveScreenshot(path, 512, 384));
        auto img = decodePng(path);
        EXPECT_TRUE(img.has_value());
        // A file that cannot be decoded gives an empty picture, after the failure above is
        // recorded.
        return img ? *img : ImageRGBA{};
    }
    // The pixel under a design point.
    static Rgba at(const ImageRGBA& img, float x, float y)
    {
        // The division by 2 fits only the 512 by 384 pictures of shot(). Rows count down from the
        // top, so design point (200, 200) is column 100 and row (768 - 200) / 2 = 284.
        const int px = static_cast<int>(x / 2), py = static_cast<int>((768 - y) / 2);
        const std::size_t i = static_cast<std::size_t>((py * img.width + px) * 4);
        return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]};
    }
    // The test data's germ skeleton as "germ.json" and "germ.atlas", its two pages painted: the
    // second with the given alpha.
    void addGermSkeleton(int secondPageAlpha)
    {
        const std::filesystem::path data = MEDIPLUME_TEST_DATA;
        // Copied under new names beside the painted pages, so the skeleton loads through the
        // search path. copy_file throws when the target exists, so a test can call this once.
        std::filesystem::copy_file(data / "skeleton" / "germ_object_skins.json", dir_ / "germ.json");
        std::filesystem::copy_file(data / "skeleton" / "germ.atlas", dir_ / "germ.atlas");
        ASSERT_TRUE(writePng((dir_ / "germ.png").string(), solid(256, 128, {200, 0, 200, 255})));
        ASSERT_TRUE(writePng((dir_ / "germ2.png").string(), solid(64, 64, {200, 0, 200, secondPageAlpha})));
    }
    // Makes a throwaway renderer and asks for its backend, which is null when no context could be
    // made. The probe is gone again on return.
    bool headlessAvailable()
    {
        HeadlessRenderer probe;
        return probe.backend() != nullptr;
    }

    std::filesystem::path dir_;
    // A fixture member is built before SetUp() and destroyed after TearDown(), so the driver
    // outlives the picture files and the search path.
    TestDriver driver;
};

// Compares each channel on its own within 3 steps, so a failure tells which channel is off, and
// the trace names the place.
void expectColour(Rgba got, Rgba want, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(got.r, want.r, 3);
    EXPECT_NEAR(got.g, want.g, 3);
    EXPECT_NEAR(got.b, want.b, 3);
    EXPECT_NEAR(got.a, want.a, 3);
}
} // namespace

TEST_F(SceneDrawing, SpritesLayersAndAnInvertedClipWithANestedOne)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 0, 0, 255})); // red everywhere

    Sprite* blue = Sprite::create("blue.png");
    blue->setPosition(200, 200);
    scene->addChild(blue);

    // An inverted clip: green shows everywhere in its content except through the hole.
    Node* hole = Sprite::create("hole.png");
    // Sprites are placed by their centre, so the 100 by 100 hole covers x 550 to 650 and y 350 to
    // 450.
    hole->setPosition(600, 400);
    ClippingNode* outer = ClippingNode::create(hole);
    outer->setInverted(true);
    LayerColor* green = LayerColor::create({0, 255, 0, 255}, 400, 300);
    // A layer is placed by its lower left corner: 400 by 300 from (450, 250) covers x 450 to 850
    // and y 250 to 550.
    green->setPosition(450, 250);
    outer->addChild(green);
    // Nested: white only inside a square stencil, and only where the outer clip lets it through.
    Node* square = Sprite::create("hole.png");
    // Covers x 470 to 570 and y 270 to 370. Its upper right corner overlaps the hole, where the
    // outer clip must win over the inner one.
    square->setPosition(520, 320);
    ClippingNode* inner = ClippingNode::create(square);
    // Fills the whole stage, so whatever limits the white comes from the two clips and not from
    // the layer's own size.
    inner->addChild(LayerColor::create({255, 255, 255, 255}));
    outer->addChild(inner);
    scene->addChild(outer);
    driver.start(scene);
    driver.tick();

    const ImageRGBA img = shot();
    ASSERT_EQ(img.width, 512);
    ASSERT_EQ(img.height, 384);
    expectColour(at(img, 20, 20), {255, 0, 0, 255}, "background");
    expectColour(at(img, 200, 200), {0, 0, 255, 255}, "sprite centre");
    expectColour(at(img, 260, 200), {255, 0, 0, 255}, "beside the sprite");
    expectColour(at(img, 800, 500), {0, 255, 0, 255}, "clipped content");
    expectColour(at(img, 600, 400), {255, 0, 0, 255}, "through the inverted hole");
    expectColour(at(img, 520, 320), {255, 255, 255, 255}, "nested clip inside its square");
    expectColour(at(img, 480, 280), {255, 255, 255, 255}, "nested square outside the hole");
    // Right of the square, which ends at x 570, and below the hole, which starts at y 350, so only
    // green is left.
    expectColour(at(img, 600, 300), {0, 255, 0, 255}, "outer content beside the nested square");
}

TEST_F(SceneDrawing, HiddenSubtreesOpacityFlipAndProgressBars)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    Scene* scene = Scene::create();
    Sprite* hidden = Sprite::create("blue.png");
    hidden->setPosition(100, 100);
    hidden->setVisible(false);
    scene->addChild(hidden);
    Sprite* half = Sprite::create("blue.png");
    half->setPosition(400, 100);
    // Nothing lies behind this sprite, so the picture's alpha there is the sprite's own opacity.
    half->setOpacity(128);
    scene->addChild(half);
    // A bar at 50 % from the left edge: only its left half shows.
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("blue.png"));
    bar->setMidpoint({0, 1});
    // Only the width changes with the percentage, starting from the midpoint's x of 0. The bar
    // spans x 650 to 750, so at 50 % it shows 650 to 700: x 670 is filled and x 730 is not.
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(700, 100);
    scene->addChild(bar);
    driver.start(scene);
    driver.tick();

    const ImageRGBA img = shot();
    EXPECT_EQ(at(img, 100, 100).a, 0) << "a hidden sprite draws nothing";
    EXPECT_NEAR(at(img, 400, 100).a, 128, 4);
    EXPECT_GT(at(img, 670, 100).a, 250) << "the bar's filled half";
    EXPECT_EQ(at(img, 730, 100).a, 0) << "the bar's empty half";
}

TEST_F(SceneDrawing, TheGamesPictureOfANodeIsWrittenWithAlpha)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    // Done before saveNodePicture() is called, so that call has a renderer to draw through.
    installPictureRenderer();
    Scene* scene = Scene::create();
    Sprite* blue = Sprite::create("blue.png");
    blue->setPosition(512, 384);
    scene->addChild(blue);
    driver.start(scene);
    driver.tick();
    const std::string path = saveNodePicture(scene, 1024, 768, "ScreenShot.png");
    ASSERT_FALSE(path.empty());
    auto img = decodePng(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 1024);
    // At 1024 by 768 a pixel is one design point. Row 384, column 512 is the sprite's centre;
    // offset 2 from there is its blue channel.
    const std::size_t centre = static_cast<std::size_t>((384 * 1024 + 512) * 4);
    EXPECT_EQ(img->pixels[centre + 2], 255);
    EXPECT_EQ(img->pixels[3], 0) << "transparent where nothing is drawn";
}

namespace
{
// Opaque pixels inside a design rectangle of a 512 × 384 picture.
int inkIn(const ImageRGBA& img, Rect r)
{
    int ink = 0;
    // The upper edge of the rectangle gives the first row, because y grows upwards: {0, 0, 300,
    // 300} becomes rows 234 to 383 and columns 0 to 149. Pixels count only above alpha 128, which
    // leaves out faint glyph edges. The rectangle must lie inside the stage, as nothing is
    // clamped.
    for (int py = static_cast<int>((768 - r.maxY()) / 2); py < static_cast<int>((768 - r.minY()) / 2); ++py)
        for (int px = static_cast<int>(r.minX() / 2); px < static_cast<int>(r.maxX() / 2); ++px)
            if (img.pixels[static_cast<std::size_t>((py * img.width + px) * 4 + 3)] > 128) ++ink;
    return ink;
}
} // namespace

TEST_F(SceneDrawing, TextParticlesAndSkeletonsLeaveInkWhereTheyAre)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    addGermSkeleton(255);
    std::filesystem::copy_file(std::filesystem::path(MEDIPLUME_TEST_DATA) / "particles" / "sparkle.plist",
                               dir_ / "sparkle.plist");
    ASSERT_TRUE(writePng((dir_ / "sparkle.png").string(), solid(16, 16, {255, 255, 0, 255})));

    Scene* scene = Scene::create();
    Label* label = Label::createWithTTF("Hello", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 60);
    label->setPosition(200, 600);
    scene->addChild(label);
    auto* skeleton = SkeletonAnimation::createWithJsonFile("germ.json", "germ.atlas");
    skeleton->setPosition(700, 500);
    scene->addChild(skeleton);
    auto* sparks = ParticleSystem::create("sparkle.plist");
    sparks->setPosition(500, 150);
    scene->addChild(sparks);
    driver.start(scene);
    // Several ticks give the emitter time to have live particles when the picture is taken.
    driver.tick(10);

    const ImageRGBA img = shot();
    // The label is a direct child of the scene, so its box in its parent's space is also its place
    // on the stage. The low bound leaves room for different glyph shapes.
    EXPECT_GT(inkIn(img, label->boundingBox()), 20) << "the label's glyphs";
    EXPECT_GT(inkIn(img, skeleton->worldBoundingBox()), 20) << "the skeleton's attachments";
    EXPECT_GT(inkIn(img, {400, 50, 200, 200}), 0) << "the live particles";
    EXPECT_EQ(inkIn(img, {0, 0, 300, 300}), 0) << "nothing elsewhere";
}

TEST_F(SceneDrawing, AnAttachedTextFieldDrawsItsBlinkingCaretAfterItsText)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    Scene* scene = Scene::create();
    TextField* typed = TextField::create("Your name", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 80);
    typed->setPosition(300, 600);
    TextField* blank = TextField::create("", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 80);
    blank->setPosition(300, 200);
    scene->addChild(typed);
    scene->addChild(blank);
    driver.start(scene);
    // The tap lands on the field's position and attaches it, so the typed keys go to this field.
    driver.tap({300, 600});
    driver.type("Hi");

    // The caret's rectangle in the scene, a pixel in from its edges (the picture is half the size).
    auto caretIn = [](TextField* f)
    {
        // The caret's rectangle is relative to the field, so the field's lower left corner on the
        // stage is added to it.
        const Rect box = f->worldBoundingBox();
        const Rect c = f->caretRect();
        // The rectangle shrinks by 1 at the sides and 4 at top and bottom, which keeps partly
        // covered edge pixels out of the count.
        return Rect{box.minX() + c.minX() + 1, box.minY() + c.minY() + 4, c.size.width - 2,
                    c.size.height - 8};
    };
    const Rect typedCaret = caretIn(typed);
    EXPECT_GE(typedCaret.minX(), typed->worldBoundingBox().maxX()) << "after the text";
    EXPECT_GT(inkIn(shot(), typedCaret), 10) << "shown once the keys are typed";
    driver.tick(45); // into the hidden half
    EXPECT_EQ(inkIn(shot(), typedCaret), 0) << "blinked off";

    blank->attachWithIME(); // a field of no size takes no tap; its caret stands at its start
    driver.tick();
    // Attaching the second field detached the first, so its caret must be gone whatever the phase
    // of the blink.
    EXPECT_EQ(inkIn(shot(), typedCaret), 0) << "the detached field shows none";
    EXPECT_GT(inkIn(shot(), caretIn(blank)), 10);
    EXPECT_EQ(blank->contentSize(), Size(0, 0)) << "the caret is no part of its size";
}

namespace
{
// What the renderers hold of one picture, by its name in the dump's list.
std::size_t heldBytesOf(const std::string& name)
{
    // Asks for up to 1000 entries so that small pictures are not cut off the list of the largest.
    // A picture that is not listed gives 0, which the tests read as let go.
    for (const HeldPicture& p : heldPixels(1000).largest)
        if (p.name == name) return p.bytes;
    return 0;
}

} // namespace

TEST_F(SceneDrawing, PicturesAreDecodedOnceAndTheOldScenesGoBeforeTheNewOnesAreDecoded)
{
    HeadlessWindow screen;
    if (!screen.available()) GTEST_SKIP() << "no headless OpenGL ES context";
    ASSERT_TRUE(writePng((dir_ / "old.png").string(), solid(40, 30, {255, 0, 0, 255})));
    ASSERT_TRUE(writePng((dir_ / "new.png").string(), solid(20, 10, {0, 255, 0, 255})));
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    auto sceneWith = [&](const std::string& image, const std::string& text)
    {
        Scene* scene = Scene::create();
        Sprite* sprite = Sprite::create(image);
        sprite->setPosition(300, 300);
        scene->addChild(sprite);
        Sprite* shared = Sprite::create("blue.png"); // in both scenes: it stays
        shared->setPosition(700, 300);
        scene->addChild(shared);
        Label* label = Label::createWithTTF(text, font, 40);
        label->setPosition(500, 600);
        scene->addChild(label);
        return scene;
    };
    driver.start(sceneWith("old.png", "Before"));
    // Ticks and draws in step, since pictures are decoded and released by drawing and not by the
    // scene's own updates.
    auto frames = [&](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            driver.tick();
            screen.draw(256, 192);
        }
    };
    frames(3);
    const Texture* old = textureCache().get("old.png");
    EXPECT_EQ(old->decodeCount(), 1) << "drawn in every frame, decoded once";
    EXPECT_EQ(heldBytesOf("old.png"), 40u * 30 * 4) << "held once, on the renderer, not also in memory";
    EXPECT_GT(heldBytesOf("text \"Before\""), 0u);

    // A 1 s fade: the old scene shows for its first half and leaves at its end.
    director().replaceScene(sceneWith("new.png", "After"), 1.0);
    // Frames 20, 40 and 65 of the fade fall in its first half, in its second half and after its
    // end.
    frames(20);
    ASSERT_TRUE(director().isTransitioning());
    EXPECT_EQ(heldBytesOf("old.png"), 40u * 30 * 4) << "kept while the old scene is shown";
    // The total while the old scene is still shown; the peak is then reset so that it covers only
    // the change of scenes.
    const std::size_t heldByTheOld = heldPixels().bytes;
    resetMostHeldBytes();
    frames(20);
    ASSERT_TRUE(director().isTransitioning());
    EXPECT_EQ(heldBytesOf("new.png"), 20u * 10 * 4) << "the new scene shows in the fade's second half";
    EXPECT_EQ(heldBytesOf("old.png"), 0u) << "what only the old scene showed goes when it is no longer shown";
    // If the old pictures go first, the peak is simply the larger of the totals before and after.
    // Decoding the new ones while the old were still held would push it higher, by 800 bytes for
    // new.png alone.
    EXPECT_EQ(mostHeldBytes(), std::max(heldByTheOld, heldPixels().bytes))
        << "let go before the new scene's pictures were decoded, never held with them";
    frames(25);
    ASSERT_FALSE(director().isTransitioning());
    EXPECT_EQ(heldBytesOf("old.png"), 0u) << "let go once the old scene has left";
    EXPECT_EQ(heldBytesOf("text \"Before\""), 0u);
    EXPECT_EQ(heldBytesOf("new.png"), 20u * 10 * 4);
    EXPECT_GT(heldBytesOf("text \"After\""), 0u);
    EXPECT_EQ(heldBytesOf("blue.png"), 100u * 100 * 4) << "what the new scene shows too stays";
    EXPECT_EQ(textureCache().get("blue.png")->decodeCount(), 1);
}

TEST_F(SceneDrawing, ASceneIsDrawnTheSameAfterItsContextWasLost)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    addGermSkeleton(180);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({30, 60, 90, 255}));
    Sprite* blue = Sprite::create("blue.png");
    blue->setPosition(200, 200);
    blue->setRotation(30);
    scene->addChild(blue);
    Sprite* hole = Sprite::create("hole.png");
    hole->setPosition(600, 300);
    ClippingNode* clip = ClippingNode::create(hole);
    clip->setInverted(true);
    clip->addChild(LayerColor::create({255, 200, 0, 255}, 400, 300));
    scene->addChild(clip);
    Label* label = Label::createWithTTF("Again", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 50);
    label->setPosition(300, 650);
    scene->addChild(label);
    auto* skeleton = SkeletonAnimation::createWithJsonFile("germ.json", "germ.atlas");
    skeleton->setPosition(800, 500);
    scene->addChild(skeleton);
    driver.start(scene);
    driver.tick();

    // No tick runs between this picture and the second, so the animation stands still and the two
    // can be compared byte for byte, without a tolerance.
    const ImageRGBA before = shot();
    ASSERT_EQ(loseHeadlessPictureContext(), ContextLoss::CarriedOn);
    const ImageRGBA after = shot();
    ASSERT_EQ(after.width, before.width);
    EXPECT_TRUE(after.pixels == before.pixels) << "every pixel as before";
    // One decode for the first picture and one after the loss, as the lost texture's pixels cannot
    // be read back.
    EXPECT_EQ(blue->texture()->decodeCount(), 2) << "decoded from its file again after the loss";
    EXPECT_EQ(heldBytesOf("blue.png"), 100u * 100 * 4) << "held once: the lost one is forgotten";
    for (const Warning& w : warnings())
        EXPECT_NE(w.text.find("germ.json"), std::string::npos)
            << "only the skeleton's unread keys: " << w.text;
}

TEST_F(SceneDrawing, TheDumpTellsWhatDrawingHoldsAndWhatTheLastFrameCost)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    ASSERT_TRUE(writePng((dir_ / "big.png").string(), solid(200, 100, {0, 0, 0, 255})));
    Scene* scene = Scene::create();
    // The two sprites with the same picture follow each other, so they can share a batch; big.png
    // holds 80000 bytes and blue.png 40000, which fixes their order in the list.
    for (const char* image : {"big.png", "blue.png", "blue.png"})
        scene->addChild(Sprite::create(image));
    scene->addChild(LayerColor::create({0, 0, 0, 128}));
    driver.start(scene);
    driver.tick();
    // Taken for its effect alone: the dump reports on the last frame drawn.
    shot();

    const nlohmann::ordered_json d = dumpState();
    const HeldSummary held = heldPixels();
    EXPECT_EQ(d["textures"]["count"], held.count);
    EXPECT_EQ(d["textures"]["bytes"], held.bytes);
    ASSERT_GE(d["textures"]["largest"].size(), 2u);
    EXPECT_EQ(d["textures"]["largest"][0]["file"], "big.png") << d["textures"].dump();
    EXPECT_EQ(d["textures"]["largest"][0]["bytes"], 200 * 100 * 4);
    EXPECT_EQ(d["textures"]["largest"][1]["file"], "blue.png");
    // big | blue blue (one batch) | the colour layer on the white texture.
    EXPECT_EQ(d["render"]["draw_calls"], 3);
    EXPECT_EQ(d["render"]["quads"], 4);
}

TEST_F(SceneDrawing, WhatNoOneCanSeeIsNeitherSentNorDecoded)
{
    HeadlessWindow screen;
    if (!screen.available()) GTEST_SKIP() << "no headless OpenGL ES context";
    // Each node has a picture of its own, so its decode count tells whether that one node was
    // drawn.
    for (const char* name : {"parked.png", "clear.png", "flat.png", "stencil.png"})
        ASSERT_TRUE(writePng((dir_ / name).string(), solid(100, 100, {255, 0, 0, 255})));
    Scene* scene = Scene::create();
    Sprite* shown = Sprite::create("blue.png");
    shown->setPosition(200, 200);
    scene->addChild(shown);
    Sprite* parked = Sprite::create("parked.png"); // where scenes put what must be out of sight
    parked->setPosition(100000000, 100000000);
    scene->addChild(parked);
    Sprite* clear = Sprite::create("clear.png");
    clear->setPosition(500, 500);
    clear->setOpacity(0);
    scene->addChild(clear);
    Sprite* flat = Sprite::create("flat.png"); // a panel shrunk to nothing until it opens
    flat->setPosition(300, 500);
    flat->setScale(0);
    scene->addChild(flat);
    // A stencil counts its geometry whatever its opacity: the content shows through its square.
    Sprite* stencil = Sprite::create("stencil.png");
    stencil->setOpacity(0);
    stencil->setPosition(800, 200);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create({0, 255, 0, 255}));
    scene->addChild(clip);
    driver.start(scene);
    driver.tick();
    ImageRGBA img;
    ASSERT_TRUE(screen.draw(512, 384, &img));

    EXPECT_EQ(parked->texture()->decodeCount(), 0);
    EXPECT_EQ(clear->texture()->decodeCount(), 0);
    EXPECT_EQ(flat->texture()->decodeCount(), 0);
    EXPECT_EQ(stencil->texture()->decodeCount(), 1);
    EXPECT_EQ(lastFrameDrawn().quads, 3) << "the shown sprite, the stencil and the clipped layer";
    expectColour(at(img, 200, 200), {0, 0, 255, 255}, "the shown sprite");
    expectColour(at(img, 800, 200), {0, 255, 0, 255}, "through the transparent stencil");
    // The stencil covers x 750 to 850 and y 150 to 250, so the stage-wide green layer must not
    // reach here.
    expectColour(at(img, 600, 400), {0, 0, 0, 0}, "beside the stencil");
    expectColour(at(img, 500, 500), {0, 0, 0, 0}, "under the transparent sprite");
}

TEST_F(SceneDrawing, WhatAnOpaquePictureOverTheWholeStageHidesIsNotSentButStaysResident)
{
    HeadlessWindow screen;
    if (!screen.available()) GTEST_SKIP() << "no headless OpenGL ES context";
    ASSERT_TRUE(writePng((dir_ / "cover.png").string(), solid(1024, 768, {0, 120, 0, 255})));
    // One step short of opaque, so whatever lies beneath still counts as visible.
    ASSERT_TRUE(writePng((dir_ / "clear.png").string(), solid(1024, 768, {0, 120, 0, 254})));
    Scene* scene = Scene::create();
    Sprite* under = Sprite::create("blue.png");
    under->setPosition(200, 200);
    scene->addChild(under);
    Sprite* cover = Sprite::create("cover.png");
    cover->setPosition(512, 384);
    scene->addChild(cover);
    Sprite* top = Sprite::create("hole.png");
    top->setPosition(700, 500);
    scene->addChild(top);
    driver.start(scene);
    driver.tick();

    struct Case
    {
        const char* what;
        std::function<void()> set;
        int quads; // sent in a frame once the cover's pixels are known
    };
    // The tree has three sprites, so a working cover leaves 2 quads and otherwise there are 3. The
    // cases run in order on the same nodes: the third restores the opacity that the second
    // lowered, and the fourth restores the picture. At x 520 the cover starts at x 8 and leaves a
    // strip open on the left.
    const Case cases[] = {
        {"an opaque cover hides the sprite under it", [] {}, 2},
        {"not at full opacity it hides nothing", [&] { cover->setOpacity(200); }, 3},
        {"a picture with one texel not opaque hides nothing",
         [&]
         {
             cover->setOpacity(255);
             cover->setTexture("clear.png");
         },
         3},
        {"moved off the stage's corner it hides nothing",
         [&]
         {
             cover->setTexture("cover.png");
             cover->setPosition(520, 384);
         },
         3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set();
        driver.tick();
        ImageRGBA first, second;
        // Whether a picture is opaque is known only once its pixels are decoded, so this frame may
        // send more quads. The count is taken from the second frame, and equal pixels show that
        // leaving quads out changes nothing visible.
        ASSERT_TRUE(screen.draw(512, 384, &first)); // decodes what it has not drawn before
        ASSERT_TRUE(screen.draw(512, 384, &second));
        EXPECT_EQ(lastFrameDrawn().quads, c.quads);
        EXPECT_TRUE(first.pixels == second.pixels) << "the frame looks the same";
    }

    // Hidden for longer than a picture may go undrawn, the covered sprite keeps its texture (the
    // count is taken first: another renderer, the screenshots', may hold the same file's picture).
    cover->setPosition(512, 384);
    // The cover is centred again, with the opacity and picture the cases above restored, so it
    // hides the sprite once more.
    const std::size_t heldBefore = heldBytesOf("blue.png");
    ASSERT_GE(heldBefore, 100u * 100 * 4);
    // Runs ten frames past the idle limit. An ordinary undrawn picture would lose its texture
    // here, and a second decode would show that it had.
    for (long i = 0; i < PictureTextures::kIdleFrames + 10; ++i)
        screen.draw(64, 48);
    EXPECT_EQ(heldBytesOf("blue.png"), heldBefore);
    EXPECT_EQ(under->texture()->decodeCount(), 1);
}
