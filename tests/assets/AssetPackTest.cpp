// The generated placeholder pack against the names the game uses and the sizes its hit tests need.
#include "Manifest.h"

#include "engine/core/Log.h"
#include "engine/media/Atlas.h"
#include "engine/media/Image.h"
#include "engine/media/ParticleConfig.h"
#include "engine/media/SkeletonData.h"
#include "engine/media/SkeletonPose.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace
{

using assetpack::Asset;
using assetpack::Manifest;

const std::string kPack = MEDIPLUME_ASSET_PACK_DIR;

// Parses the manifest on the first call and returns the same object from then on, so the Asset
// pointers that assetsOfKind and the tests hold stay valid for the whole run. A manifest that
// can't be read records a failure in whichever test asks first and leaves an empty one, so later
// callers find no assets instead of dereferencing nothing.
const Manifest& manifest()
{
    static const Manifest m = []
    {
        std::string error;
        auto read = assetpack::readManifest(MEDIPLUME_ASSET_MANIFEST, &error);
        if (!read) ADD_FAILURE() << error;
        return read.value_or(Manifest{});
    }();
    return m;
}

// Results keep the manifest's order and point into its static object. A kind that matches nothing
// gives an empty list, over which a test's loop would pass without checking anything, so callers
// that depend on a number of assets check the size as well.
std::vector<const Asset*> assetsOfKind(std::initializer_list<const char*> kinds)
{
    std::vector<const Asset*> out;
    for (const auto& a : manifest().assets)
        for (const char* k : kinds)
            if (a.kind == k) out.push_back(&a);
    return out;
}

// How the game fills in each formatted name: the patient numbers, face numbers, tool numbers and
// skeleton stems it formats them with.
const std::map<std::string, std::vector<std::string>>& formatValues()
{
    // Patient 2 is missing from faces, so "C%d_nose.png" expands to C1, C3 and C4 only, while
    // "C%d_body.png" covers all four.
    const std::vector<std::string> patients = {"1", "2", "3", "4"}, faces = {"1", "3", "4"};
    // Both ends are included: range(1, 3) gives "1", "2", "3".
    const auto range = [](int from, int to)
    {
        std::vector<std::string> v;
        for (int i = from; i <= to; ++i)
            v.push_back(std::to_string(i));
        return v;
    };
    // Each key must equal a line of the names file character for character, extension included,
    // because namedAssets looks up the whole line. A new format in that file needs a row here, or
    // every test that reads the names fails.
    static const std::map<std::string, std::vector<std::string>> values = {
        {"%s.atlas", {"Jums_1", "Jums_2", "Jums_3", "Jums_4", "Jums_5", "Jums_6", "Jums_7", "Main"}},
        {"%s.json", {"Jums_1", "Jums_2", "Jums_3", "Jums_4", "Jums_5", "Jums_6", "Jums_7", "Main"}},
        {"C%d_body.png", patients},
        {"C%d_eye_ball.png", patients},
        {"C%d_hair_1.png", patients},
        {"C%d_hair_2.png", {"3", "4"}},
        {"C%d_eye_ani_1.png", faces},
        {"C%d_eye_ani_2.png", faces},
        {"C%d_eye_ani_3.png", faces},
        {"C%d_eye_ani_4.png", faces},
        {"C%d_eye_ani_pain.png", faces},
        {"C%d_nose.png", faces},
        {"C%d_eyebrow_angry.png", faces},
        {"C%d_eyebrow_normal.png", faces},
        {"C%d_eyebrow_sad.png", faces},
        {"C%d_eyebrow_smile.png", faces},
        {"C%d_lips_angry.png", faces},
        {"C%d_lips_happy.png", faces},
        {"C%d_lips_normal.png", faces},
        {"C%d_lips_pain.png", faces},
        {"C%d_lips_sad.png", faces},
        {"C%d_lips_smile.png", faces},
        {"CS_Character_%d.png", patients},
        {"RC_char_%d.png", patients},
        {"ES_M1_bottle_%d.png", range(1, 8)},
        {"ES_M3_full_nerve_%d.png", range(1, 3)},
        {"ES_M3_half_nerve_%d.png", range(1, 3)},
        {"ES_Minieye_Tool_%d.png", range(1, 4)},
        {"ES_Panal_Eyeball_%d.png", range(1, 6)},
        {"ES_VisionBord_%d.png", range(1, 5)},
        {"ES_VisionGlass_%d.png", range(1, 6)},
        {"ES_VisionGlass_thumb_%d.png", range(1, 6)},
        {"ES_banded_thamb_%d.png", range(1, 10)},
        {"ES_banded_use_%d.png", range(1, 10)},
        {"Eye_Panal_Tool_%d.png", range(1, 8)},
        {"Jums_%d.atlas", range(1, 7)},
        {"Jums_%d.json", range(1, 7)},
        {"LevelScreen_Shadow%d.png", patients},
        {"LevelScreen_ambulance%d.png", patients},
        {"LevelScreen_building%d.png", patients},
        {"MS_Teeth_Mini_Thumb_%d.png", range(1, 7)},
        {"MS_Teeth_Mini_Use_%d.png", range(1, 7)},
        {"Mouth_Panal_Tool_%d.png", {"2", "3", "6"}},
        {"NS_MG_bone_%d.png", range(1, 5)},
        {"NS_MG_bone_thumb_%d.png", range(1, 5)},
        {"Use_Sunglass_%d.png", range(1, 6)},
        {"kill_germs_%d.mp3", range(1, 4)},
        {"sunglass_thamb_%d.png", range(1, 6)}};
    return values;
}

// Turns the names file into concrete file names. Plain lines pass through unchanged and each
// format line yields one name per value in formatValues. A format with no row there records a
// failure and is left out, so the remaining names still get checked.
std::vector<std::string> namedAssets()
{
    std::ifstream in(MEDIPLUME_ASSET_NAMES);
    EXPECT_TRUE(in) << MEDIPLUME_ASSET_NAMES;
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#') continue;
        // npos is the largest value of its type, so min picks the placeholder that is present, or
        // the earlier of two, and gives npos only when the line has neither.
        const auto pos = std::min(line.find("%d"), line.find("%s"));
        if (pos == std::string::npos)
        {
            names.push_back(line);
            continue;
        }
        const auto it = formatValues().find(line);
        if (it == formatValues().end())
        {
            ADD_FAILURE() << "no known expansion for the format " << line;
            continue;
        }
        // The placeholder is two characters long, hence pos + 2. For "C%d_nose.png" pos is 1, and
        // the value "3" gives "C" + "3" + "_nose.png". Only one placeholder per line is replaced.
        for (const auto& v : it->second)
            names.push_back(line.substr(0, pos) + v + line.substr(pos + 2));
    }
    return names;
}

