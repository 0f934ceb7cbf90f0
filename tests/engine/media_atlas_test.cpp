/*
 * Reads texture atlas descriptions, from fixture files and from strings, and checks both the
 * parsed pages and regions and the warnings raised on the way. Input without a usable page gives
 * no atlas at all, while a bad line inside a readable one costs only that line and leaves the
 * field at its default. Warnings gather in one engine-wide list, so each test clears it first and
 * then searches it.
 */
#include "engine/core/Log.h"
#include "engine/media/Atlas.h"

#include <gtest/gtest.h>

namespace
{
const std::string kSkeleton = std::string(MEDIPLUME_TEST_DATA) + "/skeleton/";

// Looks for a substring in everything gathered since the last clearWarnings(); without that call,
// a warning from an earlier test could satisfy the check.
bool warned(const std::string& part)
{
    for (const auto& w : engine::warnings())
        if (w.text.find(part) != std::string::npos) return true;
    return false;
}

// Passes the length explicitly, so text with zero bytes inside reaches the reader whole. The name
// is what the warnings start with.
std::optional<engine::Atlas> readText(const std::string& text, const std::string& name = "test.atlas")
{
    return engine::readAtlasFromMemory(text.data(), text.size(), name);
}

// The two fixtures describe the same first page, one in the older and one in the newer form.
void expectGermPage(const engine::Atlas& atlas)
{
    // Must come before pages[0] is touched. A failed ASSERT_ returns from this helper only, and
    // the calling test carries on.
    ASSERT_GE(atlas.pages.size(), 1u);
    const auto& page = atlas.pages[0];
    EXPECT_EQ(page.name, "germ.png");
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, 128);
    EXPECT_EQ(page.minFilter, "Linear");
    EXPECT_EQ(page.magFilter, "Linear");

