/*
 * Turns shared skeleton data plus a pose's own local bone values and attachment names into
 * drawable corners. The set-up methods, applyAnimation() and callers write bones_ and
 * attachments_; changes to bones raise worldDirty_, and updateWorld() rebuilds world_ only when
 * worldTransforms() or quads() asks for it. quads() joins those transforms with the skin lookup
 * and the atlas, and bounds() is built on quads(). Local, world and data arrays share their
 * indices. Since an animation writes only what it keys, values from an earlier animation stay
 * until the set-up pose is restored.
 */
#include "engine/media/SkeletonPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{
namespace
{
float radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.f;
}

// Index of the last key at or before time; keys must not be empty and time not before the first.
template <typename Key> std::size_t keyAt(const std::vector<Key>& keys, float time)
{
    // Finds the first key strictly later than time, so a key exactly at time counts as reached and
    // the last of several equal times wins: keys at 0, 1, 1, 2 with time 1 give index 2.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const Key& key) { return t < key.time; });
    // A time before the first key would wrap 0 - 1 to a huge index, which is why callers compare
    // with front().time first.
    return static_cast<std::size_t>(after - keys.begin()) - 1;
}

// How far time is from key i towards key i + 1: 0 on a stepped key or after the last key.
template <typename Key> float progress(const std::vector<Key>& keys, std::size_t i, float time)
{
    // A result of 0 also tells callers that key i + 1 may not exist, so they read it only when the
    // result is above 0.
    if (i + 1 >= keys.size() || keys[i].curve == CurveType::Stepped) return 0;
    const float span = keys[i + 1].time - keys[i].time;
    // Keys at 1 and 3 with time 1.5 give 0.25; two keys sharing a time would divide by zero, so
    // they give 0.
    return span > 0 ? std::clamp((time - keys[i].time) / span, 0.f, 1.f) : 0.f;
}

float lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}
} // namespace

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : data_(std::move(data))
{
    // A null pointer becomes an empty skeleton, so data_ can be dereferenced everywhere else
    // without a test.
    if (!data_) data_ = std::make_shared<const SkeletonData>();
    // Sizes come first because the set-up loops below run over these vectors, not over the data.
    bones_.resize(data_->bones.size());
    attachments_.resize(data_->slots.size());
    world_.resize(data_->bones.size());
    setToSetupPose();
}

void SkeletonPose::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void SkeletonPose::setBonesToSetupPose()
{
    for (std::size_t i = 0; i < bones_.size(); ++i)
    {
        const BoneData& b = data_->bones[i];
        // The values follow the member order of BoneLocal; reordering that struct would silently
        // mix them up.
        bones_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY};
    }
    worldDirty_ = true;
}

void SkeletonPose::setSlotsToSetupPose()
{
    for (std::size_t i = 0; i < attachments_.size(); ++i)
        attachments_[i] = data_->slots[i].attachment;
}

// Slots keep their attachment names when the skin changes; regionAttachment() resolves a name
// afresh on each call, so nothing else needs updating.
bool SkeletonPose::setSkin(std::string_view name)
{
    if (name.empty())
    {
        skin_ = nullptr;
        return true;
    }
    const SkinData* skin = data_->findSkin(name);
    if (!skin) return false;
    skin_ = skin;
    return true;
}

std::vector<BoneLocal>& SkeletonPose::bones()
{
    // The flag is raised when the reference is handed out, not when it is written through, so
    // fetch it again for changes made after the world transforms have been read.
    worldDirty_ = true;
    return bones_;
}

const std::string& SkeletonPose::slotAttachment(int slot) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    if (slot < 0 || static_cast<std::size_t>(slot) >= attachments_.size()) return none;
    return attachments_[static_cast<std::size_t>(slot)];
}

void SkeletonPose::setSlotAttachment(int slot, std::string name)
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < attachments_.size())
        attachments_[static_cast<std::size_t>(slot)] = std::move(name);
}

const RegionAttachment* SkeletonPose::regionAttachment(int slot) const
{
    const std::string& name = slotAttachment(slot);
    if (name.empty()) return nullptr;
    // The fallback works per attachment: a skin needs to hold only what differs from the default
    // one.
    if (skin_)
        if (const RegionAttachment* found = skin_->find(slot, name)) return found;
    const SkinData* fallback = data_->defaultSkin();
    return fallback ? fallback->find(slot, name) : nullptr;
}

