// The GLES2 renderer drawn headless through EGL and read back: mapping, textures, blends, clips,
// fades, batching and saved pictures. Skipped with the reason where no EGL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/DrawStats.h"
#include "engine/media/Image.h"
#include "engine/media/TextureCache.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Screenshot.h"

namespace
{

using namespace engine;

// Checks the OpenGL ES backend by drawing simple shapes in a 1024 by 768 design space and
// comparing single pixels with colours worked out by hand. A fixture test hands a callback to
// frame(), which begins a frame, runs the callback, ends the frame and reads it back; the sampling
// helpers then turn a position into a colour. The fixture's tests share one context and one
// renderer, so textures made by one test can still be there in the next. The remaining tests cover
// saving without a renderer, context creation and blend resolution.
constexpr float kDesignW = 1024, kDesignH = 768;

// Channels are ints so that two colours can be subtracted without wrapping. Values are expected to
// lie in 0 to 255, because rect() and picture() narrow them to bytes.
struct Rgba
{
    int r, g, b, a;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kClear{0, 0, 0, 0};

// Kept in the same namespace as Rgba so that argument-dependent lookup finds it when near()
// streams a colour into its assertion message.
std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Rounding in blending and premultiplication may move a channel by a step or two.
testing::AssertionResult near(const Rgba& got, const Rgba& want)
{
    auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) && close(got.a, want.a))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << got << ", want " << want;
}