TEST(AssetPack, EveryNamedAssetIsInTheManifestAndThePack)
{
    const auto names = namedAssets();
    // Without a floor on the count, an empty or cut-off names file would let the loop below pass
    // with little or nothing checked.
    EXPECT_GT(names.size(), 400u);
    for (const auto& name : names)
    {
        EXPECT_NE(manifest().find(name), nullptr) << name << " is not in the manifest";
        EXPECT_TRUE(std::filesystem::is_regular_file(kPack + "/" + name)) << name << " is not in the pack";
    }
    // And the pack holds everything the manifest lists (pages and the licence included).
    for (const auto& a : manifest().assets)
        EXPECT_TRUE(std::filesystem::is_regular_file(kPack + "/" + a.name)) << a.name;
}

TEST(AssetPack, EveryPictureDecodesAtItsManifestSizeAndShowsSomething)
{
    int checked = 0;
    for (const auto& a : manifest().assets)
    {
        if (!a.isPicture()) continue;
        std::string error;
        const auto image = engine::decodePng(kPack + "/" + a.name, &error);
        // Must be an ASSERT, since the lines below read through the image.
        ASSERT_TRUE(image) << a.name << ": " << error;
        EXPECT_EQ(image->width, a.width) << a.name;
        EXPECT_EQ(image->height, a.height) << a.name;
        std::size_t opaque = 0;
        // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 visits
        // the alpha values alone.
        for (std::size_t i = 3; i < image->pixels.size(); i += 4)
            opaque += image->pixels[i] > 0;
        // Dividing by 4 turns bytes into pixels and dividing by 20 takes a twentieth of them. A
        // 100 by 100 picture has 40000 bytes, so more than 500 of its pixels must have some alpha.
        EXPECT_GT(opaque, image->pixels.size() / 4 / 20) << a.name << " is (almost) empty";
        ++checked;
    }
    EXPECT_GT(checked, 350);
}

