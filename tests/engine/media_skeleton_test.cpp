/*
 * Reads skeleton JSON into constant shared data, poses it, plays animations on it and compares the
 * results with fixed numbers. Data flows one way: a loaded skeleton goes into a pose or an
 * animation state, the state writes into the pose, and the pose yields bone values, quads and
 * bounds. Messages are looked up in the engine's shared warning list, which outlives a single
 * test, so each test that searches it clears it first. Angles are in degrees, counterclockwise,
 * with y pointing up.
 */
#include "engine/core/Log.h"
#include "engine/media/SkeletonAnimationState.h"
#include "engine/media/SkeletonData.h"
#include "engine/media/SkeletonPose.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const std::string kSkeleton = std::string(MEDIPLUME_TEST_DATA) + "/skeleton/";
// The same skeleton written by an older editor (skins as an object) and a newer one (as an array).
const char* const kForms[] = {"germ_object_skins.json", "germ_array_skins.json"};

// Matches on a part of the text, so callers can leave out wording that comes from the JSON
// library. An empty part would match as soon as there is one warning.
bool warned(const std::string& part)
{
    for (const auto& w : engine::warnings())
        if (w.text.find(part) != std::string::npos) return true;
    return false;
}

// Turns the optional result into a shared pointer, since poses and animation states are built from
// one. A failed read becomes null, which callers must check before use.
std::shared_ptr<const engine::SkeletonData> load(const std::string& file, float scale = 1)
{
    auto data = engine::readSkeletonJson(kSkeleton + file, scale);
    return data ? std::make_shared<const engine::SkeletonData>(std::move(*data)) : nullptr;
}

// Passes the size along with the pointer, so an empty text is a valid call. The name stands in for
// the file name at the start of each warning.
std::optional<engine::SkeletonData> readText(const std::string& text, const std::string& name = "test.json")
{
    return engine::readSkeletonJsonFromMemory(text.data(), text.size(), name);
}

// Expects the lower left corner and the size. The checks are not fatal, so one wrong edge still
// lets the others report, each with the label in front of the reader.
void expectBounds(const engine::SkeletonBounds& b, float x, float y, float w, float h,
                  const std::string& what)
{
    EXPECT_FALSE(b.empty) << what;
    EXPECT_NEAR(b.x, x, 1e-3) << what;
    EXPECT_NEAR(b.y, y, 1e-3) << what;
    EXPECT_NEAR(b.width, w, 1e-3) << what;
    EXPECT_NEAR(b.height, h, 1e-3) << what;
}

