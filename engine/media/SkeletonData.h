#pragma once
// A skeleton as described by its ".json" file: bones, slots, skins of region attachments and
// animations (pure data, read once and shared by every pose made from it).
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine
{

struct SkeletonColor
{
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

// Lengths and positions are in the skeleton's units (times the scale it was read with); angles in
// degrees, counterclockwise positive; y up.
struct BoneData
{
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for a root
    float length = 0;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float shearX = 0;
    float shearY = 0;
};

struct SlotData
{
    std::string name;
    int bone = 0;
    std::string attachment; // shown in the set-up pose; empty for none
    SkeletonColor color;
};

// A picture on a bone: a width × height rectangle centred on (x, y) in the bone's space, turned by
// rotation and scaled. Its picture is the atlas region named path.
struct RegionAttachment
{
    std::string name;
    std::string path;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float width = 0;
    float height = 0;
    SkeletonColor color;
};

struct SkinData
{
    // Orders (slot, name) keys and finds them by a string_view name without copying it.
    struct KeyLess
    {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const std::pair<int, A>& a, const std::pair<int, B>& b) const
        {
            if (a.first != b.first) return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };

    std::string name;
    // (slot index, attachment name as the slots and timelines call it) → attachment
    std::map<std::pair<int, std::string>, RegionAttachment, KeyLess> attachments;

    const RegionAttachment* find(int slot, std::string_view name) const;
};

enum class CurveType
{
    Linear,  // values move in a straight line to the next key (bezier curves are read as this)
    Stepped, // the value holds until the next key
};

struct RotateKey
{
    float time = 0;
    float angle = 0; // degrees added to the bone's set-up rotation
    CurveType curve = CurveType::Linear;
};

// A translate key (added to the set-up position) or a scale key (multiplying the set-up scale).
struct PairKey
{
    float time = 0;
    float x = 0;
    float y = 0;
    CurveType curve = CurveType::Linear;
};

struct AttachmentKey
{
    float time = 0;
    std::string name; // empty: the slot shows nothing
};

// Keys are sorted by time.
struct BoneTimelines
{
    int bone = 0;
    std::vector<RotateKey> rotate;
    std::vector<PairKey> translate;
    std::vector<PairKey> scale;
};

struct SlotTimelines
{
    int slot = 0;
    std::vector<AttachmentKey> attachment;
};

struct AnimationData
{
    std::string name;
    float duration = 0; // time of the last key
    std::vector<BoneTimelines> bones;
    std::vector<SlotTimelines> slots;
};

struct SkeletonData
{
    std::string file; // the name it was read under, for messages
    std::string hash;
    std::string version; // the editor version that wrote it, as written
    float x = 0;         // the set-up pose's extent as the editor measured it
    float y = 0;
    float width = 0;
    float height = 0;

    std::vector<BoneData> bones; // parents before children
    std::vector<SlotData> slots; // in drawing order, back to front
    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;

    int findBone(std::string_view name) const; // index or -1
    int findSlot(std::string_view name) const; // index or -1
    const SkinData* findSkin(std::string_view name) const;
    const SkinData* defaultSkin() const { return findSkin("default"); }
    const AnimationData* findAnimation(std::string_view name) const;
};

// Reads a ".json" skeleton, multiplying its lengths and positions by scale. Both forms of "skins" (an
// object of skins, or an array of {"name", "attachments"}) are read. What the reader does not use
// (meshes and other attachment types, constraints, events, deform, draw order, colour timelines) is
// warned about once and ignored. A missing or corrupt file is reported through warnOnce with the file
// name and reason and gives nothing.
std::optional<SkeletonData> readSkeletonJson(const std::string& path, float scale = 1);
std::optional<SkeletonData> readSkeletonJsonFromMemory(const char* data, std::size_t size,
                                                       const std::string& nameForMessages, float scale = 1);

} // namespace engine
