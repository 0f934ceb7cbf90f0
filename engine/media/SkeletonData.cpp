/*
 * Turns skeleton JSON into a SkeletonData whose parts refer to each other by index.
 * readSkeletonJson loads the bytes and hands them to readSkeletonJsonFromMemory, which parses them
 * and runs a SkeletonReader over the tree. The reader resolves bone and slot names to indices as
 * it goes, so each section depends on the ones read before it. Faults in bones or slots that would
 * leave an index without a target end the whole read; most lesser faults are reported and the item
 * is skipped or given a default. The find methods serve both the reader and later users of the
 * data.
 */
#include "engine/media/SkeletonData.h"

#include "engine/media/AssetFile.h"
#include "engine/media/AssetWarnings.h"
#include "engine/media/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine
{
namespace
{
using Json = nlohmann::json;

constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;
constexpr std::size_t kMaxBones = 2000;
constexpr std::size_t kMaxSlots = 2000;
// Counted separately for each list passed to keys(); beyond it the list is cut short, whereas too
// many bones or slots reject the file.
constexpr std::size_t kMaxKeys = 100000; // per timeline

// Thrown when the file as a whole cannot be used. readSkeletonJsonFromMemory catches it, warns
// with the reason and returns nullopt, so nothing read up to then reaches the caller.
struct Failure
{
    std::string reason;
};

// Builds one SkeletonData from one parsed tree. An instance is good for a single read(), because
// that call moves the result out of data_.
class SkeletonReader
{
public:
    SkeletonReader(AssetWarnings& report, float scale) : report_(report), scale_(scale) {}

    SkeletonData read(const Json& root)
    {
        if (!root.is_object()) throw Failure{"not a skeleton (the top level is not an object)"};
        // Kept in the data so that later messages, such as those of SkeletonAnimationState, can
        // name the file.
        data_.file = report_.file();
        // nlohmann::json walks an object in key order, which would put animations before bones.
        // This pass therefore reads only the header and reports unknown sections, leaving the
        // dependent ones to the fixed sequence below.
        for (const auto& [key, value] : root.items())
        {
            if (key == "skeleton")
                readInfo(value);
            else if (key != "bones" && key != "slots" && key != "skins" && key != "animations")
                report_.warn("'" + shownName(key) + "' is not read");
        }
        // Slots name bones, skins name slots, animations name both: read in that order.
        if (root.contains("bones")) readBones(root["bones"]);
        if (root.contains("slots")) readSlots(root["slots"]);
        if (root.contains("skins")) readSkins(root["skins"]);
        if (root.contains("animations")) readAnimations(root["animations"]);
        // data_ is a member, so without std::move the return would copy the whole skeleton.
        return std::move(data_);
    }

private:
    // A number member, or fallback when absent; a value of another type is reported.
    float number(const Json& object, const char* key, float fallback, std::string_view where)
    {
        // Absence is silent, but a null is present and not a number, so it is reported, unlike in
        // text().
        const auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (it->is_number() && std::isfinite(it->get<double>())) return toFloat(it->get<double>());
        report_.warn(std::string(where) + ": '" + key + "' is not a number");
        return fallback;
    }

    std::optional<std::string> text(const Json& object, const char* key, std::string_view where)
    {
        const auto it = object.find(key);
        // Null counts as absent and gives no warning; readSlotTimelines depends on this for
        // attachment keys that name nothing.
        if (it == object.end() || it->is_null()) return std::nullopt;
        if (it->is_string()) return it->get<std::string>();
        report_.warn(std::string(where) + ": '" + key + "' is not a string");
        return std::nullopt;
    }

    // "RRGGBBAA" (or "RRGGBB") in hexadecimal.
    SkeletonColor color(const Json& object, std::string_view where)
    {
        // The default colour is returned both when the member is absent and when it cannot be
        // read; only the second case warns.
        SkeletonColor c;
        const auto hex = text(object, "color", where);
        if (!hex) return c;
        // Converts the two digits at position i * 2 to 0..1. For "80" the value is 128 and the
        // result about 0.502.
        const auto channel = [&](std::size_t i) -> std::optional<float>
        {
            unsigned value = 0;
            const char* first = hex->data() + i * 2;
            const auto [end, ec] = std::from_chars(first, first + 2, value, 16);
            // Both characters must be used up: "1g" parses as 1 but stops after one character, so
            // it is refused.
            if (ec != std::errc() || end != first + 2) return std::nullopt;
            return static_cast<float>(value) / 255.f;
        };
        if (hex->size() == 8 || hex->size() == 6)
        {
            // Starting from 1 gives a six-digit colour full alpha: "FF8000" becomes 1, 0.502, 0,
            // 1. One bad channel rejects the whole colour, not just that channel.
            float v[4] = {1, 1, 1, 1};
            bool ok = true;
            for (std::size_t i = 0; i < hex->size() / 2 && ok; ++i)
            {
                const auto channelValue = channel(i);
                ok = channelValue.has_value();
                v[i] = channelValue.value_or(1.f);
            }
            if (ok) return {v[0], v[1], v[2], v[3]};
        }
        report_.warn(std::string(where) + ": colour '" + shownName(*hex) + "' is not read");
        return c;
    }

    void readInfo(const Json& info)
    {
        if (!info.is_object()) return report_.warn("'skeleton' is not an object");
        data_.hash = text(info, "hash", "skeleton").value_or("");
        data_.version = text(info, "spine", "skeleton").value_or("");
        // The load scale applies to positions and sizes only. Here and in the sections below,
        // angles, shears and scale factors are left as they are in the file.
        data_.x = number(info, "x", 0, "skeleton") * scale_;
        data_.y = number(info, "y", 0, "skeleton") * scale_;
        data_.width = number(info, "width", 0, "skeleton") * scale_;
        data_.height = number(info, "height", 0, "skeleton") * scale_;
    }

    // Reads bones in file order, and a bone's position in the array becomes its index. Parents are
    // looked up among the bones already stored, so a parent's index is lower than its child's and
    // the hierarchy cannot contain a cycle. A child listed before its parent fails as having an
    // unknown parent.
    void readBones(const Json& bones)
    {
        if (!bones.is_array()) throw Failure{"'bones' is not an array"};
        if (bones.size() > kMaxBones) throw Failure{"more than " + std::to_string(kMaxBones) + " bones"};
        for (const auto& b : bones)
        {
            if (!b.is_object()) throw Failure{"a bone is not an object"};
            BoneData bone;
            bone.name = text(b, "name", "bone").value_or("");
            if (bone.name.empty())
                throw Failure{"bone " + std::to_string(data_.bones.size()) + " has no name"};
            const std::string where = "bone '" + shownName(bone.name) + "'";
            // The duplicate is still stored and takes up an index. Lookups by name return the
            // first match, so children, slots and timelines attach to that one.
            if (data_.findBone(bone.name) >= 0)
                report_.warn(where + " is defined twice; the first one is used");
            if (const auto parent = text(b, "parent", where))
            {
                // A bone without a "parent" member skips this and keeps the default parent.
                bone.parent = data_.findBone(*parent);
                if (bone.parent < 0)
                    throw Failure{where + " has an unknown parent '" + shownName(*parent) + "'"};
            }
            // With a load scale of 0.5, a length of 100 becomes 50, while a rotation of 90 stays
            // 90.
            bone.length = number(b, "length", 0, where) * scale_;
            bone.x = number(b, "x", 0, where) * scale_;
            bone.y = number(b, "y", 0, where) * scale_;
            bone.rotation = number(b, "rotation", 0, where);
            bone.scaleX = number(b, "scaleX", 1, where);
            bone.scaleY = number(b, "scaleY", 1, where);
            bone.shearX = number(b, "shearX", 0, where);
            bone.shearY = number(b, "shearY", 0, where);
            // The values were taken above; this loop only reports what the reader does not
            // support. The bone is kept whatever it finds.
            for (const auto& [key, value] : b.items())
            {
                if (key == "transform")
                {
                    if (!(value.is_string() && value.get<std::string>() == "normal"))
                        report_.warn("bone transform modes other than normal are not read");
                }
                else if (key == "inheritRotation" || key == "inheritScale")
                {
                    // An explicit true is the supported behaviour and passes silently; false or a
                    // non-boolean value is reported.
                    if (!(value.is_boolean() && value.get<bool>()))
                        report_.warn("bones that do not inherit rotation or scale are not read");
                }
                else if (key != "name" && key != "parent" && key != "length" && key != "x" && key != "y" &&
                         key != "rotation" && key != "scaleX" && key != "scaleY" && key != "shearX" &&
                         key != "shearY" && key != "color") // the editor's own colour for the bone
                    report_.warn("bone key '" + shownName(key) + "' is not read");
            }
            data_.bones.push_back(std::move(bone));
        }
    }

    // Reads slots in file order; the position becomes the index that skins and slot timelines
    // store. Bones must be in data_ already, since each slot is tied to one by index.
    void readSlots(const Json& slots)
    {
        if (!slots.is_array()) throw Failure{"'slots' is not an array"};
        if (slots.size() > kMaxSlots) throw Failure{"more than " + std::to_string(kMaxSlots) + " slots"};
        for (const auto& s : slots)
        {
            if (!s.is_object()) throw Failure{"a slot is not an object"};
            SlotData slot;
            slot.name = text(s, "name", "slot").value_or("");
            if (slot.name.empty())
                throw Failure{"slot " + std::to_string(data_.slots.size()) + " has no name"};
            const std::string where = "slot '" + shownName(slot.name) + "'";
            const auto bone = text(s, "bone", where);
            // A missing bone name and an unknown one both give -1 and end the read, so a stored
            // slot has a valid bone index.
            slot.bone = bone ? data_.findBone(*bone) : -1;
            if (slot.bone < 0)
                throw Failure{where + " has an unknown bone '" + shownName(bone.value_or("")) + "'"};
            slot.attachment = text(s, "attachment", where).value_or("");
            slot.color = color(s, where);
            for (const auto& [key, value] : s.items())
            {
                if (key == "blend")
                {
                    if (!(value.is_string() && value.get<std::string>() == "normal"))
                        report_.warn("slot blend modes other than normal are not read");
                }
                else if (key != "name" && key != "bone" && key != "attachment" && key != "color")
                    report_.warn("slot key '" + shownName(key) + "' is not read");
            }
            data_.slots.push_back(std::move(slot));
        }
    }

    // Accepts both file layouts and passes each skin to readSkin as a name and an object of slots.
    // Problems here only warn, so a skeleton can load without skins.
    void readSkins(const Json& skins)
    {
        if (skins.is_object()) // older files: {"default": {slot: {attachment: {...}}}}
        {
            for (const auto& [name, slots] : skins.items())
                readSkin(name, slots);
        }
        else if (skins.is_array()) // newer files: [{"name": "default", "attachments": {...}}]
        {
            for (const auto& skin : skins)
            {
                if (!skin.is_object())
                {
                    report_.warn("a skin is not an object");
                    continue;
                }
                const std::string name = text(skin, "name", "skin").value_or("");
                for (const auto& [key, value] : skin.items())
                    if (key != "name" && key != "attachments")
                        report_.warn("skin key '" + shownName(key) + "' is not read");
                const auto attachments = skin.find("attachments");
                // A skin without attachments is passed on as an empty object, so it is still
                // stored and findSkin can find it by name.
                readSkin(name, attachments == skin.end() ? Json::object() : *attachments);
            }
        }
        else
            report_.warn("'skins' is neither an object nor an array");
    }

    // Reads one skin into a map from slot index and attachment name to region. Unknown slots and
    // unsupported attachment types are dropped with a warning while the rest of the skin is kept.
    void readSkin(const std::string& name, const Json& slots)
    {
        SkinData skin;
        skin.name = name;
        const std::string where = "skin '" + shownName(name) + "'";
        if (!slots.is_object()) return report_.warn(where + " is not an object");
        for (const auto& [slotName, attachments] : slots.items())
        {
            const int slot = data_.findSlot(slotName);
            if (slot < 0)
            {
                report_.warn(where + " names an unknown slot '" + shownName(slotName) + "'");
                continue;
            }
            if (!attachments.is_object()) continue;
            for (const auto& [attachmentName, a] : attachments.items())
            {
                if (!a.is_object()) continue;
                const std::string at = "attachment '" + shownName(attachmentName) + "'";
                // An attachment that states no type is taken as a region.
                const std::string type = text(a, "type", at).value_or("region");
                if (type != "region")
                {
                    report_.warn("attachment type '" + shownName(type) + "' is not read");
                    continue;
                }
                RegionAttachment region;
                // Each name falls back on the one before: attachment "arm" with name "arm-2" and
                // no path gets the path "arm-2"; with neither member, both are "arm".
                region.name = text(a, "name", at).value_or(attachmentName);
                region.path = text(a, "path", at).value_or(region.name);
                region.x = number(a, "x", 0, at) * scale_;
                region.y = number(a, "y", 0, at) * scale_;
                region.rotation = number(a, "rotation", 0, at);
                region.scaleX = number(a, "scaleX", 1, at);
                region.scaleY = number(a, "scaleY", 1, at);
                region.width = number(a, "width", 0, at) * scale_;
                region.height = number(a, "height", 0, at) * scale_;
                region.color = color(a, at);
                // The key holds the attachment's name in the skin, not region.name, so
                // SkinData::find must be given the former.
                skin.attachments.insert_or_assign({slot, attachmentName}, std::move(region));
            }
        }
        data_.skins.push_back(std::move(skin));
    }

    // Reads how a key leads on to the next. An absent curve is linear, and any value other than
    // "stepped" or "linear" is reported and treated as linear.
    CurveType curve(const Json& key)
    {
        const auto it = key.find("curve");
        if (it == key.end()) return CurveType::Linear;
        if (it->is_string() && it->get<std::string>() == "stepped") return CurveType::Stepped;
        if (it->is_string() && it->get<std::string>() == "linear") return CurveType::Linear;
        report_.warn("bezier curves are approximated as linear");
        return CurveType::Linear;
    }

    // The keys of one timeline, sorted by time; each read by makeKey from its JSON object.
    template <typename Key, typename Make>
    std::vector<Key> keys(const Json& list, const std::string& where, Make makeKey)
    {
        // An unusable list gives an empty timeline, which extend() then ignores.
        std::vector<Key> out;
        if (!list.is_array())
        {
            report_.warn(where + " is not an array");
            return out;
        }
        for (const auto& k : list)
        {
            if (out.size() >= kMaxKeys)
            {
                report_.warn(where + " has too many keys; the rest are not read");
                break;
            }
            // Entries that are not objects are skipped silently and do not count towards kMaxKeys.
            if (!k.is_object()) continue;
            Key key = makeKey(k);
            // Makers leave the time at 0 and it is filled in here, so each key type needs a time
            // member. A key without "time" stays at 0.
            key.time = number(k, "time", 0, where);
            out.push_back(std::move(key));
        }
        // Sorting puts the latest key last, which extend() relies on. The stable sort keeps keys
        // with equal times in file order, so the result does not depend on the sort's internals.
        std::stable_sort(out.begin(), out.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        return out;
    }

    // Raises the duration to the timeline's last key and never lowers it: with rotate ending at
    // 1.2 and translate at 0.8, the animation lasts 1.2. The keys must already be sorted by time.
    template <typename Key> void extend(float& duration, const std::vector<Key>& keys)
    {
        if (!keys.empty()) duration = std::max(duration, keys.back().time);
    }

    // Reads each animation's bone and slot timelines. Its length is not taken from the file but
    // grows through extend() as timelines are added. An animation whose value is an object is
    // stored even if it has no timelines, so it can still be found by name.
    void readAnimations(const Json& animations)
    {
        if (!animations.is_object()) return report_.warn("'animations' is not an object");
        for (const auto& [name, a] : animations.items())
        {
            if (!a.is_object()) continue;
            AnimationData animation;
            animation.name = name;
            for (const auto& [key, value] : a.items())
            {
                if (key == "bones")
                    readBoneTimelines(value, animation);
                else if (key == "slots")
                    readSlotTimelines(value, animation);
                else
                    report_.warn("animation key '" + shownName(key) + "' is not read");
            }
            data_.animations.push_back(std::move(animation));
        }
    }

    // Adds one BoneTimelines for each known bone. An unknown bone costs only its own timelines and
    // a warning, because the rest of the animation can play without it.
    void readBoneTimelines(const Json& bones, AnimationData& animation)
    {
        if (!bones.is_object()) return;
        for (const auto& [boneName, timelines] : bones.items())
        {
            const int bone = data_.findBone(boneName);
            if (bone < 0)
            {
                report_.warn("animation '" + shownName(animation.name) + "' names an unknown bone '" +
                             shownName(boneName) + "'");
                continue;
            }
            if (!timelines.is_object()) continue;
            BoneTimelines t;
            t.bone = bone;
            const std::string where =
                "bone '" + shownName(boneName) + "' in '" + shownName(animation.name) + "'";
            for (const auto& [type, list] : timelines.items())
            {
                if (type == "rotate")
                    t.rotate = keys<RotateKey>(
                        list, where,
                        [&](const Json& k)
                        {
                            // Older files call the value "angle", newer ones "value".
                            return RotateKey{0, number(k, k.contains("angle") ? "angle" : "value", 0, where),
                                             curve(k)};
                        });
                else if (type == "translate" || type == "scale")
                {
                    // Translations are lengths, so they take the load scale and default to 0;
                    // scales are factors, so they do not and default to 1. At load scale 0.5, a
                    // translate key with only x = 10 becomes (5, 0), and a scale key with only x =
                    // 2 becomes (2, 1).
                    const float unit = type == "translate" ? scale_ : 1.f;
                    const float fallback = type == "translate" ? 0.f : 1.f;
                    auto list2 =
                        keys<PairKey>(list, where,
                                      [&](const Json& k)
                                      {
                                          return PairKey{0, number(k, "x", fallback, where) * unit,
                                                         number(k, "y", fallback, where) * unit, curve(k)};
                                      });
                    (type == "translate" ? t.translate : t.scale) = std::move(list2);
                }
                else
                    report_.warn("bone timeline '" + shownName(type) + "' is not read");
            }
            // Only timelines that were read count towards the duration; a longer one of an
            // unsupported type does not extend it.
            extend(animation.duration, t.rotate);
            extend(animation.duration, t.translate);
            extend(animation.duration, t.scale);
            animation.bones.push_back(std::move(t));
        }
    }

    // The slot counterpart of readBoneTimelines, with the same handling of unknown names.
    // Attachment changes are the one kind of slot timeline it reads.
    void readSlotTimelines(const Json& slots, AnimationData& animation)
    {
        if (!slots.is_object()) return;
        for (const auto& [slotName, timelines] : slots.items())
        {
            const int slot = data_.findSlot(slotName);
            if (slot < 0)
            {
                report_.warn("animation '" + shownName(animation.name) + "' names an unknown slot '" +
                             shownName(slotName) + "'");
                continue;
            }
            if (!timelines.is_object()) continue;
            SlotTimelines t;
            t.slot = slot;
            const std::string where =
                "slot '" + shownName(slotName) + "' in '" + shownName(animation.name) + "'";
            for (const auto& [type, list] : timelines.items())
            {
                if (type == "attachment")
                    t.attachment =
                        keys<AttachmentKey>(list, where,
                                            [&](const Json& k) {
                                                // A null or absent name becomes an empty one without
                                                // a warning. The key is kept, so the change it marks
                                                // still has its place in time.
                                                return AttachmentKey{0, text(k, "name", where).value_or("")};
                                            });
                else
                    report_.warn("slot timeline '" + shownName(type) + "' is not read");
            }
            extend(animation.duration, t.attachment);
            animation.slots.push_back(std::move(t));
        }
    }

    // Held by reference, so the warnings object must outlive the reader.
    AssetWarnings& report_;
    float scale_;
    SkeletonData data_;
};
} // namespace

// Searches with a string_view, so no std::string is built for the lookup. The pointer leads into
// this skin's own map and is valid only while that entry exists.
const RegionAttachment* SkinData::find(int slot, std::string_view name) const
{
    const auto it = attachments.find(std::pair<int, std::string_view>(slot, name));
    return it == attachments.end() ? nullptr : &it->second;
}

// Returns the first bone with the name, or -1. While readBones runs it sees only the bones stored
// so far, which is what enforces parents before children. The search is linear, so an index is
// better kept than looked up repeatedly.
int SkeletonData::findBone(std::string_view name) const
{
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// Like findBone, it returns the first match or -1, and callers must test for -1 before indexing.
int SkeletonData::findSlot(std::string_view name) const
{
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the first match or nullptr. The pointer leads into the skins vector, so it must not
// outlive this data or a change to that vector.
const SkinData* SkeletonData::findSkin(std::string_view name) const
{
    for (const auto& skin : skins)
        if (skin.name == name) return &skin;
    return nullptr;
}

// The pointer leads into the animations vector. SkeletonAnimationState keeps such pointers in its
// tracks, so the vector must not change while they are in use.
const AnimationData* SkeletonData::findAnimation(std::string_view name) const
{
    for (const auto& animation : animations)
        if (animation.name == name) return &animation;
    return nullptr;
}

// Parses and reads a skeleton from a buffer that need not end in a zero byte. Each failure is
// reported under nameForMessages and gives nullopt; a skeleton with only minor faults is still
// returned.
std::optional<SkeletonData> readSkeletonJsonFromMemory(const char* data, std::size_t size,
                                                       const std::string& nameForMessages, float scale)
{
    AssetWarnings report(nameForMessages);
    if (!data || size == 0)
    {
        report.warn("empty skeleton file");
        return std::nullopt;
    }
    // A NaN or infinite scale would spread to every length, so it is replaced by 1. Zero and
    // negative values pass through.
    if (!std::isfinite(scale)) scale = 1;
    // Json::exception derives from std::exception, so its handler must come first or the general
    // one would take parse errors. Failure derives from neither and needs its own.
    try
    {
        const Json root = Json::parse(data, data + size);
        return SkeletonReader(report, scale).read(root);
    }
    catch (const Json::exception& e)
    {
        // The library's text begins with its own "[json.exception...] " tag; the rest says what and where.
        const std::string what = e.what();
        // Skips the two characters of "] " as well, so "[json.exception.parse_error.101] parse
        // error" leaves "parse error". Text without a tag is used whole.
        const auto tag = what.find("] ");
        report.warn("not a skeleton (JSON " + (tag == std::string::npos ? what : what.substr(tag + 2)) + ")");
    }
    catch (const Failure& failure)
    {
        report.warn(failure.reason);
    }
    catch (const std::exception& e)
    {
        report.warn(std::string("unreadable skeleton (") + e.what() + ")");
    }
    return std::nullopt;
}

std::optional<SkeletonData> readSkeletonJson(const std::string& path, float scale)
{
    // The size limit is passed to the file read, so it is applied before any parsing. When no
    // bytes come back, this function adds no warning of its own.
    const auto bytes = readAssetFile(path, kMaxFileBytes);
    if (!bytes) return std::nullopt;
    return readSkeletonJsonFromMemory(bytes->data(), bytes->size(), path, scale);
}

} // namespace engine