TEST(MediaSkeleton, BothSkinFormsReadTheSameSkeleton)
{
    for (const char* file : kForms)
    {
        SCOPED_TRACE(file);
        const auto data = load(file);
        ASSERT_TRUE(data);
        EXPECT_FLOAT_EQ(data->width, 120);
        EXPECT_FLOAT_EQ(data->height, 90);

        // Fatal, because the lines below index into the list and would run past its end if bones
        // were missing.
        ASSERT_EQ(data->bones.size(), 4u);
        const auto& arm = data->bones[2];
        EXPECT_EQ(arm.name, "arm");
        // Parents are indices into the same list, with -1 for the root, so the arm hangs on bone
        // 1, the body.
        EXPECT_EQ(arm.parent, 1);
        EXPECT_FLOAT_EQ(arm.length, 40);
        EXPECT_FLOAT_EQ(arm.x, 30);
        EXPECT_FLOAT_EQ(arm.rotation, -90);
        EXPECT_FLOAT_EQ(arm.scaleX, 2);
        EXPECT_FLOAT_EQ(arm.scaleY, 0.5f);
        EXPECT_EQ(data->bones[0].parent, -1);

        ASSERT_EQ(data->slots.size(), 4u);
        EXPECT_EQ(data->slots[1].name, "arm");
        EXPECT_EQ(data->slots[1].bone, 2);
        EXPECT_FLOAT_EQ(data->slots[1].color.r, 1);
        EXPECT_FLOAT_EQ(data->slots[1].color.g, 0);
        // Colour channels are bytes divided by 255, so an alpha byte of 128 becomes about 0.502
        // and not exactly one half.
        EXPECT_NEAR(data->slots[1].color.a, 128 / 255.f, 1e-6);
        EXPECT_EQ(data->slots[2].attachment, "eye_open");
        // An empty name means that the slot shows nothing in the set-up pose.
        EXPECT_TRUE(data->slots[3].attachment.empty());

        ASSERT_EQ(data->skins.size(), 2u);
        const auto* skin = data->defaultSkin();
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->attachments.size(), 4u); // the mesh or clipping attachment is left out
        const auto* body = skin->find(0, "body");
        ASSERT_TRUE(body);
        EXPECT_FLOAT_EQ(body->x, 5);
        EXPECT_FLOAT_EQ(body->rotation, -90);
        EXPECT_FLOAT_EQ(body->width, 120);
        EXPECT_FLOAT_EQ(body->height, 90);
        EXPECT_EQ(body->path, "body");
        const auto* eye = skin->find(2, "eye_open");
        ASSERT_TRUE(eye);
        EXPECT_EQ(eye->path, "eye"); // from "name" in the older form, "path" in the newer
        // Leaving out an attachment type that is not read must not fail the file: the lookup gives
        // null while the rest of the skin stays usable.
        EXPECT_FALSE(skin->find(3, "blob"));
        ASSERT_TRUE(data->findSkin("angry"));
        EXPECT_FLOAT_EQ(data->findSkin("angry")->find(2, "eye_open")->scaleX, 2);

        const auto* walk = data->findAnimation("Animation_1");
        ASSERT_TRUE(walk);
        EXPECT_FLOAT_EQ(walk->duration, 2);
        // Only bones with timelines are listed: one entry here, although the skeleton has four
        // bones. An entry's position is therefore not a bone index.
        ASSERT_EQ(walk->bones.size(), 1u);
        EXPECT_EQ(walk->bones[0].rotate.size(), 3u);
        EXPECT_EQ(walk->bones[0].rotate[1].curve, engine::CurveType::Stepped);
        EXPECT_FLOAT_EQ(walk->bones[0].scale[0].x, 1);
        ASSERT_EQ(walk->slots.size(), 1u);
        EXPECT_EQ(walk->slots[0].attachment[0].name, "eye_shut");
        // A key with an empty name hides the slot from that time on. It is a real key and must not
        // be dropped.
        EXPECT_TRUE(walk->slots[0].attachment[1].name.empty());
        EXPECT_FLOAT_EQ(data->findAnimation("Animation_2")->duration, 1);
    }
}

TEST(MediaSkeleton, WhatIsNotReadIsWarnedAbout)
{
    // Other tests load these same files, so warnings left from them could satisfy the checks even
    // if this load said nothing.
    engine::clearWarnings();
    ASSERT_TRUE(load("germ_object_skins.json"));
    for (const char* text : {"'ik' is not read", "'events' is not read", "attachment type 'mesh' is not read",
                             "animation key 'events' is not read", "animation key 'deform' is not read",
                             "bezier curves are approximated as linear"})
        EXPECT_TRUE(warned("germ_object_skins.json: " + std::string(text))) << text;

    engine::clearWarnings();
    ASSERT_TRUE(load("germ_array_skins.json"));
    for (const char* text : {"attachment type 'clipping' is not read", "bone timeline 'shear' is not read",
                             "slot timeline 'rgba' is not read", "animation key 'drawOrder' is not read",
                             "bezier curves are approximated as linear"})
        EXPECT_TRUE(warned("germ_array_skins.json: " + std::string(text))) << text;
}

TEST(MediaSkeleton, UnreadableFilesGiveNothingAndSayWhy)
{
    engine::clearWarnings();
    EXPECT_FALSE(engine::readSkeletonJson(kSkeleton + "missing.json"));
    EXPECT_TRUE(warned("missing.json: file not found"));

    // Each reason is the start of the expected message, cut before the JSON library's own wording.
    // The value 1e999 is valid JSON but exceeds what a double holds, about 1.8e308. In the case of
    // 'a' and 'b' the parent does exist, but further down the list: a parent has to come before
    // its children.
    const struct
    {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty skeleton file"},
        {"{\"bones\": [", "not a skeleton (JSON parse error"},
        {"[1, 2]", "not a skeleton (the top level is not an object)"},
        {R"({"bones": [{"name": "a", "x": 1e999}]})", "not a skeleton (JSON number overflow"},
        {R"({"bones": {"name": "root"}})", "'bones' is not an array"},
        {R"({"bones": [{"x": 1}]})", "bone 0 has no name"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "bone 'a' has an unknown parent 'b'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})",
         "slot 's' has an unknown bone 'z'"},
    };
    // The warnings pile up across the cases without being cleared. That works because no reason is
    // contained in another case's message.
    for (const auto& c : cases)
    {
        EXPECT_FALSE(readText(c.text, "bad.json")) << c.reason;
        EXPECT_TRUE(warned(std::string("bad.json: ") + c.reason)) << c.reason;
    }
}