TEST(AssetPack, SoundsAreMp3ThatTheMixerDecodes)
{
    // The dummy driver lets the mixer open on a machine without a sound device. It has to be set
    // before SDL_Init, which chooses the audio driver.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Mix_Init returns a mask of the decoders that are ready, not a success code, so the MP3 bit
    // is tested on its own.
    ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    std::set<std::size_t> lengths;
    const auto sounds = assetsOfKind({"sound", "music"});
    EXPECT_GE(sounds.size(), 45u);
    for (const Asset* a : sounds)
    {
        const std::string path = kPack + "/" + a->name;
        std::ifstream in(path, std::ios::binary);
        unsigned char head[3] = {};
        in.read(reinterpret_cast<char*>(head), 3);
        // An MP3 begins either with an ID3 tag or directly with a frame, whose first eleven bits
        // are all set: 0xFF, then the top three bits of the next byte (0xE0). A missing or shorter
        // file leaves zeros in head and fails both tests.
        const bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
        const bool frame = head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || frame) << a->name << " does not start like an MP3";
        // Music goes through the mixer's separate music loader, which gives no decoded buffer to
        // measure, so these files are checked for their type and skip the length checks below.
        if (a->kind == "music")
        {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            EXPECT_NE(music, nullptr) << a->name << ": " << Mix_GetError();
            if (music)
            {
                EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3) << a->name;
                Mix_FreeMusic(music);
            }
            continue;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << a->name << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 44100u / 20) << a->name << " is shorter than 1/20 s";
        // A set keeps one entry per distinct decoded length, so its size at the end says how many
        // different lengths the effects have, not how many effects there are.
        lengths.insert(chunk->alen);
        Mix_FreeChunk(chunk);
    }
    // Tones differ by name, so effects can be told apart by ear (length alone already differs a lot).
    EXPECT_GT(lengths.size(), 10u);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}

TEST(AssetPack, ParticleFilesReadCleanlyAndEmit)
{
    const auto particles = assetsOfKind({"particle"});
    EXPECT_EQ(particles.size(), 4u);
    for (const Asset* a : particles)
    {
        // The warning list is shared by the whole engine. Clearing it before each read means that
        // whatever is found afterwards belongs to this file.
        engine::clearWarnings();
        const auto config = engine::readParticlePlist(kPack + "/" + a->name);
        ASSERT_TRUE(config) << a->name;
        // A file can load and still log warnings, so success alone isn't enough: each warning
        // becomes a failure that names the file.
        for (const auto& w : engine::warnings())
            ADD_FAILURE() << a->name << ": " << w.text;
        EXPECT_GT(config->maxParticles, 0) << a->name;
        EXPECT_GT(config->particleLifespan, 0.f) << a->name;
        EXPECT_GT(config->startParticleSize, 0.f) << a->name;
        EXPECT_GT(config->speed, 0.f) << a->name;
        EXPECT_GT(config->startColor.a, 0.f) << a->name;
        ASSERT_TRUE(config->textureImage) << a->name << ": no embedded picture";
        EXPECT_EQ(config->textureImage->width, 32) << a->name;
    }
}

