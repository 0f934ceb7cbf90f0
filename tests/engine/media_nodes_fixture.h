#pragma once
// Shared set-up of the media node tests: a clean engine, a scratch asset folder first on the search
// paths (PNG fixtures are written there), the test font's folder after it, and an empty texture cache.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Image.h"
#include "engine/media/TextureCache.h"
#include "engine/testing/TestDriver.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace nodes_test
{

inline constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* kFont = "DejaVuSans.ttf";

class MediaNodes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("mediplume_nodes_" + std::to_string(::getpid()) +
                                                        "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        savedPaths = engine::fileUtils().searchPaths();
        savedWritable = engine::fileUtils().writablePath();
        engine::fileUtils().setSearchPaths({dir.string(), kFontFolder, MEDIPLUME_TEST_DATA});
        engine::fileUtils().setWritablePath(dir.string());
        engine::textureCache().clear();
        engine::clearWarnings();
    }

    void TearDown() override
    {
        engine::director().reset(); // nodes go before the folder and the cache they use
        engine::textureCache().clear();
        engine::fileUtils().setSearchPaths(savedPaths);
        engine::fileUtils().setWritablePath(savedWritable);
        std::filesystem::remove_all(dir);
    }

    // An opaque w × h PNG in the scratch folder.
    void writeImage(const std::string& name, int w, int h, std::uint8_t shade = 200)
    {
        engine::ImageRGBA image;
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<std::size_t>(w) * h * 4, shade);
        ASSERT_TRUE(engine::writePng((dir / name).string(), image));
    }

    void writeFile(const std::string& name, const std::string& bytes)
    {
        std::FILE* f = std::fopen((dir / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Warnings mentioning `part`.
    static std::vector<std::string> warningsAbout(const std::string& part)
    {
        std::vector<std::string> out;
        for (const auto& w : engine::warnings())
            if (w.text.find(part) != std::string::npos) out.push_back(w.text);
        return out;
    }

    engine::TestDriver driver;
    std::filesystem::path dir;
    std::vector<std::string> savedPaths;
    std::string savedWritable;
};

// A layer below everything that counts the touches reaching it.
struct Floor : engine::Layer
{
    int began = 0;
    void listen()
    {
        auto l = engine::TouchListener::create();
        l->onTouchBegan = [this](engine::Touch&)
        {
            ++began;
            return false;
        };
        addTouchListener(l);
    }
};

} // namespace nodes_test