    const auto* body = atlas.findRegion("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->page, 0);
    EXPECT_EQ(body->x, 2);
    EXPECT_EQ(body->y, 2);
    EXPECT_EQ(body->width, 100);
    EXPECT_EQ(body->height, 80);
    // The packed 100 × 80 rectangle lies at offset 8, 4 in an original of 120 × 90, so 12 columns
    // and 6 rows are left over on the opposite sides.
    EXPECT_EQ(body->originalWidth, 120);
    EXPECT_EQ(body->originalHeight, 90);
    EXPECT_EQ(body->offsetX, 8);
    EXPECT_EQ(body->offsetY, 4);
    EXPECT_EQ(body->rotate, 0);

    const auto* eye = atlas.findRegion("eye");
    ASSERT_TRUE(eye);
    EXPECT_EQ(eye->rotate, 90);
    EXPECT_EQ(eye->x, 104);
    // Width and height describe the upright image; only the packed sizes swap for a quarter turn,
    // so 30 × 20 occupies 20 × 30 in the page.
    EXPECT_EQ(eye->width, 30);
    EXPECT_EQ(eye->packedWidth(), 20); // turned in the page
    EXPECT_EQ(eye->packedHeight(), 30);
    EXPECT_EQ(eye->originalWidth, 30); // nothing stripped

    const auto* arm = atlas.findRegion("arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->x, 140);
    EXPECT_EQ(arm->width, 40);
    EXPECT_EQ(arm->height, 10);
}

TEST(MediaAtlas, OlderFormWithTwoPages)
{
    engine::clearWarnings();
    const auto atlas = engine::readAtlas(kSkeleton + "germ.atlas");
    ASSERT_TRUE(atlas);
    expectGermPage(*atlas);
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(atlas->regions.size(), 4u);
    EXPECT_EQ(atlas->pages[0].format, "RGBA8888");
    EXPECT_FALSE(atlas->pages[0].repeatX);
    EXPECT_EQ(atlas->pages[1].name, "germ2.png");
    EXPECT_EQ(atlas->pages[1].format, "RGBA4444");
    // The two filters differ here, so reading them in the wrong order would show, which the first
    // page's equal pair can't reveal.
    EXPECT_EQ(atlas->pages[1].minFilter, "Nearest");
    EXPECT_EQ(atlas->pages[1].magFilter, "Linear");
    EXPECT_TRUE(atlas->pages[1].repeatX);
    EXPECT_TRUE(atlas->pages[1].repeatY);

    const auto* spot = atlas->findRegion("spot");
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->page, 1);
    EXPECT_EQ(spot->rotate, 90); // "rotate: 90"
    EXPECT_EQ(spot->index, 3);
    EXPECT_EQ(spot->originalWidth, 16); // no "orig:": the size
    EXPECT_EQ(spot->originalHeight, 8);
    EXPECT_TRUE(engine::warnings().empty());
}

TEST(MediaAtlas, NewerFormWithBoundsAndOffsets)
{
    engine::clearWarnings();
    const auto atlas = engine::readAtlas(kSkeleton + "germ_new.atlas");
    ASSERT_TRUE(atlas);
    expectGermPage(*atlas);
    EXPECT_EQ(atlas->pages.size(), 1u);
    EXPECT_TRUE(atlas->pages[0].premultipliedAlpha);
    // An unknown key is reported but does not cost the region or the atlas.
    EXPECT_TRUE(warned("germ_new.atlas: atlas region key 'split' is not read"));
}

TEST(MediaAtlas, UnreadableFilesGiveNothingAndSayWhy)
{
    engine::clearWarnings();
    EXPECT_FALSE(engine::readAtlas(kSkeleton + "missing.atlas"));
    EXPECT_TRUE(warned("missing.atlas: file not found"));

    const struct
    {
        // A std::string and not a char pointer, because the binary case holds a zero byte: its
        // explicit length of 12 covers the nine bytes of "page.png\n" and three more.
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty atlas file"},
        {std::string("page.png\n\0\x01\x02", 12), "not an atlas (binary data)"},
        {"size: 2, 2\nformat: RGBA8888\n", "line 1: 'size' before any page name"},
        {"\n\n  \n", "not an atlas (no page)"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(readText(c.text, "bad.atlas")) << c.reason;
        // Warnings pile up over the loop and all cases share one file name, so each needs a reason
        // of its own to prove anything.
        EXPECT_TRUE(warned(std::string("bad.atlas: ") + c.reason)) << c.reason;
    }
}

TEST(MediaAtlas, BadLinesAreReportedWithTheirNumberAndSkipped)
{
    engine::clearWarnings();
    const auto atlas = readText("page.png\n"
                                "size: wide, 4\n"
                                "filter: Linear\n"
                                "first\n"
                                "  xy: 1\n"
                                "  size: -3, 4\n"
                                "  rotate: 45\n"
                                "  bounds: 1, 2, 3, 4, 5\n"
                                "  colour: red\n"
                                "second\n"
                                "  xy: 5, 6\n",
                                "lines.atlas");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->regions.size(), 2u);
    const auto& first = atlas->regions[0];
    // Values are taken whole or not at all: neither the lone 1 of 'xy' nor the first of five
    // numbers in 'bounds' ends up in x.
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.width, 0);
    EXPECT_EQ(first.rotate, 0);
    EXPECT_EQ(atlas->regions[1].x, 5);
    EXPECT_EQ(atlas->regions[1].y, 6);
    EXPECT_EQ(atlas->pages[0].width, 0);
    for (const char* reason : {"line 2: unreadable value for 'size'", "line 3: unreadable value for 'filter'",
                               "line 5: unreadable value for 'xy'", "line 6: unreadable value for 'size'",
                               "line 7: rotate 45 is not read", "line 8: unreadable value for 'bounds'",
                               "atlas region key 'colour' is not read"})
        EXPECT_TRUE(warned(std::string("lines.atlas: ") + reason)) << reason;
}

TEST(MediaAtlas, GarbageIsWarnedAboutOnlyAFewTimes)
{
    engine::clearWarnings();
    std::string garbage = "page.png\n";
    // Every region gets a different unknown key, so merging equal warnings would not be enough to
    // keep the list short.
    for (int i = 0; i < 2000; ++i)
        garbage += "r" + std::to_string(i) + "\n  key" + std::to_string(i) + ": 1\n";
    const auto atlas = readText(garbage, "noise.atlas");
    ASSERT_TRUE(atlas);
    // The limit silences warnings only; parsing goes on to the last region.
    EXPECT_EQ(atlas->regions.size(), 2000u);
    EXPECT_LE(engine::warnings().size(), 20u);
    EXPECT_TRUE(warned("noise.atlas: more problems are not reported"));
}
} // namespace