TEST(AssetPack, SkeletonsReadCleanlyWithTheirAtlasAndAnimate)
{
    const auto skeletons = assetsOfKind({"skeleton"});
    EXPECT_EQ(skeletons.size(), 8u);
    for (const Asset* a : skeletons)
    {
        // Cleared once for both reads, because the check further down covers warnings from the
        // atlas and from the skeleton together.
        engine::clearWarnings();
        // The skeleton's manifest entry names its atlas in the atlas= attribute; the two file
        // names are not assumed to match.
        const auto atlas = engine::readAtlas(kPack + "/" + a->attributes.text("atlas"));
        ASSERT_TRUE(atlas) << a->name;
        ASSERT_EQ(atlas->pages.size(), 1u) << a->name;
        const Asset* page = manifest().find(atlas->pages[0].name);
        ASSERT_NE(page, nullptr) << a->name << ": its page " << atlas->pages[0].name << " is not listed";
        // The atlas must agree with the manifest about the page's size. The picture test holds the
        // manifest to the decoded PNG, so the region checks below, made against page, also hold
        // for the real picture.
        EXPECT_EQ(atlas->pages[0].width, page->width);
        EXPECT_EQ(atlas->pages[0].height, page->height);
        for (const auto& r : atlas->regions)
        {
            EXPECT_LE(r.x + r.width, page->width) << a->name << " region " << r.name;
            EXPECT_LE(r.y + r.height, page->height) << a->name << " region " << r.name;
        }

        auto data = engine::readSkeletonJson(kPack + "/" + a->name);
        ASSERT_TRUE(data) << a->name;
        for (const auto& w : engine::warnings())
            ADD_FAILURE() << a->name << ": " << w.text;
        // Moves the contents out of data, so only shared may be used from here on.
        const auto shared = std::make_shared<const engine::SkeletonData>(std::move(*data));
        ASSERT_NE(shared->defaultSkin(), nullptr) << a->name;
        // The region is looked up by the attachment's path rather than by its key in the skin.
        for (const auto& [key, attachment] : shared->defaultSkin()->attachments)
            EXPECT_NE(atlas->findRegion(attachment.path), nullptr)
                << a->name << ": no region " << attachment.path;

        engine::SkeletonPose pose(shared);
        // Taken before any animation is applied, so these are the bounds of the setup pose. For a
        // skeleton that is what the manifest's width and height must record.
        const auto setup = pose.bounds(&*atlas);
        EXPECT_FLOAT_EQ(setup.width, static_cast<float>(a->width)) << a->name;
        EXPECT_FLOAT_EQ(setup.height, static_cast<float>(a->height)) << a->name;
        for (const char* name : {"Animation_1", "Animation_2"})
        {
            const auto* animation = shared->findAnimation(name);
            ASSERT_NE(animation, nullptr) << a->name << " has no " << name;
            EXPECT_GT(animation->duration, 0.3f) << a->name << " " << name;
            // Visibly moving: some corner travels more than 2 units between the start and mid-way.
            pose.setToSetupPose();
            pose.applyAnimation(*animation, 0, true);
            const auto start = pose.quads(&*atlas);
            pose.applyAnimation(*animation, animation->duration * 0.45f, true);
            const auto mid = pose.quads(&*atlas);
            // The loop below uses one index for both lists, so they must be equally long before it
            // runs.
            ASSERT_EQ(start.size(), mid.size());
            // Holds the longest distance any single corner travels, so one moving part is enough.
            // A corner that shifts by 1 and 2 has moved about 2.24 and passes; one that shifts by
            // 1 and 1 has moved about 1.41 and doesn't.
            float moved = 0;
            for (std::size_t q = 0; q < start.size(); ++q)
                for (int c = 0; c < 4; ++c)
                    moved =
                        std::max(moved, std::hypot(start[q].x[c] - mid[q].x[c], start[q].y[c] - mid[q].y[c]));
            EXPECT_GT(moved, 2.f) << a->name << " " << name << " does not move";
        }
    }
}

TEST(AssetPack, GermsLookAliveButTheDyingTwinsInTheAnimationsTheyDieIn)
{
    // Jums_2 lives in the ear's close-up (Animation_1) and replaces a killed germ elsewhere
    // (Animation_2); Jums_7 only ever replaces a killed germ; every other germ is alive in both.
    const std::map<std::string, std::pair<bool, bool>> deadIn = {{"Jums_2.json", {false, true}},
                                                                 {"Jums_7.json", {true, true}}};
    int germs = 0;
    for (const Asset* a : assetsOfKind({"skeleton"}))
    {
        // The "skeleton" kind also holds skeletons of other styles, which have no dying twin to
        // check. The count after the loop makes sure this filter still lets seven through.
        if (a->attributes.text("style") != "germ") continue;
        ++germs;
        auto data = engine::readSkeletonJson(kPack + "/" + a->name);
        ASSERT_TRUE(data) << a->name;
        const auto shared = std::make_shared<const engine::SkeletonData>(std::move(*data));
        // The slot is found by name once and its index reused for both animations; a negative
        // index means there is no such slot.
        const int body = shared->findSlot("body");
        ASSERT_GE(body, 0) << a->name;
        // A germ without an entry in deadIn is expected to be alive in both animations.
        const auto expected = deadIn.count(a->name) ? deadIn.at(a->name) : std::pair{false, false};
        engine::SkeletonPose pose(shared);
        int i = 0;
        for (const char* name : {"Animation_1", "Animation_2"})
        {
            // The pair follows the order of the names in this loop: first belongs to Animation_1
            // and second to Animation_2, so reordering the names would swap the expectations.
            const bool dead = i++ == 0 ? expected.first : expected.second;
            // Without this reset, an attachment set by the first animation could still be in the
            // slot when the second is checked.
            pose.setToSetupPose();
            // 0.2 lies inside both animations, since the skeleton test above requires each to last
            // longer than 0.3.
            pose.applyAnimation(*shared->findAnimation(name), 0.2f, true);
            EXPECT_EQ(pose.slotAttachment(body), dead ? "body_dead" : "body") << a->name << " " << name;
        }
    }
    EXPECT_EQ(germs, 7);
}