TEST(MediaSkeleton, OddValuesKeepDefaults)
{
    engine::clearWarnings();
    // Each odd value sits beside a good one, to show that a bad entry costs only itself. The
    // unknown slot 'nowhere' is skipped while the attachment for 's' in the same skin is still
    // read.
    const auto data = readText(R"({"bones": [{"name": "root", "x": "far", "scaleX": [2]}],
        "slots": [{"name": "s", "bone": "root", "color": "zz00zzff", "attachment": "a"}],
        "skins": {"default": {"nowhere": {"a": {}}, "s": {"a": {"width": 4, "height": 2}}}},
        "animations": {"run": {"bones": {"ghost": {}}, "slots": {"s": {"attachment": {"time": 0}}}}}})",
                               "odd.json");
    ASSERT_TRUE(data);
    // A value of the wrong type counts as absent: a position falls back to 0, a scale to 1 and a
    // colour to opaque white.
    EXPECT_FLOAT_EQ(data->bones[0].x, 0);
    EXPECT_FLOAT_EQ(data->bones[0].scaleX, 1);
    EXPECT_FLOAT_EQ(data->slots[0].color.r, 1);
    ASSERT_TRUE(data->defaultSkin());
    EXPECT_TRUE(data->defaultSkin()->find(0, "a"));
    for (const char* text :
         {"bone 'root': 'x' is not a number", "slot 's': colour 'zz00zzff' is not read",
          "skin 'default' names an unknown slot 'nowhere'", "animation 'run' names an unknown bone 'ghost'"})
        EXPECT_TRUE(warned(std::string("odd.json: ") + text)) << text;
}

TEST(MediaSkeleton, ScaleMultipliesLengthsAndPositions)
{
    // At 0.5 the body bone's x of 10 becomes 5, its length of 50 becomes 25, the picture's width
    // of 120 becomes 60 and the translate key of 20 becomes 10. Scale factors, in the set-up pose
    // and in keys, must stay as they are, or sizes would shrink twice.
    const auto data = load("germ_object_skins.json", 0.5f);
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->bones[1].x, 5);
    EXPECT_FLOAT_EQ(data->bones[1].length, 25);
    EXPECT_FLOAT_EQ(data->bones[2].scaleX, 2); // scales are not lengths
    EXPECT_FLOAT_EQ(data->defaultSkin()->find(0, "body")->width, 60);
    EXPECT_FLOAT_EQ(data->findAnimation("Animation_1")->bones[0].translate[1].x, 10);
    EXPECT_FLOAT_EQ(data->findAnimation("Animation_1")->bones[0].scale[1].x, 2);
}