// The pixel under a design point, in a picture whose first row is its top.
Rgba atDesign(const ImageRGBA& image, float x, float y)
{
    // Truncation picks the pixel that contains the point: x 100 in a 512 wide picture gives 100 *
    // 512 / 1024 = 50. The point must have x below 1024, or the index runs into the next row.
    const int px = int(x * float(image.width) / kDesignW);
    // Design y grows upwards while rows count downwards, so y is flipped first: y 700 in a 384
    // high picture gives 68 * 384 / 768 = row 34. A y of 0 would give row 384, one past the last,
    // so points must lie above 0.
    const int row = int((kDesignH - y) * float(image.height) / kDesignH);
    const std::uint8_t* p =
        &image.pixels[(std::size_t(row) * std::size_t(image.width) + std::size_t(px)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Rgba atPixel(const ImageRGBA& image, int x, int row)
{
    const std::uint8_t* p = &image.pixels[(std::size_t(row) * std::size_t(image.width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A rectangle in design points showing the whole texture upright.
void rect(RenderBackend& r, float x0, float y0, float x1, float y1, Rgba c, TextureId texture = kWhiteTexture,
          Blend blend = BlendMode::Alpha)
{
    auto v = [&](float x, float y, float u, float vv) {
        return Vertex{
            x, y, u, vv, std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)};
    };
    // The corners run anticlockwise from the bottom left. The picture's first row sits at v = 0,
    // so the top corners get v 0 and the bottom ones v 1; swapping them would show the picture
    // upside down.
    const Vertex corners[4] = {v(x0, y0, 0, 1), v(x1, y0, 1, 1), v(x1, y1, 1, 0), v(x0, y1, 0, 0)};
    r.drawQuad(texture, blend, corners);
}

void fullFrame(RenderBackend& r, Rgba c)
{
    rect(r, 0, 0, kDesignW, kDesignH, c);
}

// Texels are listed row by row from the top left. Their number is not compared with w * h here, so
// the caller must pass exactly that many: 2 by 2 needs four, which become 16 bytes.
ImageRGBA picture(int w, int h, const std::vector<Rgba>& texels)
{
    ImageRGBA image;
    image.width = w;
    image.height = h;
    for (const Rgba& t : texels)
        image.pixels.insert(image.pixels.end(),
                            {std::uint8_t(t.r), std::uint8_t(t.g), std::uint8_t(t.b), std::uint8_t(t.a)});
    return image;
}

std::string tempPath(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / "mediplume_render_tests";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Pictures written as PNG files where the texture cache finds them, for as long as this lives.
class PictureFiles
{
public:
    // Points the search path at the directory, so that ball.png resolves to the file written here.
    // A failed write is recorded with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    explicit PictureFiles(const std::vector<std::pair<std::string, ImageRGBA>>& pictures)
    {
        std::filesystem::create_directories(dir_);
        for (const auto& [name, image] : pictures)
            EXPECT_TRUE(writePng((dir_ / name).string(), image));
        fileUtils().setSearchPaths({dir_.string()});
    }
    ~PictureFiles()
    {
        // The cache is cleared while the files and the search path still exist, so the next test
        // that uses the same picture name starts from its own file.
        textureCache().clear();
        fileUtils().setSearchPaths({});
        std::filesystem::remove_all(dir_);
    }

private:
    // The process id keeps test processes running side by side out of each other's files. As a
    // member initialiser it is ready before the constructor body runs.
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("mediplume_render_pictures_" + std::to_string(::getpid()));
};

// One headless context for the whole suite: making one per test would only repeat driver start-up.
class GlRendererTest : public testing::Test
{
protected:
    // Leaves either both objects or neither: the renderer needs a current context, and when its
    // creation fails the context is dropped too. A non-null renderer_ therefore implies a non-null
    // context_, which is why SetUp() tests only the renderer.
    static void SetUpTestSuite()
    {
        context_ = EglContext::create(512, 384, &failure_);
        if (context_)
        {
            renderer_ = GlRenderer::create(&failure_);
            if (!renderer_) context_.reset();
        }
    }
    static void TearDownTestSuite()
    {
        // OpenGL objects can be deleted only while their context is current, so the context is
        // made current first and outlives the renderer. If creation failed, both pointers are null
        // and the resets do nothing.
        if (context_) context_->makeCurrent();
        renderer_.reset();
        context_.reset();
    }
    void SetUp() override
    {
        // Skipping here keeps the test body from running, so r() is not reached with a null
        // renderer.
        if (!renderer_) GTEST_SKIP() << "no headless OpenGL ES context: " << failure_;
        // Another context may have become current on this thread since the last test, and OpenGL
        // calls go to whichever one is current.
        ASSERT_TRUE(context_->makeCurrent());
        clearWarnings();
    }

    GlRenderer& r() { return *renderer_; }

    // Draws one frame of the given size and returns its picture: on the context's own picture
    // when the size is its size, else offscreen.
    ImageRGBA frame(int w, int h, const std::function<void(RenderBackend&)>& draw)
    {
        // A 512 by 384 frame takes the context's own surface and any other size the offscreen
        // path, so a test's choice of size also decides which path it exercises.
        if (w == context_->width() && h == context_->height())
            r().beginFrame(w, h, kDesignW, kDesignH);
        else
            EXPECT_TRUE(r().beginOffscreenFrame(w, h, kDesignW, kDesignH));
        draw(r());
        // The picture is read only after endFrame(), so quads still waiting in a batch and clips
        // left open have been dealt with.
        r().endFrame();
        return r().readPixels();
    }

    static inline std::unique_ptr<EglContext> context_;
    static inline std::unique_ptr<GlRenderer> renderer_;
    static inline std::string failure_;
};

TEST_F(GlRendererTest, DesignSpaceFillsAnyFrameExactlyWithYUp)
{
    struct Case
    {
        int w, h;
    };
    // The sizes are the context's own, the design size drawn offscreen, and one of another shape.
    // In the last each axis has its own scale, 300 / 1024 and 500 / 768, so the content stretches
    // to the edges without bars.
    for (const Case& size : {Case{512, 384}, Case{1024, 768}, Case{300, 500}})
    {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // Red fills the bottom-left quarter of design space, green the top-right one.
        const ImageRGBA image = frame(size.w, size.h,
                                      [](RenderBackend& b)
                                      {
                                          rect(b, 0, 0, 512, 384, kRed);
                                          rect(b, 512, 384, 1024, 768, kGreen);
                                      });
        ASSERT_EQ(image.width, size.w);
        ASSERT_EQ(image.height, size.h);
        // Design x 512 and y 384 fall exactly on a pixel boundary in each case. For 300 by 500,
        // red fills columns 0 to 149 and rows 250 to 499, so a shift by one pixel shows at its
        // corner.
        const int halfW = size.w / 2, halfH = size.h / 2;
        EXPECT_TRUE(near(atPixel(image, 0, size.h - 1), kRed)) << "bottom-left corner";
        EXPECT_TRUE(near(atPixel(image, halfW - 1, halfH), kRed)) << "red's top-right pixel";
        EXPECT_TRUE(near(atPixel(image, halfW, halfH), kClear)) << "just right of red";
        EXPECT_TRUE(near(atPixel(image, halfW - 1, halfH - 1), kClear)) << "just above red";
        EXPECT_TRUE(near(atPixel(image, size.w - 1, 0), kGreen)) << "top-right corner";
        EXPECT_TRUE(near(atPixel(image, halfW, halfH - 1), kGreen)) << "green's bottom-left pixel";
        EXPECT_TRUE(near(atPixel(image, 0, 0), kClear)) << "top-left is blank";
    }
}

TEST_F(GlRendererTest, TexturesShowUprightWithStraightAlphaAndTint)
{
    // Top row: red, half-transparent orange; bottom row: blue, white.
    const Rgba orange{200, 100, 50, 128};
    const TextureId texture = r().createTexture(picture(2, 2, {kRed, orange, kBlue, kWhite}));
    ASSERT_NE(texture, kWhiteTexture);

    const ImageRGBA image = frame(512, 384,
                                  [&](RenderBackend& b)
                                  {
                                      rect(b, 0, 0, 1024, 768, kWhite, texture);
                                      // The same texture at half opacity, tinted green, in a corner.
                                      rect(b, 0, 0, 200, 150, {0, 255, 0, 128}, texture, BlendMode::Alpha);
                                  });
    // Points away from the texel centres' lines, where filtering does not mix neighbours.
    EXPECT_TRUE(near(atDesign(image, 100, 700), kRed)) << "picture's top-left is the screen's top-left";
    // On a blank frame blending stores the colour scaled by its alpha, about 100, 50, 25 at alpha
    // 128. Reading 200, 100, 50 shows that the read-back divides the alpha out again.
    EXPECT_TRUE(near(atDesign(image, 1000, 700), orange)) << "straight alpha comes back";
    // Just right of the corner quad, which ends at x 200, and left of the left texels' centre at x
    // 256, so no white is mixed in.
    EXPECT_TRUE(near(atDesign(image, 230, 100), kBlue));
    EXPECT_TRUE(near(atDesign(image, 1000, 100), kWhite));
    // Green-tinted white texel at half opacity over the blue texel: half green, half blue.
    EXPECT_TRUE(near(atDesign(image, 195, 3), {0, 128, 127, 255}));
}

TEST_F(GlRendererTest, BlendModesCombineAsTheirNamesSay)
{
    struct Case
    {
        const char* name;
        Blend blend;
        Rgba top;
        Rgba want;
    };
    // Alpha 128 weighs the source by about 0.5: alpha blending gives red 255 * 127 / 255 = 127 and
    // green 128, while the additive modes leave red at 255 and add green 128. Multiply scales red
    // by 128 / 255 to 128 and leaves green at 0, because the red below has none.
    const Case cases[] = {
        {"alpha", BlendMode::Alpha, {0, 255, 0, 128}, {127, 128, 0, 255}},
        {"additive", BlendMode::Additive, {0, 255, 0, 255}, {255, 255, 0, 255}},
        {"additive at half", BlendMode::Additive, {0, 255, 0, 128}, {255, 128, 0, 255}},
        {"particle glow (src alpha, one)",
         Blend::custom(blendfactor::SrcAlpha, blendfactor::One),
         {0, 255, 0, 128},
         {255, 128, 0, 255}},
        {"particle plain (src alpha, 1 - src alpha)",
         Blend::custom(blendfactor::SrcAlpha, blendfactor::OneMinusSrcAlpha),
         {0, 255, 0, 128},
         {127, 128, 0, 255}},
        {"multiply (dst colour, zero)",
         Blend::custom(blendfactor::DstColor, blendfactor::Zero),
         {128, 255, 0, 255},
         {128, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ImageRGBA image = frame(64, 48,
                                      [&](RenderBackend& b)
                                      {
                                          fullFrame(b, kRed);
                                          rect(b, 0, 0, kDesignW, kDesignH, c.top, kWhiteTexture, c.blend);
                                      });
        EXPECT_TRUE(near(atDesign(image, 500, 400), c.want));
    }
}

TEST_F(GlRendererTest, StencilClipsContentToItOrAroundItWhenInverted)
{
    for (bool inverted : {false, true})
    {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        const ImageRGBA image = frame(512, 384,
                                      [&](RenderBackend& b)
                                      {
                                          // The order is fixed: beginStencil(), the shapes that
                                          // form the clip, beginClippedContent(), the content,
                                          // endClip(). Draws in the first stretch mark the stencil
                                          // and leave no colour.
                                          b.beginStencil(inverted, 1.0f);
                                          rect(b, 200, 200, 400, 400, kWhite);
                                          b.beginClippedContent();
                                          fullFrame(b, kBlue);
                                          b.endClip();
                                      });
        const Rgba inside = inverted ? kClear : kBlue, outside = inverted ? kBlue : kClear;
        EXPECT_TRUE(near(atDesign(image, 300, 300), inside)) << "stencil itself is never shown";
        EXPECT_TRUE(near(atDesign(image, 100, 100), outside));
        EXPECT_TRUE(near(atDesign(image, 800, 600), outside));
    }
}

TEST_F(GlRendererTest, NestedClipsLimitEachOtherAndCloseInOrder)
{
    const ImageRGBA image = frame(512, 384,
                                  [](RenderBackend& b)
                                  {
                                      // Outer clip: two overlapping rectangles make an L-free square.
                                      b.beginStencil(false, 1.0f);
                                      rect(b, 100, 100, 600, 600, kWhite);
                                      // Lies wholly within the first rectangle, so the area up to
                                      // 400 is marked twice. A mark that toggled with each shape
                                      // would drop that area from the clip.
                                      rect(b, 100, 100, 400, 400, kWhite);
                                      b.beginClippedContent();
                                      {
                                          // Inner inverted clip: a hole inside the outer clip.
                                          b.beginStencil(true, 1.0f);
                                          rect(b, 200, 200, 300, 300, kWhite);
                                          b.beginClippedContent();
                                          fullFrame(b, kRed);
                                          // Ends the inner clip only. The outer one must be back
                                          // in force for the next quad, which reaches from 500 to
                                          // 700 and is cut at 600.
                                          b.endClip();
                                      }
                                      rect(b, 500, 500, 700, 700, kBlue); // still inside the outer clip
                                      b.endClip();
                                      rect(b, 900, 0, 1024, 100, kGreen); // unclipped again
                                  });
    EXPECT_TRUE(near(atDesign(image, 150, 150), kRed)) << "inner content inside the outer clip";
    EXPECT_TRUE(near(atDesign(image, 350, 350), kRed)) << "where the outer stencil overlapped itself";
    EXPECT_TRUE(near(atDesign(image, 250, 250), kClear)) << "the inner clip's hole";
    // On its own the inverted inner clip would let red through here, as the point is outside the
    // hole; it stays blank because the outer clip still applies.
    EXPECT_TRUE(near(atDesign(image, 50, 50), kClear)) << "inverted inner clip stays within the outer";
    EXPECT_TRUE(near(atDesign(image, 800, 300), kClear)) << "inverted inner clip stays within the outer";
    EXPECT_TRUE(near(atDesign(image, 550, 550), kBlue)) << "outer clip still holds after the inner ends";
    EXPECT_TRUE(near(atDesign(image, 650, 650), kClear)) << "outer clip cuts what passes its edge";
    EXPECT_TRUE(near(atDesign(image, 950, 50), kGreen)) << "nothing clips after the last endClip";
}

TEST_F(GlRendererTest, AlphaThresholdLeavesFaintStencilPixelsOut)
{
    // A stencil picture: opaque left half, faint (alpha 60) right half, nearest neighbours wide.
    std::vector<Rgba> texels;
    for (int x = 0; x < 64; ++x)
        texels.push_back(x < 32 ? Rgba{255, 255, 255, 255} : Rgba{255, 255, 255, 60});
    const TextureId stencil = r().createTexture(picture(64, 1, texels));

    // A stencil pixel counts when its alpha passes the threshold. 60 / 255 is about 0.24, so the
    // faint half is left out at 0.5 and kept at 0.1. At 1.0 it is kept as well: that value turns
    // the test off rather than demanding full opacity.
    struct Case
    {
        float threshold;
        Rgba faintSide;
    };
    for (const Case& c : {Case{0.5f, kClear}, Case{0.1f, kRed}, Case{1.0f, kRed}})
    {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold));
        const ImageRGBA image = frame(256, 192,
                                      [&](RenderBackend& b)
                                      {
                                          b.beginStencil(false, c.threshold);
                                          rect(b, 0, 0, kDesignW, kDesignH, kWhite, stencil);
                                          b.beginClippedContent();
                                          fullFrame(b, kRed);
                                          b.endClip();
                                      });
        EXPECT_TRUE(near(atDesign(image, 200, 400), kRed)) << "opaque side";
        EXPECT_TRUE(near(atDesign(image, 800, 400), c.faintSide)) << "faint side";
    }
    r().releaseTexture(stencil);
}

TEST_F(GlRendererTest, FadeOverlayDarkensEverythingDrawnBefore)
{
    const ImageRGBA image = frame(128, 96,
                                  [](RenderBackend& b)
                                  {
                                      rect(b, 0, 0, 512, 768, kWhite);
                                      // Black at alpha 128 over white leaves 255 * 127 / 255 =
                                      // 127; over blank pixels it leaves the black itself with
                                      // alpha 128.
                                      b.fadeOverlay(128);
                                  });
    EXPECT_TRUE(near(atDesign(image, 100, 400), {127, 127, 127, 255})) << "white half-faded";
    EXPECT_TRUE(near(atDesign(image, 900, 400), {0, 0, 0, 128})) << "black veil over the blank half";

    const ImageRGBA untouched = frame(128, 96,
                                      [](RenderBackend& b)
                                      {
                                          rect(b, 0, 0, 512, 768, kWhite);
                                          b.fadeOverlay(0);
                                      });
    EXPECT_TRUE(near(atDesign(untouched, 100, 400), kWhite));
    EXPECT_EQ(r().drawCallsLastFrame(), 1) << "a fade of 0 draws nothing";
}

// A scene script both backends draw, so their draw call counts can be compared.
void batchingScene(RenderBackend& b, const std::vector<TextureId>& textures, bool interleaved)
{
    for (int i = 0; i < 200; ++i)
    {
        // In runs, i / 50 changes the texture three times, which allows four batches. Interleaved,
        // i % 4 changes it at each quad, so no two neighbours can share a call.
        const TextureId t = interleaved ? textures[std::size_t(i % 4)] : textures[std::size_t(i / 50)];
        const float x = float(i % 20) * 50, y = float(i / 20) * 70;
        rect(b, x, y, x + 48, y + 64, kWhite, t);
    }
}

void clipScene(RenderBackend& b, const std::vector<TextureId>& textures)
{
    rect(b, 0, 0, 100, 100, kWhite, textures[0]);
    // An inverted stencil costs a pass of its own before its shape is drawn; the plain one nested
    // in it does not.
    b.beginStencil(true, 0.5f);
    rect(b, 10, 10, 90, 90, kWhite, textures[1]);
    b.beginClippedContent();
    rect(b, 0, 0, 100, 100, kRed);
    b.beginStencil(false, 1.0f);
    rect(b, 20, 20, 40, 40, kWhite);
    b.beginClippedContent();
    rect(b, 0, 0, 100, 100, kBlue, kWhiteTexture, BlendMode::Additive);
    rect(b, 0, 0, 100, 100, kBlue, kWhiteTexture, Blend::custom(blendfactor::One, blendfactor::One));
    b.endClip();
    b.endClip();
    rect(b, 0, 0, 100, 100, kGreen);
    b.fadeOverlay(100);          // batches with the plain white-texture quad before it
    b.beginStencil(false, 1.0f); // left open: endFrame closes it
    rect(b, 0, 0, 10, 10, kWhite);
}

TEST_F(GlRendererTest, BatchesRunsAndCountsAsTheNullBackendDoes)
{
    // Two lists, since an id is meaningful only to the backend that returned it.
    std::vector<TextureId> glTextures, nullTextures;
    NullRenderBackend null;
    for (int i = 0; i < 4; ++i)
    {
        const ImageRGBA image = picture(1, 1, {{i * 60, 255, 0, 255}});
        glTextures.push_back(r().createTexture(image));
        nullTextures.push_back(null.createTexture(image));
    }
    struct Case
    {
        const char* name;
        std::function<void(RenderBackend&, const std::vector<TextureId>&)> draw;
        int calls;
    };
    const Case cases[] = {
        {"200 quads over 4 textures in runs", [](auto& b, auto& t) { batchingScene(b, t, false); }, 4},
        {"200 quads alternating 4 textures", [](auto& b, auto& t) { batchingScene(b, t, true); }, 200},
        // tex0 | hole pass, stencil tex1 | red | stencil white | additive blue (x2 batched) | end
        // pass | end pass | green + fade | stencil white | end pass
        {"clips, blends and a fade", [](auto& b, auto& t) { clipScene(b, t); }, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        frame(256, 192, [&](RenderBackend& b) { c.draw(b, glTextures); });
        EXPECT_EQ(r().drawCallsLastFrame(), c.calls);
        null.beginFrame(256, 192, kDesignW, kDesignH);
        c.draw(null, nullTextures);
        null.endFrame();
        EXPECT_EQ(null.drawCallsLastFrame(), c.calls);
        // clipScene() leaves a stencil open, so a depth of 0 shows that endFrame() closed it.
        EXPECT_EQ(null.clipDepth(), 0);
    }
}

TEST_F(GlRendererTest, APictureIsDecodedOnceForOneSharedTextureAndReleasedSafely)
{
    // Declared first so that it is destroyed last: ball lets go of its texture before the cache is
    // cleared and the files are removed.
    PictureFiles files({{"ball.png", picture(1, 1, {kGreen})}});
    const std::shared_ptr<const Texture> ball = textureCache().share("ball.png");
    const TextureId a = r().textureOf(*ball);
    ASSERT_NE(a, kWhiteTexture);
    EXPECT_EQ(r().textureOf(*ball), a) << "one texture for a picture";
    EXPECT_EQ(ball->decodeCount(), 1) << "decoded once, for its upload";
    EXPECT_NE(r().createTexture(picture(1, 1, {kGreen})), a) << "own textures are never shared";
    EXPECT_EQ(r().textureOf(*textureCache().get("never.png")), kWhiteTexture);

    EXPECT_EQ(r().createTexture(ImageRGBA{}), kWhiteTexture);
    // 4 by 4 pixels need 64 bytes and only 10 are given; uploading them would read past the end.
    EXPECT_EQ(r().createTexture(ImageRGBA{4, 4, std::vector<std::uint8_t>(10)}), kWhiteTexture);
    EXPECT_EQ(warnings().size(), 3u) << "the missing file and the malformed images are reported";

    // A quad batched with a texture that is then released still draws (as its last state).
    const ImageRGBA image = frame(64, 48,
                                  [&](RenderBackend& b)
                                  {
                                      rect(b, 0, 0, 512, 768, kWhite, a);
                                      // The quad before may still wait in a batch, so the release
                                      // must send it before the texture goes.
                                      b.releaseTexture(a);
                                      b.releaseTexture(a);
                                      b.releaseTexture(kWhiteTexture);
                                      // The tint makes the fallback visible: white times blue is
                                      // blue, while the old green texture times blue would be
                                      // black.
                                      rect(b, 512, 0, 1024, 768, {0, 0, 255, 255}, a); // released: white
                                  });
    EXPECT_TRUE(near(atDesign(image, 100, 100), kGreen));
    EXPECT_TRUE(near(atDesign(image, 900, 100), kBlue));
    // Drawn again after its release, the picture is decoded from its file again.
    EXPECT_NE(r().textureOf(*ball), kWhiteTexture);
    EXPECT_EQ(ball->decodeCount(), 2);
}

TEST_F(GlRendererTest, PicturesTheCacheLetGoLoseTheirTexturesAtTheNextFrame)
{
    PictureFiles files({{"kept.png", picture(2, 2, {kRed, kRed, kRed, kRed})},
                        {"gone.png", picture(4, 4, std::vector<Rgba>(16, kBlue))}});
    frame(16, 12, [](RenderBackend&) {}); // lets go of what earlier tests' pictures left first
    std::shared_ptr<const Texture> kept = textureCache().share("kept.png");
    std::shared_ptr<const Texture> gone = textureCache().share("gone.png");
    // Textures made by earlier tests may still be held, so the checks below use differences from
    // these two numbers.
    const std::size_t textures = r().textureCount();
    const std::size_t held = heldPixels().bytes;
    const TextureId keptId = r().textureOf(*kept);
    r().textureOf(*gone);
    EXPECT_EQ(r().textureCount(), textures + 2);
    // 16 + 64 = 80 bytes more. A decoded copy counted beside its texture would raise the total
    // above that.
    EXPECT_EQ(heldPixels().bytes, held + 2 * 2 * 4 + 4 * 4 * 4) << "each texture's pixels counted once";

    gone.reset(); // no node holds it any more
    // The cache keeps its own hold on a picture until it is asked to drop unused ones. kept still
    // has an owner here, so just one goes.
    EXPECT_EQ(textureCache().releaseUnused(), 1u);
    EXPECT_EQ(r().textureCount(), textures + 2) << "released between frames, not in the middle of one";
    const ImageRGBA image =
        frame(64, 48, [&](RenderBackend& b) { rect(b, 0, 0, 1024, 768, kWhite, keptId); });
    EXPECT_EQ(r().textureCount(), textures + 1);
    EXPECT_EQ(heldPixels().bytes, held + 2 * 2 * 4);
    EXPECT_TRUE(near(atDesign(image, 500, 400), kRed)) << "the picture still held keeps its texture";
    EXPECT_EQ(r().textureOf(*kept), keptId);
    EXPECT_EQ(kept->decodeCount(), 1);
}

TEST_F(GlRendererTest, APictureNotDrawnForAWhileLosesItsTextureAndIsDecodedAgainWhenDrawn)
{
    PictureFiles files({{"panel.png", picture(2, 1, {kGreen, kGreen})}});
    frame(16, 12, [](RenderBackend&) {}); // lets go of what earlier tests' pictures left first
    const std::shared_ptr<const Texture> panel = textureCache().share("panel.png");
    const std::size_t textures = r().textureCount();
    frame(16, 12, [&](RenderBackend& b) { rect(b, 0, 0, 1024, 768, kWhite, b.textureOf(*panel)); });
    EXPECT_EQ(r().textureCount(), textures + 1);
    // Exactly the permitted number of idle frames, so the checks before and after the next frame
    // pin the limit: kept after kIdleFrames, gone after one more.
    for (long i = 0; i < PictureTextures::kIdleFrames; ++i)
        frame(16, 12, [](RenderBackend&) {});
    EXPECT_EQ(r().textureCount(), textures + 1) << "kept through kIdleFrames frames without it";
    frame(16, 12, [](RenderBackend&) {});
    // panel still owns the picture, so what frees the texture is its idle time and not the lack of
    // an owner.
    EXPECT_EQ(r().textureCount(), textures) << "released after them, though a node still holds it";
    const ImageRGBA image =
        frame(16, 12, [&](RenderBackend& b) { rect(b, 0, 0, 1024, 768, kWhite, b.textureOf(*panel)); });
    EXPECT_TRUE(near(atDesign(image, 500, 400), kGreen));
    EXPECT_EQ(panel->decodeCount(), 2) << "decoded again from its file";
}

TEST_F(GlRendererTest, TrianglesDrawAndMalformedOnesAreDropped)
{
    // Bottom left, bottom right and top left, which cover the half below the diagonal. Texture
    // coordinates can all be 0 because the white texture looks the same everywhere.
    const Vertex corners[3] = {
        {0, 0, 0, 0, 255, 0, 0, 255}, {1024, 0, 0, 0, 255, 0, 0, 255}, {0, 768, 0, 0, 255, 0, 0, 255}};
    const std::uint16_t good[3] = {0, 1, 2};
    const std::uint16_t outOfRange[3] = {0, 1, 3};
    const std::uint16_t partial[2] = {0, 1};
    const ImageRGBA image = frame(64, 48,
                                  [&](RenderBackend& b)
                                  {
                                      // The malformed lists come first, so the good one also shows
                                      // that a dropped call leaves the batch usable.
                                      b.drawTriangles(kWhiteTexture, BlendMode::Alpha, corners, outOfRange);
                                      b.drawTriangles(kWhiteTexture, BlendMode::Alpha, corners, partial);
                                      b.drawTriangles(kWhiteTexture, BlendMode::Alpha, corners, good);
                                  });
    EXPECT_TRUE(near(atDesign(image, 100, 100), kRed)) << "below the diagonal";
    EXPECT_TRUE(near(atDesign(image, 900, 700), kClear)) << "above the diagonal";
    EXPECT_EQ(r().drawCallsLastFrame(), 1);
    EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(GlRendererTest, SavedPictureIsRgbaOfTheFrameSizeAndBlankWhereNothingWasDrawn)
{
    const std::string path = tempPath("ScreenShot.png");
    std::filesystem::remove(path);
    std::string error;
    // Red with alpha 200 must come back with both values intact, since a PNG stores colour without
    // its alpha multiplied in.
    ASSERT_TRUE(saveFrameAsPng(
        &r(), path, 300, 200, kDesignW, kDesignH,
        [](RenderBackend& b) {
            rect(b, 0, 0, 512, 384, {255, 0, 0, 200});
        },
        &error))
        << error;
    const auto saved = decodePng(path, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->width, 300);
    EXPECT_EQ(saved->height, 200);
    EXPECT_TRUE(near(atDesign(*saved, 100, 100), {255, 0, 0, 200}));
    EXPECT_TRUE(near(atDesign(*saved, 900, 700), kClear));

    // The screen frame of a different size still draws after the offscreen one.
    const ImageRGBA screen = frame(512, 384, [](RenderBackend& b) { fullFrame(b, kBlue); });
    EXPECT_EQ(screen.width, 512);
    EXPECT_TRUE(near(atDesign(screen, 900, 700), kBlue));
}

TEST(RenderFallback, NoRendererWritesATransparentPictureOfTheRightSizeAndWarns)
{
    clearWarnings();
    const std::string path = tempPath("fallback.png");
    std::filesystem::remove(path);
    std::string error;
    bool drawn = false;
    // Passing no renderer still counts as success, because a picture of the requested size is
    // written; the last argument is the reason to be put in the warning.
    ASSERT_TRUE(saveFrameAsPng(
        nullptr, path, 40, 30, kDesignW, kDesignH, [&](RenderBackend&) { drawn = true; }, &error,
        "no EGL display"))
        << error;
    EXPECT_FALSE(drawn);
    const auto saved = decodePng(path, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->width, 40);
    EXPECT_EQ(saved->height, 30);
    EXPECT_TRUE(
        std::all_of(saved->pixels.begin(), saved->pixels.end(), [](std::uint8_t v) { return v == 0; }));
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].text.find(path), std::string::npos);
    EXPECT_NE(warnings()[0].text.find("no EGL display"), std::string::npos);

    EXPECT_FALSE(saveFrameAsPng(nullptr, path, 0, 30, kDesignW, kDesignH, {}, &error)) << "empty size";
}

TEST(RenderFallback, HeadlessRendererMakesItsContextOnFirstUse)
{
    clearWarnings();
    HeadlessRenderer headless;
    const std::string path = tempPath("headless.png");
    std::string error;
    ASSERT_TRUE(headless.saveFrameAsPng(
        path, 64, 48, kDesignW, kDesignH, [](RenderBackend& b) { rect(b, 0, 0, 1024, 768, kGreen); }, &error))
        << error;
    const auto saved = decodePng(path, &error);
    ASSERT_TRUE(saved) << error;
    // Checked before the skip, because without a context a blank picture of the same size is
    // written and this must hold there too.
    EXPECT_EQ(saved->width, 64);
    if (!headless.backend()) GTEST_SKIP() << "no headless OpenGL ES context: " << headless.failure();
    EXPECT_TRUE(near(atDesign(*saved, 500, 400), kGreen));
}

TEST(RenderFallback, EglContextRefusesAnEmptyFrameWithAReason)
{
    std::string error;
    EXPECT_EQ(EglContext::create(0, 10, &error), nullptr);
    EXPECT_NE(error.find("0x10"), std::string::npos) << error;
}

TEST(RenderBlend, CustomPairsResolveToThePlainestEquivalent)
{
    using namespace blendfactor;
    struct Case
    {
        Blend given;
        Blend want;
    };
    // Source alpha with one minus source alpha and the premultiplied form, One with one minus
    // source alpha, both reduce to plain alpha. A pair with no plainer equivalent stays custom,
    // 0x1234 or 0x9999 as a factor falls back to alpha, and a named mode comes back unchanged.
    const Case cases[] = {
        {Blend::custom(SrcAlpha, OneMinusSrcAlpha), BlendMode::Alpha},
        {Blend::custom(One, OneMinusSrcAlpha), BlendMode::Alpha},
        {Blend::custom(SrcAlpha, One), BlendMode::Additive},
        {Blend::custom(DstColor, OneMinusSrcAlpha), Blend::custom(DstColor, OneMinusSrcAlpha)},
        {Blend::custom(0x1234, One), BlendMode::Alpha},
        {Blend::custom(One, 0x9999), BlendMode::Alpha},
        {BlendMode::Additive, BlendMode::Additive},
    };
    for (const Case& c : cases)
    {
        const Blend got = c.given.resolved();
        EXPECT_TRUE(got == c.want) << "src " << c.given.src << " dst " << c.given.dst << " gave mode "
                                   << int(got.mode) << " " << got.src << "/" << got.dst;
    }
}

} // namespace