TEST(AssetPack, FontsAreFreeTypeFontsWithTheirLicence)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const Asset* a : assetsOfKind({"font"}))
    {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, (kPack + "/" + a->name).c_str(), 0, &face), 0) << a->name;
        // FreeType returns glyph index 0 for a character the font doesn't map, so anything else
        // proves the glyph is there. One letter and one digit stand for the rest.
        EXPECT_NE(FT_Get_Char_Index(face, 'A'), 0u) << a->name;
        EXPECT_NE(FT_Get_Char_Index(face, '7'), 0u) << a->name;
        // Faces belong to the library, so each is released before FT_Done_FreeType below.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    const auto licences = assetsOfKind({"licence"});
    // ASSERT, because licences[0] is read on the next line.
    ASSERT_EQ(licences.size(), 1u);
    EXPECT_GT(std::filesystem::file_size(kPack + "/" + licences[0]->name), 500u);
}

// Where the finger holds a tool: its anchor point, in its own picture (origin bottom-left). A probe
// line's anchor= is that use's own (a scene that holds the same picture at another point).
assetpack::Point anchorPoint(const Asset& tool, const assetpack::Probe* use = nullptr)
{
    // The probe's own anchor wins, then the tool's, then the centre. Anchors are fractions of the
    // picture, so 0.5,0.5 on a 200 by 100 tool gives the point (100, 50).
    const auto anchor = (use ? use->attributes.point("anchor") : std::nullopt)
                            .value_or(tool.attributes.point("anchor").value_or(assetpack::Point{0.5, 0.5}));
    return {anchor.x * tool.width, anchor.y * tool.height};
}

// Where a probe meets the world, in the tool's own picture (origin bottom-left).
assetpack::Point probePoint(const assetpack::Probe& probe, const Asset& tool)
{
    // A tip= is already a point in the picture and is used as it stands. A probe= is a distance
    // from the anchor: with the anchor at (100, 50), probe=30,-20 gives (130, 30).
    if (const auto tip = probe.attributes.point("tip")) return *tip;
    const auto offset = probe.attributes.point("probe").value_or(assetpack::Point{});
    // The probe is passed on so that its own anchor=, if it has one, is the point measured from.
    return {anchorPoint(tool, &probe).x + offset.x, anchorPoint(tool, &probe).y + offset.y};
}

TEST(AssetPack, EveryToolsHitPointLiesInsideItAndEveryTargetCanBeMet)
{
    EXPECT_GE(manifest().probes.size(), 25u);
    for (const auto& probe : manifest().probes)
    {
        SCOPED_TRACE("manifest line " + std::to_string(probe.line) + " (" + probe.attributes.text("source") +
                     ")");
        const Asset* tool = manifest().find(probe.tool);
        ASSERT_NE(tool, nullptr) << probe.tool;
        // Comparing the two answers with != is an exclusive or: it fails when both attributes are
        // given as well as when neither is.
        ASSERT_TRUE(probe.attributes.has("tip") != probe.attributes.has("probe"))
            << "needs one of tip= or probe=";
        const auto p = probePoint(probe, *tool);
        // The edges count as inside, so a point at exactly the tool's width passes here, though
        // the pixel test further down finds no pixel there.
        EXPECT_TRUE(p.x >= 0 && p.x <= tool->width && p.y >= 0 && p.y <= tool->height)
            << probe.tool << " " << tool->width << "x" << tool->height << ": hit point (" << p.x << ", "
            << p.y << ") is outside";
        const auto box = probe.attributes.numbers("box");
        // Checked before box[0] and box[1] are read; a missing or malformed box must stop here.
        ASSERT_EQ(box.size(), 2u) << "box=WxH";
        EXPECT_GE(std::min(box[0], box[1]), 7.0) << "a probe box this small is hard to land";
        const Asset* target = manifest().find(probe.attributes.text("target"));
        ASSERT_NE(target, nullptr) << probe.attributes.text("target");
        ASSERT_TRUE(target->isPicture() || target->kind == "skeleton");
        // Without target_scale the target is shown at its own size. A 60 by 40 target at 0.5 is
        // only 20 on its shorter side and fails the check below.
        const double scale = probe.attributes.number("target_scale", 1);
        // A child must be able to find it: the target as shown is at least 24 points on each side.
        EXPECT_GE(std::min(target->width, target->height) * scale, 24.0)
            << target->name << " at scale " << scale;
    }
}