TEST(MediaSkeletonPose, SetupPoseWorldTransformsAndBounds)
{
    const auto data = load("germ_object_skins.json");
    ASSERT_TRUE(data);
    engine::SkeletonPose pose(data);
    const auto& world = pose.worldTransforms();
    // The body bone stands at (10, 20) turned a quarter counterclockwise: its x axis points up.
    EXPECT_NEAR(world[1].apply({1, 0}).x, 10, 1e-5);
    EXPECT_NEAR(world[1].apply({1, 0}).y, 21, 1e-5);
    // The arm: turned back, scaled (2, 0.5), at (30, 0) along the body.
    EXPECT_NEAR(world[2].apply({1, 1}).x, 12, 1e-5);
    // The arm's origin is 30 up from (10, 20), so (10, 50). Its -90 cancels the body's 90, leaving
    // the scale: (10 + 1 · 2, 50 + 1 · 0.5) = (12, 50.5).
    EXPECT_NEAR(world[2].apply({1, 1}).y, 50.5, 1e-5);

    const auto quads = pose.quads();
    ASSERT_EQ(quads.size(), 3u); // body, arm, eye; the shadow slot shows nothing
    EXPECT_EQ(quads[1].slot, 1);
    // Corners are indexed with 0 at the bottom left and 2 at the top right. The 40 by 10 picture,
    // scaled by (2, 0.5), is 80 by 5 around (50, 50).
    EXPECT_NEAR(quads[1].x[0], 10, 1e-4); // arm bottom-left
    EXPECT_NEAR(quads[1].y[0], 47.5, 1e-4);
    EXPECT_NEAR(quads[1].x[2], 90, 1e-4); // arm top-right
    EXPECT_NEAR(quads[1].y[2], 52.5, 1e-4);
    EXPECT_NEAR(quads[1].color.a, 128 / 255.f, 1e-6);
    // The body covers x from -50 to 70 and y from -20 to 70. The arm pushes the right edge to 90
    // and the eye pushes the top to 75, hence 140 by 95.
    expectBounds(pose.bounds(), -50, -20, 140, 95, "setup");

    // With the atlas the body's quad shrinks to the picture left after blank edges were stripped.
    const auto atlas = engine::readAtlas(kSkeleton + "germ.atlas");
    ASSERT_TRUE(atlas);
    // The quad points at the atlas's own region and not at a copy, so the atlas has to outlive the
    // quads made with it.
    EXPECT_EQ(pose.quads(&*atlas)[0].region, atlas->findRegion("body"));
    // The left edge moves in by 8 and the bottom by 4. The right and top edges stay at 90 and 75,
    // because the arm and the eye set them.
    expectBounds(pose.bounds(&*atlas), -42, -16, 132, 91, "setup, trimmed");

    // Another skin's attachment wins over the default one of the same name.
    ASSERT_TRUE(pose.setSkin("angry"));
    // The eye is centred at y = 60 and its own x axis points up, so a scaleX of 2 makes it 60 high
    // instead of 30. The top goes from 75 to 90.
    expectBounds(pose.bounds(), -50, -20, 140, 110, "angry skin");
    EXPECT_FALSE(pose.setSkin("nobody"));

    pose.setSlotAttachment(0, "");
    pose.setSlotAttachment(1, "");
    pose.setSlotAttachment(2, "");
    EXPECT_TRUE(pose.bounds().empty);
    // With nothing to enclose, the size must be 0 and not a leftover from the search for the
    // smallest and largest corner.
    EXPECT_FLOAT_EQ(pose.bounds().width, 0);
    pose.setToSetupPose();
    EXPECT_EQ(pose.quads().size(), 3u);
}

TEST(MediaSkeletonPose, AnimationValuesAtChosenTimes)
{
    for (const char* file : kForms)
    {
        SCOPED_TRACE(file);
        const auto data = load(file);
        ASSERT_TRUE(data);
        const auto& walk = *data->findAnimation("Animation_1");
        engine::SkeletonPose pose(data);
        const struct
        {
            float time;
            bool loop;
            float rotation; // body: set-up 90 plus the key
            float x;        // set-up 10 plus the key
            float scaleX;   // set-up 1 times the key
            const char* eye;
        } cases[] = {
            {0.f, false, 90, 10, 1, "eye_open"},
            {0.25f, false, 97.5f, 12.5f, 1, "eye_open"}, // before the first scale and attachment keys
            {0.5f, false, 105, 15, 1, "eye_shut"},
            {1.f, false, 120, 20, 1.5f, "eye_shut"}, // the bezier key moves linearly
            {1.5f, false, 120, 25, 2, ""},           // the stepped key holds 30 until time 2
            {1.999f, false, 120, 29.99f, 2, ""},
            {2.f, false, 60, 30, 2, ""},
            {7.f, false, 60, 30, 2, ""},          // after the last key: held
            {2.5f, true, 105, 15, 1, "eye_shut"}, // looping wraps into the animation
            {4.f, true, 90, 10, 1, "eye_open"},
        };
        for (const auto& c : cases)
        {
            // Without this, a time before a timeline's first key would keep what the previous case
            // left. The last case expects "eye_open" right after one that set "eye_shut".
            pose.setToSetupPose();
            pose.applyAnimation(walk, c.time, c.loop);
            const auto& body = pose.bones()[1];
            EXPECT_NEAR(body.rotation, c.rotation, 1e-3) << c.time;
            EXPECT_NEAR(body.x, c.x, 1e-3) << c.time;
            // The y key falls by 10 while x rises by 20, so at 0.5 s x is 15 and y is 17.5.
            EXPECT_NEAR(body.y, 20 - (c.x - 10) / 2, 1e-3) << c.time;
            EXPECT_NEAR(body.scaleX, c.scaleX, 1e-4) << c.time;
            // The key's scaleY goes from 1 to 3 while scaleX goes from 1 to 2. At 1 s they stand
            // at 2 and 1.5, which shows that the axes are interpolated separately.
            EXPECT_NEAR(body.scaleY, 1 + (c.scaleX - 1) * 2, 1e-4) << c.time;
            EXPECT_EQ(pose.slotAttachment(2), c.eye) << c.time;
            EXPECT_FLOAT_EQ(pose.bones()[2].rotation, -90) << "bones without timelines keep their values";
        }
    }
}

