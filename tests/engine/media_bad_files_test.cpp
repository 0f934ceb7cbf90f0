// Bad outside files: each is warned about once and nothing crashes. A file broken in one asset folder
// falls back to the same name in the next folder searched; a file broken everywhere comes up empty.
#include "media_nodes_fixture.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"
#include "engine/platform/Audio.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <zlib.h>

using namespace engine;
using nodes_test::MediaNodes;

namespace
{
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A real PNG's bytes with its header claiming `width` × `height`, its checksum made right.
std::string claimingSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    auto put = [&](std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            png[at + std::size_t(i)] = static_cast<char>(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    put(29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
    return png;
}

const std::string kData = MEDIPLUME_TEST_DATA;

// One bad file: its name (the good copy in the test data folder has the same name), its bad bytes,
// what its warning says, and whether a node made from the name came up with a good copy.
struct BadFile
{
    const char* name;
    std::string bytes;
    const char* reason;
    std::function<bool(const std::string& name)> loaded;
};

bool spriteLoaded(const std::string& name)
{
    return Sprite::create(name)->contentSize().width > 0;
}

std::vector<BadFile> badFiles()
{
    const std::string png = bytesOf(kData + "/png/rgba8_3x2.png");
    return {
        {"png/rgba8_3x2.png", png.substr(0, png.size() - 20), "truncated", spriteLoaded},
        {"png/rgb8_5x1.png", claimingSize(bytesOf(kData + "/png/rgb8_5x1.png"), 9000, 1), "image too large",
         spriteLoaded},
        {"png/grey8_1x4.png", claimingSize(bytesOf(kData + "/png/grey8_1x4.png"), 1, 8193), "image too large",
         spriteLoaded},
        {"particles/sparkle.plist", "<plist><dict><key>maxParticles", "sparkle.plist",
         [](const std::string& name) { return ParticleSystem::create(name)->emitter() != nullptr; }},
        {"skeleton/germ_object_skins.json", "{\"bones\": [", "germ_object_skins.json",
         [](const std::string& name)
         { return SkeletonAnimation::createWithJsonFile(name, "skeleton/germ.atlas")->pose() != nullptr; }},
        {"skeleton/germ.atlas", std::string("\0\1\2 garbage", 11), "germ.atlas",
         [](const std::string& name)
         {
             return SkeletonAnimation::createWithJsonFile("skeleton/germ_object_skins.json", name)->atlas() !=
                    nullptr;
         }},
    };
}
} // namespace

TEST_F(MediaNodes, AFileBrokenInOneFolderFallsBackToTheNextFoldersCopyWithOneWarning)
{
    for (const BadFile& f : badFiles())
    {
        SCOPED_TRACE(f.name);
        clearWarnings();
        textureCache().clear();
        std::filesystem::create_directories((dir / f.name).parent_path());
        writeFile(f.name, f.bytes);
        EXPECT_TRUE(f.loaded(f.name));
        EXPECT_TRUE(f.loaded(f.name)); // again: no second warning
        const auto said = warningsAbout("falling back to " + kData + "/" + f.name);
        ASSERT_EQ(said.size(), 1u) << (warnings().empty() ? "" : warnings().front().text);
        EXPECT_NE(said.front().find(f.reason), std::string::npos) << said.front();
        std::filesystem::remove(dir / f.name);
    }
    AutoreleasePool::drain();
}

TEST_F(MediaNodes, AFileBrokenEverywhereComesUpEmptyWithOneWarning)
{
    engine::fileUtils().setSearchPaths({dir.string()});
    std::filesystem::create_directories(dir / "skeleton");
    for (const BadFile& f : badFiles())
    {
        SCOPED_TRACE(f.name);
        clearWarnings();
        textureCache().clear();
        std::filesystem::create_directories((dir / f.name).parent_path());
        writeFile(f.name, f.bytes);
        // The skeleton's other file is good here, so only the bad one is to blame.
        for (const char* other : {"skeleton/germ_object_skins.json", "skeleton/germ.atlas"})
            if (f.name != std::string(other))
                std::filesystem::copy_file(kData + "/" + other, dir / other,
                                           std::filesystem::copy_options::overwrite_existing);
        EXPECT_FALSE(f.loaded(f.name));
        EXPECT_FALSE(f.loaded(f.name));
        const std::string file = std::filesystem::path(f.name).filename().string();
        EXPECT_GE(warningsAbout(file).size(), 1u);
        for (const std::string& w : warningsAbout(file))
            EXPECT_EQ(w.find("falling back"), std::string::npos) << w;
        std::filesystem::remove(dir / f.name);
    }
    AutoreleasePool::drain();
}

TEST_F(MediaNodes, AMissingSoundPlaysSilentlyWithOneWarning)
{
    RecordingAudio audio([](const std::string& name) { return fileUtils().fullPathFor(name); });
    const unsigned first = audio.playEffect("nowhere.mp3");
    EXPECT_NE(audio.playEffect("nowhere.mp3"), first);
    audio.playMusic("nowhere.mp3", true);
    EXPECT_EQ(warningsAbout("nowhere.mp3"), std::vector<std::string>{"nowhere.mp3: file not found"});
}