// The offset= in the manifest repeats what the anchor and hit point already imply. Recomputing it
// here means that moving either one without updating offset= fails the test.
TEST(AssetPack, EveryToolRecordsItsFingerToTipOffset)
{
    for (const auto& probe : manifest().probes)
    {
        SCOPED_TRACE("manifest line " + std::to_string(probe.line));
        const Asset* tool = manifest().find(probe.tool);
        ASSERT_NE(tool, nullptr) << probe.tool;
        const auto offset = probe.attributes.point("offset");
        ASSERT_TRUE(offset) << probe.tool << " has no offset=DX,DY";
        const auto p = probePoint(probe, *tool);
        // A tool mirrored by a negative scale carries its tip round its anchor.
        const double mirrored = probe.attributes.text("mirror") == "scale" ? -1 : 1;
        // Only x changes sign. With the anchor at x 100 and the tip at x 130 the offset is 30, or
        // -30 with mirror=scale. The tolerance leaves room for decimals rounded in the manifest.
        EXPECT_NEAR(offset->x, mirrored * (p.x - anchorPoint(*tool, &probe).x), 0.01) << probe.tool;
        EXPECT_NEAR(offset->y, p.y - anchorPoint(*tool, &probe).y, 0.01) << probe.tool;
    }
}

// The colour of every tool's working end.
bool isWorkingEndPink(const std::uint8_t* rgba)
{
    // The bytes widen to int before the subtraction, so differences can go below zero and abs
    // works. The ranges that pass are red 232 to 255, green 23 to 69 and blue 76 to 122, with
    // alpha above 200.
    return rgba[3] > 200 && std::abs(rgba[0] - 0xFF) < 24 && std::abs(rgba[1] - 0x2E) < 24 &&
           std::abs(rgba[2] - 0x63) < 24;
}

TEST(AssetPack, EveryToolIsOpaqueAtItsTipAndItsWorkingEndStandsOutThere)
{
    for (const auto& probe : manifest().probes)
    {
        SCOPED_TRACE("manifest line " + std::to_string(probe.line) + " (" + probe.attributes.text("source") +
                     ")");
        const Asset* tool = manifest().find(probe.tool);
        ASSERT_NE(tool, nullptr) << probe.tool;
        std::string error;
        const auto image = engine::decodePng(kPack + "/" + tool->name, &error);
        ASSERT_TRUE(image) << error;
        // As the scene shows it: a probe with flip=1 is on a mirrored sprite.
        const auto p = probePoint(probe, *tool);
        const bool mirrored = probe.attributes.number("flip", 0) != 0;
        // Takes coordinates from the bottom-left, while the image stores its top row first, so the
        // row is turned over. In a 100 by 50 picture (0, 0) reads row 49, column 0, or column 99
        // when mirrored. Points outside give null, which callers must check.
        const auto pixel = [&](int x, int y) -> const std::uint8_t*
        {
            const int fx = mirrored ? image->width - 1 - x : x;
            const int row = image->height - 1 - y;
            if (fx < 0 || row < 0 || fx >= image->width || row >= image->height) return nullptr;
            return &image->pixels[(static_cast<std::size_t>(row) * image->width + fx) * 4];
        };
        // Floor rather than a bare cast, which rounds towards zero: -0.5 has to become -1, outside
        // the picture, and not column 0.
        const int tx = static_cast<int>(std::floor(p.x)), ty = static_cast<int>(std::floor(p.y));
        const std::uint8_t* at = pixel(tx, ty);
        ASSERT_NE(at, nullptr) << probe.tool << ": the tip is outside the picture";
        EXPECT_GT(at[3], 200) << probe.tool << " is not opaque at its tip (" << p.x << ", " << p.y << ")";
        // A tool that works with one end (its hit box smaller than itself) shows that end in the
        // working-end pink, within a few points of the tip.
        const auto box = probe.attributes.numbers("box");
        // Skips props, and tools whose hit box covers more than half their picture, as those work
        // with their whole body. For a 100 by 100 tool, a 60 by 60 box doubles to 7200 and is
        // checked; an 80 by 80 box doubles to 12800, above 10000, and is skipped.
        if (tool->kind == "prop" || box.size() != 2 || box[0] * box[1] * 2 > tool->width * tool->height)
            continue;
        // Counts over a 17 by 17 square centred on the tip, 289 pixels at most. Near an edge part
        // of the square falls outside, where pixel gives null and nothing is counted.
        int pink = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
                if (const auto* q = pixel(tx + dx, ty + dy); q && isWorkingEndPink(q)) ++pink;
        EXPECT_GE(pink, 12) << probe.tool << ": no working end drawn at its tip (" << p.x << ", " << p.y
                            << ")";
    }
}