void SkeletonPose::applyAnimation(const AnimationData& animation, float time, bool loop)
{
    // NaN or infinity has no place among the keys and would spoil the wrapping below, so it is
    // read as the start.
    if (!std::isfinite(time)) time = 0;
    if (loop && animation.duration > 0)
    {
        // fmod keeps the sign of time: with a duration of 2, -0.5 stays -0.5 and the next line
        // makes it 1.5. A time of exactly 2 wraps to 0.
        time = std::fmod(time, animation.duration);
        if (time < 0) time += animation.duration;
    }

    for (const BoneTimelines& t : animation.bones)
    {
        // Timelines whose bone index does not fit this pose are skipped.
        if (t.bone < 0 || static_cast<std::size_t>(t.bone) >= bones_.size()) continue;
        const BoneData& setup = data_->bones[static_cast<std::size_t>(t.bone)];
        BoneLocal& bone = bones_[static_cast<std::size_t>(t.bone)];
        if (!t.rotate.empty())
        {
            // The set-up value is written rather than the bone left alone, so nothing from an
            // earlier call shows before the first key.
            if (time < t.rotate.front().time)
                bone.rotation = setup.rotation;
            else
            {
                const std::size_t i = keyAt(t.rotate, time);
                const float f = progress(t.rotate, i, time);
                // On the last key f is 0 and i + 1 would be out of range, so the key then stands
                // in for its own successor.
                const float next = f > 0 ? t.rotate[i + 1].angle : t.rotate[i].angle;
                // Computed from the set-up value, so repeated calls do not accumulate: set-up 10
                // with keys 0 and 40, a quarter of the way, gives 20.
                bone.rotation = setup.rotation + lerp(t.rotate[i].angle, next, f);
            }
        }
        if (!t.translate.empty())
        {
            if (time < t.translate.front().time)
                bone.x = setup.x, bone.y = setup.y;
            else
            {
                const std::size_t i = keyAt(t.translate, time);
                const float f = progress(t.translate, i, time);
                const PairKey& next = f > 0 ? t.translate[i + 1] : t.translate[i];
                bone.x = setup.x + lerp(t.translate[i].x, next.x, f);
                bone.y = setup.y + lerp(t.translate[i].y, next.y, f);
            }
        }
        if (!t.scale.empty())
        {
            if (time < t.scale.front().time)
                bone.scaleX = setup.scaleX, bone.scaleY = setup.scaleY;
            else
            {
                const std::size_t i = keyAt(t.scale, time);
                const float f = progress(t.scale, i, time);
                const PairKey& next = f > 0 ? t.scale[i + 1] : t.scale[i];
                // A key of 1 leaves the set-up scale as it is: set-up 2 with keys 1 and 1.5,
                // halfway, gives 2 × 1.25 = 2.5.
                bone.scaleX = setup.scaleX * lerp(t.scale[i].x, next.x, f);
                bone.scaleY = setup.scaleY * lerp(t.scale[i].y, next.y, f);
            }
        }
    }
    // The slot loop below needs no such flag, because world_ depends on bones alone.
    worldDirty_ = true;

    for (const SlotTimelines& t : animation.slots)
    {
        if (t.slot < 0 || static_cast<std::size_t>(t.slot) >= attachments_.size() || t.attachment.empty())
            continue;
        const auto slot = static_cast<std::size_t>(t.slot);
        // Names cannot be blended, so the slot switches at the key's time and progress() is not
        // used.
        if (time < t.attachment.front().time)
            attachments_[slot] = data_->slots[slot].attachment;
        else
            attachments_[slot] = t.attachment[keyAt(t.attachment, time)].name;
    }
}

const std::vector<AffineTransform>& SkeletonPose::worldTransforms() const
{
    updateWorld();
    return world_;
}

