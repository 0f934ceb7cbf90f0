/*
 * Checks the PNG reader and writer: sizes taken from the header alone, decoding to straight RGBA,
 * the reasons given for damaged input, and writes that replace a file whole or leave it untouched.
 * Damaged inputs are made by cutting or altering the bytes of a good fixture at fixed PNG offsets.
 * Header reading and full decoding run on the same bytes, so the tests also show which damage only
 * the decoder notices. Tests that write do so in a scratch folder of their own.
 */
#include "engine/media/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
const std::string kPng = std::string(MEDIPLUME_TEST_DATA) + "/png/";

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows are stored top to bottom with four bytes a pixel: in a 3 × 2 image, (1, 1) starts at (1 * 3
// + 1) * 4 = 16. Nothing is bounds-checked here, so callers must have confirmed the image size
// first.
std::array<int, 4> pixel(const engine::ImageRGBA& image, int x, int y)
{
    const std::size_t i = (std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

std::filesystem::path scratchDir()
{
    // Null outside a running test, so this can't be called from a static initialiser.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id together keep tests that run in parallel out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("mediplume_image_") + info->name() + "_" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an earlier run may still be here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// One sample: the size of the whole image, and the colour expected at a single position in it.
struct PixelCase
{
    const char* file;
    int width;
    int height;
    int x;
    int y;
    std::array<int, 4> rgba;
};

// Every colour type and depth ends up as straight 8-bit RGBA; transparency chunks become alpha.
const PixelCase kPixelCases[] = {
    {"rgba8_3x2.png", 3, 2, 1, 0, {0, 255, 0, 128}},
    {"rgba8_3x2.png", 3, 2, 2, 1, {128, 128, 128, 64}},
    {"rgb8_5x1.png", 5, 1, 4, 0, {130, 140, 150, 255}},
    {"grey8_1x4.png", 1, 4, 0, 2, {170, 170, 170, 255}},
    {"grey1_9x2.png", 9, 2, 8, 0, {255, 255, 255, 255}},
    {"grey1_9x2.png", 9, 2, 0, 1, {0, 0, 0, 255}},
    {"greyalpha8_2x2.png", 2, 2, 0, 1, {0, 0, 0, 128}},
    {"palette4_trns_3x3.png", 3, 3, 0, 0, {255, 0, 0, 0}},
    {"palette4_trns_3x3.png", 3, 3, 1, 1, {0, 0, 255, 128}},
    {"palette4_trns_3x3.png", 3, 3, 1, 2, {0, 255, 0, 255}},
    {"rgb16_2x1.png", 2, 1, 0, 0, {255, 128, 0, 255}},
    {"rgb16_2x1.png", 2, 1, 1, 0, {18, 86, 154, 255}},
    {"grey8_trns_2x1.png", 2, 1, 0, 0, {7, 7, 7, 0}},
    {"grey8_trns_2x1.png", 2, 1, 1, 0, {9, 9, 9, 255}},
};

TEST(MediaImage, HeaderGivesTheSizeOfEveryColourType)
{
    for (const auto& c : kPixelCases)
    {
        std::string error;
        const auto size = engine::readPngSize(kPng + c.file, &error);
        ASSERT_TRUE(size) << c.file << ": " << error;
        EXPECT_EQ(size->width, c.width) << c.file;
        EXPECT_EQ(size->height, c.height) << c.file;
    }
    // 300 does not fit in one byte, so a reader that used only the lowest byte of the width would
    // get 44 here.
    const auto big = engine::readPngSize(kPng + "rgba8_300x200.png");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width, 300);
    EXPECT_EQ(big->height, 200);
}

TEST(MediaImage, DecodesEveryColourTypeToStraightRgba)
{
    for (const auto& c : kPixelCases)
    {
        std::string error;
        const auto image = engine::decodePng(kPng + c.file, &error);
        ASSERT_TRUE(image) << c.file << ": " << error;
        // These have to stop the test on failure, since pixel() below indexes the buffer from the
        // expected position.
        ASSERT_EQ(image->width, c.width) << c.file;
        ASSERT_EQ(image->height, c.height) << c.file;
        ASSERT_EQ(image->pixels.size(), std::size_t(c.width * c.height * 4)) << c.file;
        EXPECT_EQ(pixel(*image, c.x, c.y), c.rgba) << c.file << " at " << c.x << "," << c.y;
    }
}

TEST(MediaImage, BadFilesGiveAReasonAndNothingElse)
{
    const auto good = fileBytes(kPng + "rgba8_3x2.png");
    // The cases below count up to 33 bytes from the front and 25 from the end; this keeps the two
    // ranges apart.
    ASSERT_GT(good.size(), 60u);

    auto badCrc = good;
    badCrc[20] ^= 0x01; // inside the IHDR data
    auto zeroWidth = good;
    // After the 8-byte signature come the chunk's length and type, 4 bytes each, so the width
    // takes bytes 16 to 19 and the height 20 to 23.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    auto badData = good;
    // The closing IEND chunk takes the last 12 bytes and the checksum before it 4 more, so 20 from
    // the end still falls in chunk data.
    badData[good.size() - 20] ^= 0xff; // inside the compressed pixels
    const std::string text = "hello, not a picture";

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* headerError; // nullptr: the header alone is fine
        const char* decodeError;
    };
    // A cut at 33 keeps exactly the signature and the IHDR chunk: 8 + 4 + 4 + 13 + 4. The size can
    // then be read though there is nothing to decode. Half a signature counts as truncated because
    // what is there matches, while empty input is simply not a PNG.
    const Case cases[] = {
        {"empty", {}, "not a PNG file", "not a PNG file"},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end()), "not a PNG file", "not a PNG file"},
        {"signature only", {good.begin(), good.begin() + 8}, "truncated", "truncated"},
        {"half a signature", {good.begin(), good.begin() + 5}, "truncated", "truncated"},
        {"cut in the header", {good.begin(), good.begin() + 20}, "truncated", "truncated"},
        {"header only", {good.begin(), good.begin() + 33}, nullptr, "truncated"},
        {"cut in the pixels", {good.begin(), good.end() - 25}, nullptr, "truncated"},
        {"bad header checksum", badCrc, "corrupt header", "corrupt header"},
        {"zero width", zeroWidth, "corrupt header", "corrupt header"},
        {"bad pixel data", badData, nullptr, "corrupt image data"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        const auto size = engine::readPngSize(c.bytes.data(), c.bytes.size(), &error);
        if (c.headerError)
        {
            EXPECT_FALSE(size) << c.what;
            EXPECT_NE(error.find(c.headerError), std::string::npos) << c.what << ": " << error;
        }
        else
            EXPECT_TRUE(size) << c.what << ": " << error;

        // Otherwise the header reader's message could pass for the decoder's.
        error.clear();
        EXPECT_FALSE(engine::decodePng(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_NE(error.find(c.decodeError), std::string::npos) << c.what << ": " << error;
    }
}

TEST(MediaImage, HugeDimensionsAreRefusedFromTheHeader)
{
    // A valid header that claims 100000 × 100000 pixels must not lead to a 40 GB allocation.
    auto bytes = fileBytes(kPng + "rgba8_3x2.png");
    // 100000 as a big-endian number: 1 * 65536 + 134 * 256 + 160.
    const std::uint8_t side[4] = {0x00, 0x01, 0x86, 0xa0};
    std::copy(side, side + 4, bytes.begin() + 16);
    std::copy(side, side + 4, bytes.begin() + 20);
    // Fix the checksum so only the size is wrong.
    std::uint32_t crc = 0xffffffffu;
    // A PNG checksum covers the chunk's type and data but not its length: 4 + 13 bytes, from 12 to
    // 28. With a stale checksum the header would count as corrupt and the size limit would not be
    // what refuses it.
    for (std::size_t i = 12; i < 29; ++i)
    {
        // CRC-32 one bit at a time, lowest bit first. `0u - (crc & 1u)` is all ones when the low
        // bit is set and zero otherwise, so the polynomial is applied only when a 1 is shifted
        // out.
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // Stored with the highest byte first, right after the data.
    for (int i = 0; i < 4; ++i)
        bytes[29 + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
    std::string error;
    EXPECT_FALSE(engine::readPngSize(bytes.data(), bytes.size(), &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_FALSE(engine::decodePng(bytes.data(), bytes.size(), &error));
}

TEST(MediaImage, MissingFileIsReported)
{
    std::string error;
    EXPECT_FALSE(engine::readPngSize(kPng + "no_such_file.png", &error));
    EXPECT_EQ(error, "file not found");
    error.clear();
    EXPECT_FALSE(engine::decodePng(kPng + "no_such_file.png", &error));
    EXPECT_EQ(error, "file not found");
}

TEST(MediaImage, WrittenPngKeepsAlphaAndLeavesNoTemporaryFile)
{
    const auto dir = scratchDir();
    engine::ImageRGBA image;
    image.width = 4;
    image.height = 3;
    for (int i = 0; i < 12; ++i)
    {
        // The largest values are 11 * 20 = 220 and 11 * 21 = 231, so nothing wraps. The first
        // pixel has alpha 0 but a colour of 0, 255, 7, which would be lost if colours were
        // multiplied by alpha on the way.
        const auto v = std::uint8_t(i * 20);
        image.pixels.insert(image.pixels.end(), {v, std::uint8_t(255 - v), 7, std::uint8_t(i * 21)});
    }
    const std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(engine::writePng(path, image, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    const auto back = engine::decodePng(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, image.pixels);

    // Writing again replaces the file whole.
    image.pixels.assign(image.pixels.size(), 0);
    // The target exists this time, so this covers replacing a file as well as creating one.
    ASSERT_TRUE(engine::writePng(path, image, &error)) << error;
    EXPECT_EQ(engine::decodePng(path)->pixels, image.pixels);
    std::filesystem::remove_all(dir);
}

TEST(MediaImage, WriteFailuresKeepTheOldFile)
{
    const auto dir = scratchDir();
    const std::string path = (dir / "keep.png").string();
    engine::ImageRGBA image{1, 1, {1, 2, 3, 4}};
    ASSERT_TRUE(engine::writePng(path, image));

    struct Case
    {
        const char* what;
        std::string path;
        engine::ImageRGBA image;
    };
    // The first two cases aim at the existing file with unusable images: 2 × 2 needs 16 bytes and
    // gets 4. The third has a good image, so only the missing folder can make it fail.
    const Case cases[] = {
        {"no pixels", path, {0, 0, {}}},
        {"buffer too small", path, {2, 2, {1, 2, 3, 4}}},
        {"folder missing", (dir / "missing" / "x.png").string(), image},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(engine::writePng(c.path, c.image, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Decoding the file again shows that the refused writes neither emptied nor altered it.
    const auto kept = engine::decodePng(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pixels, image.pixels);
    std::filesystem::remove_all(dir);
}
} // namespace