TEST(AssetPack, EveryLabelledPictureDiffersFromItsDefaultTwin)
{
    int labelled = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MEDIPLUME_LABELLED_PACK_DIR))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(name);
        ASSERT_NE(manifest().find(name), nullptr) << "not in the manifest";
        std::string error;
        const auto withName = engine::decodePng(entry.path().string(), &error);
        ASSERT_TRUE(withName) << error;
        const auto plain = engine::decodePng(kPack + "/" + name, &error);
        ASSERT_TRUE(plain) << error;
        // Both buffers are walked with one index below, so unequal sizes must stop the test first.
        ASSERT_EQ(withName->width, plain->width);
        ASSERT_EQ(withName->height, plain->height);
        std::size_t differ = 0;
        // The sum binds tighter than the comparison, so each pixel adds 1 when its changes in red,
        // green and alpha total more than 60. Changes of 30, 20 and 20 make 70 and count; fainter
        // differences are ignored.
        for (std::size_t i = 0; i < plain->pixels.size(); i += 4)
            differ += std::abs(plain->pixels[i] - withName->pixels[i]) +
                          std::abs(plain->pixels[i + 1] - withName->pixels[i + 1]) +
                          std::abs(plain->pixels[i + 3] - withName->pixels[i + 3]) >
                      60;
        EXPECT_GT(differ, 30u) << "the labelled picture shows no name";
        ++labelled;
    }
    // Nearly every picture has room for its name.
    EXPECT_GT(labelled, 300);
}

// The box a placed picture covers in the scene.
struct Box
{
    // The lower-left corner comes first, then the upper-right. Both methods rely on x0 <= x1 and
    // y0 <= y1.
    double x0, y0, x1, y1;
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // Edges are inclusive, so boxes that merely touch overlap: 10 to 20 and 20 to 30 share the
    // value 20.
    bool overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

Box placed(const Asset& a)
{
    // Throws if the asset has no at=, so every asset with a group= or places=jigsaw must carry
    // one.
    const auto at = a.attributes.point("at").value();
    const auto anchor = a.attributes.point("anchor").value_or(assetpack::Point{0.5, 0.5});
    const double s = a.attributes.number("scale", 1);
    // The anchor sits at the point at, and the box extends from it by the scaled size on either
    // side. An 80 by 40 picture at (200, 100), scale 0.5 and centred, covers (180, 90) to (220,
    // 110).
    return {at.x - anchor.x * a.width * s, at.y - anchor.y * a.height * s,
            at.x + (1 - anchor.x) * a.width * s, at.y + (1 - anchor.y) * a.height * s};
}

TEST(AssetPack, PicturesTappedSideBySideDoNotOverlap)
{
    // Only pictures with the same group= value are compared, since different groups may share the
    // same space.
    std::map<std::string, std::vector<const Asset*>> groups;
    for (const auto& a : manifest().assets)
        if (a.attributes.has("group")) groups[a.attributes.text("group")].push_back(&a);
    EXPECT_GE(groups.size(), 5u);
    for (const auto& [group, members] : groups)
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = i + 1; j < members.size(); ++j)
                EXPECT_FALSE(placed(*members[i]).overlaps(placed(*members[j])))
                    << group << ": " << members[i]->name << " overlaps " << members[j]->name;
}