void SkeletonPose::updateWorld() const
{
    if (!worldDirty_) return;
    // One pass is enough because parents come before their children.
    for (std::size_t i = 0; i < bones_.size(); ++i)
    {
        const BoneLocal& b = bones_[i];
        // The two axes get separate angles: without shear they are 90 degrees apart, and each
        // shear turns just its own axis.
        const float rx = radians(b.rotation + b.shearX);
        const float ry = radians(b.rotation + 90.f + b.shearY);
        // Columns: where the bone's x and y axes point (rotated, sheared, scaled), then its place.
        const AffineTransform local{std::cos(rx) * b.scaleX,
                                    std::sin(rx) * b.scaleX,
                                    std::cos(ry) * b.scaleY,
                                    std::sin(ry) * b.scaleY,
                                    b.x,
                                    b.y};
        const int parent = data_->bones[i].parent;
        // A parent at or after this index has not been computed in this pass, so the bone is
        // placed as a root.
        if (parent < 0 || static_cast<std::size_t>(parent) >= i)
        {
            world_[i] = local;
            continue;
        }
        // The parent stands on the left: a point goes through the bone's local transform first.
        world_[i] = world_[static_cast<std::size_t>(parent)] * local;
    }
    worldDirty_ = false;
}

std::vector<AttachmentQuad> SkeletonPose::quads(const Atlas* atlas) const
{
    updateWorld();
    std::vector<AttachmentQuad> out;
    for (std::size_t s = 0; s < attachments_.size(); ++s)
    {
        const RegionAttachment* a = regionAttachment(static_cast<int>(s));
        if (!a) continue;
        AttachmentQuad q;
        q.slot = static_cast<int>(s);
        q.attachment = a;
        // Without a region the quad is still produced, with the attachment's full rectangle.
        q.region = atlas ? atlas->findRegion(a->path) : nullptr;

        // The rectangle in the attachment's own (scaled) space.
        float left = -a->width / 2 * a->scaleX;
        float bottom = -a->height / 2 * a->scaleY;
        float right = -left;
        float top = -bottom;
        if (q.region && q.region->originalWidth > 0 && q.region->originalHeight > 0)
        {
            // Skeleton units per pixel of the unstripped picture. Width 100 over 50 pixels gives
            // 2, so offset 5 and packed width 30 move left from -50 to -40 and right to 20.
            const float sx = a->width / static_cast<float>(q.region->originalWidth) * a->scaleX;
            const float sy = a->height / static_cast<float>(q.region->originalHeight) * a->scaleY;
            left += static_cast<float>(q.region->offsetX) * sx;
            bottom += static_cast<float>(q.region->offsetY) * sy;
            right = left + static_cast<float>(q.region->width) * sx;
            top = bottom + static_cast<float>(q.region->height) * sy;
        }
        const float cornersX[4] = {left, right, right, left};
        const float cornersY[4] = {bottom, bottom, top, top};

        // The turn is about the attachment's own centre, so it comes before adding its position,
        // and the bone's transform comes last.
        const float r = radians(a->rotation);
        const float cosR = std::cos(r);
        const float sinR = std::sin(r);
        const AffineTransform& bone = world_[static_cast<std::size_t>(data_->slots[s].bone)];
        for (int i = 0; i < 4; ++i)
        {
            const float x = cornersX[i] * cosR - cornersY[i] * sinR + a->x;
            const float y = cornersX[i] * sinR + cornersY[i] * cosR + a->y;
            const Vec2 corner = bone.apply({x, y});
            q.x[i] = corner.x;
            q.y[i] = corner.y;
        }
        const SkeletonColor& sc = data_->slots[s].color;
        q.color = {sc.r * a->color.r, sc.g * a->color.g, sc.b * a->color.b, sc.a * a->color.a};
        out.push_back(q);
    }
    return out;
}

SkeletonBounds SkeletonPose::bounds(const Atlas* atlas) const
{
    const auto all = quads(atlas);
    if (all.empty()) return {};
    // Starts from a real corner; starting from 0 would stretch the hull to the origin.
    float minX = all[0].x[0];
    float maxX = minX;
    float minY = all[0].y[0];
    float maxY = minY;
    for (const auto& q : all)
        for (int i = 0; i < 4; ++i)
        {
            minX = std::min(minX, q.x[i]);
            maxX = std::max(maxX, q.x[i]);
            minY = std::min(minY, q.y[i]);
            maxY = std::max(maxY, q.y[i]);
        }
    return {minX, minY, maxX - minX, maxY - minY, false};
}

} // namespace engine