TEST(MediaSkeletonPose, BoundsFollowBoneScale)
{
    const auto data = load("germ_array_skins.json");
    ASSERT_TRUE(data);
    engine::SkeletonPose pose(data);
    const auto& shrink = *data->findAnimation("Animation_2"); // the arm's scale from 1 to 0 in 1 s
    // The key is 0.5 here and multiplies the arm's set-up scale of 2, giving 1.
    pose.applyAnimation(shrink, 0.5f, false);
    // The arm reaches x = 10 + 40 · 1 = 50, inside the body's 70: the hull is the body and eye alone.
    expectBounds(pose.bounds(), -50, -20, 120, 95, "arm at half scale");

    pose.setToSetupPose();
    // Bones can be written directly and the next bounds call picks the change up. The body picture
    // then spans y from -60 to 120 and the eye from 70 to 130, so the height is 190.
    pose.bones()[1].scaleX = 2; // the body bone doubled along its own x axis (pointing up)
    // Everything on the body stretches along the body's axis: the eye, on the body at x = 40, moves
    // up to 100 and grows to 60 high.
    expectBounds(pose.bounds(), -50, -60, 140, 190, "body doubled");
}

TEST(MediaSkeletonAnimationState, TracksAdvanceLoopAndClear)
{
    const auto data = load("germ_object_skins.json");
    ASSERT_TRUE(data);
    engine::SkeletonPose pose(data);
    engine::SkeletonAnimationState state(data);

    engine::clearWarnings();
    EXPECT_FALSE(state.setAnimation(0, "Nope", true));
    EXPECT_TRUE(warned("germ_object_skins.json: no animation 'Nope'"));
    // An index beyond the tracks is refused, and asking for that track gives null.
    EXPECT_FALSE(state.setAnimation(99, "Animation_1", true));
    EXPECT_FALSE(state.track(99));

    ASSERT_TRUE(state.setAnimation(0, "Animation_1", false));
    for (int i = 0; i < 30; ++i) // half a second at 60 frames a second
        state.update(1.f / 60);
    state.apply(pose);
    // The tolerance is wider here because thirty additions of 1/60 in float do not land exactly on
    // 0.5.
    EXPECT_NEAR(pose.bones()[1].rotation, 105, 0.01);
    EXPECT_FALSE(state.track(0)->complete());
    state.update(5.f);
    EXPECT_TRUE(state.track(0)->complete());
    // The pose is not reset in between. The result is 90 - 30 = 60 and not 105 - 30 = 75, so keys
    // are added to the set-up value and repeated applies do not build up.
    state.apply(pose);
    EXPECT_NEAR(pose.bones()[1].rotation, 60, 0.01); // played once: the last key holds

    // A later track overrides the bones it keys; looping wraps time.
    ASSERT_TRUE(state.setAnimation(0, "Animation_1", true));
    ASSERT_TRUE(state.setAnimation(1, "Animation_2", true));
    // Setting track 0 again restarted its time. It now stands at 2.5, which wraps to 0.5; carried
    // on from 5.5 it would be at 8, wrap to 0 and give 90 instead of 105.
    state.update(2.5f);
    pose.setToSetupPose();
    state.apply(pose);
    EXPECT_NEAR(pose.bones()[1].rotation, 105, 0.01);
    EXPECT_NEAR(pose.bones()[2].scaleX, 2 * 0.5f, 1e-4); // Animation_2 at 0.5 s of its 1 s
    EXPECT_FALSE(state.track(0)->complete());

    state.clearTracks();
    // A cleared track can still be asked for; it just has no animation.
    EXPECT_FALSE(state.track(0)->animation);
    const float held = pose.bones()[1].rotation;
    state.update(1.f);
    state.apply(pose);
    EXPECT_FLOAT_EQ(pose.bones()[1].rotation, held); // cleared tracks leave the pose alone
}
} // namespace