TEST(AssetPack, AJigsawPieceDroppedOnAnotherPiecesPlaceIsNotTakenForItsOwn)
{
    std::vector<const Asset*> pieces;
    for (const auto& a : manifest().assets)
        if (a.attributes.text("places") == "jigsaw") pieces.push_back(&a);
    ASSERT_EQ(pieces.size(), 7u);
    // Every ordered pair is tried, 49 in all, because one piece's box covering another's place
    // doesn't mean the reverse is true.
    for (const Asset* piece : pieces)
        for (const Asset* other : pieces)
        {
            const auto at = other->attributes.point("at").value();
            // When the two are the same piece its place must lie inside its box; otherwise it must
            // lie outside. Neighbouring boxes may still overlap, as long as neither reaches the
            // other's place.
            EXPECT_EQ(placed(*piece).contains(at.x, at.y), piece == other)
                << piece->name << " and the place of " << other->name;
        }
}

// The eye close-up puts the syringe's medicine behind its barrel, at (115, 48) in the barrel's
// picture, turned 30 degrees clockwise and flipped upside down. Wherever the medicine is drawn the
// barrel must be there too, its walls on both sides, or the syringe looks pieced together.
TEST(AssetPack, TheSyringesMedicineShowsOnlyInsideItsBarrel)
{
    std::string error;
    const auto barrel = engine::decodePng(kPack + "/ES_Mini_Usetop_part.png", &error);
    ASSERT_TRUE(barrel) << error;
    const auto liquid = engine::decodePng(kPack + "/ES_Mini_Useliquead.png", &error);
    ASSERT_TRUE(liquid) << error;
    const double turn = 30 * M_PI / 180, c = std::cos(turn), s = std::sin(turn);
    // Reads alpha at a point measured from the bottom-left. Anything outside the picture counts as
    // fully transparent, so a search that runs off the barrel simply finds no wall.
    const auto alpha = [](const engine::ImageRGBA& image, double x, double y) -> int
    {
        const int px = static_cast<int>(std::floor(x)),
                  row = image.height - 1 - static_cast<int>(std::floor(y));
        if (px < 0 || row < 0 || px >= image.width || row >= image.height) return 0;
        return image.pixels[(static_cast<std::size_t>(row) * image.width + px) * 4 + 3];
    };
    int shown = 0, outside = 0;
    for (int y = 0; y < liquid->height; ++y)
        for (int x = 0; x < liquid->width; ++x)
        {
            // The added 0.5 samples the centre of the pixel. Pixels less than about half opaque
            // are treated as not drawn.
            if (alpha(*liquid, x + 0.5, y + 0.5) < 128) continue;
            ++shown;
            // Into the barrel's picture: about the bar's middle, flipped, then turned clockwise.
            const double bx = x + 0.5 - liquid->width / 2.0, by = -(y + 0.5 - liquid->height / 2.0);
            // With y pointing up, this is a clockwise turn. A point 10 to the right of the bar's
            // middle has bx 10 and by 0, and lands at about (123.66, 43) in the barrel's picture.
            const double qx = 115 + bx * c + by * s, qy = 48 - bx * s + by * c;
            // Searches from the pixel along (s, c), the bar's crosswise direction after the turn,
            // with dir choosing the side. Steps of half a pixel keep a thin wall from being jumped
            // over, and the search gives up before 24. An opaque barrel pixel at the start
            // satisfies both sides.
            const auto wall = [&](double dir)
            {
                for (double d = 0; d < 24; d += 0.5)
                    if (alpha(*barrel, qx + dir * s * d, qy + dir * c * d) > 200) return true;
                return false;
            };
            if (!wall(1) || !wall(-1)) ++outside;
        }
    // An empty medicine picture would have no pixel outside the barrel and pass the next check, so
    // a minimum is required first.
    EXPECT_GT(shown, 500) << "the medicine is hardly drawn";
    EXPECT_EQ(outside, 0) << "pixels of the medicine with no barrel round them";
}

} // namespace
