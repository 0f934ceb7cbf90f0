// The node tree drawn headless and read back: known pixels at chosen points.
#include "engine/render/SceneDrawer.h"
#include "engine/core/Files.h"
#include "engine/media/ClippingNode.h"
#include "engine/media/Image.h"
#include "engine/media/Label.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/ProgressTimer.h"
#include "engine/media/RenderTexture.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextField.h"
#include "engine/render/Screenshot.h"
#include "engine/testing/TestDriver.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
struct Rgba
{
    int r, g, b, a;
};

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
        dir_ = std::filesystem::temp_directory_path() / ("scene_drawer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(writePng((dir_ / "blue.png").string(), solid(100, 100, {0, 0, 255, 255})));
        ASSERT_TRUE(writePng((dir_ / "hole.png").string(), solid(100, 100, {255, 255, 255, 255})));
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
        return img ? *img : ImageRGBA{};
    }
    // The pixel under a design point.
    static Rgba at(const ImageRGBA& img, float x, float y)
    {
        const int px = static_cast<int>(x / 2), py = static_cast<int>((768 - y) / 2);
        const std::size_t i = static_cast<std::size_t>((py * img.width + px) * 4);
        return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]};
    }
    bool headlessAvailable()
    {
        HeadlessRenderer probe;
        return probe.backend() != nullptr;
    }

    std::filesystem::path dir_;
    TestDriver driver;
};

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
    hole->setPosition(600, 400);
    ClippingNode* outer = ClippingNode::create(hole);
    outer->setInverted(true);
    LayerColor* green = LayerColor::create({0, 255, 0, 255}, 400, 300);
    green->setPosition(450, 250);
    outer->addChild(green);
    // Nested: white only inside a square stencil, and only where the outer clip lets it through.
    Node* square = Sprite::create("hole.png");
    square->setPosition(520, 320);
    ClippingNode* inner = ClippingNode::create(square);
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
    half->setOpacity(128);
    scene->addChild(half);
    // A bar at 50 % from the left edge: only its left half shows.
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("blue.png"));
    bar->setMidpoint({0, 1});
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
    for (int py = static_cast<int>((768 - r.maxY()) / 2); py < static_cast<int>((768 - r.minY()) / 2); ++py)
        for (int px = static_cast<int>(r.minX() / 2); px < static_cast<int>(r.maxX() / 2); ++px)
            if (img.pixels[static_cast<std::size_t>((py * img.width + px) * 4 + 3)] > 128) ++ink;
    return ink;
}
} // namespace

TEST_F(SceneDrawing, TextParticlesAndSkeletonsLeaveInkWhereTheyAre)
{
    if (!headlessAvailable()) GTEST_SKIP() << "no headless OpenGL ES context";
    namespace fs = std::filesystem;
    const fs::path data = MEDIPLUME_TEST_DATA;
    fs::copy_file(data / "skeleton" / "germ_object_skins.json", dir_ / "germ.json");
    fs::copy_file(data / "skeleton" / "germ.atlas", dir_ / "germ.atlas");
    fs::copy_file(data / "particles" / "sparkle.plist", dir_ / "sparkle.plist");
    ASSERT_TRUE(writePng((dir_ / "germ.png").string(), solid(256, 128, {200, 0, 200, 255})));
    ASSERT_TRUE(writePng((dir_ / "germ2.png").string(), solid(64, 64, {200, 0, 200, 255})));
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
    driver.tick(10);

    const ImageRGBA img = shot();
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
    driver.tap({300, 600});
    driver.type("Hi");

    // The caret's rectangle in the scene, a pixel in from its edges (the picture is half the size).
    auto caretIn = [](TextField* f)
    {
        const Rect box = f->worldBoundingBox();
        const Rect c = f->caretRect();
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
    EXPECT_EQ(inkIn(shot(), typedCaret), 0) << "the detached field shows none";
    EXPECT_GT(inkIn(shot(), caretIn(blank)), 10);
    EXPECT_EQ(blank->contentSize(), Size(0, 0)) << "the caret is no part of its size";
}
