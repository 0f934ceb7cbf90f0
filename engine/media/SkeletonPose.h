#pragma once
// The current pose of one skeleton: local bone values, slot attachments, and what follows from them
// (bone world transforms, attachment corners, bounds), all in the skeleton's own space (y up).
#include "engine/core/Geometry.h"
#include "engine/media/Atlas.h"
#include "engine/media/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{

// A bone's values in its parent's space.
struct BoneLocal
{
    float x = 0;
    float y = 0;
    float rotation = 0; // degrees, counterclockwise
    float scaleX = 1;
    float scaleY = 1;
    float shearX = 0;
    float shearY = 0;
};

// A region attachment as drawn: corners bottom-left, bottom-right, top-right, top-left.
struct AttachmentQuad
{
    int slot = 0;
    const RegionAttachment* attachment = nullptr;
    const AtlasRegion* region = nullptr; // when an atlas was given and has the attachment's path
    float x[4] = {};
    float y[4] = {};
    SkeletonColor color; // the slot's colour times the attachment's
};

struct SkeletonBounds
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool empty = true; // nothing visible: every value is 0
};

class SkeletonPose
{
public:
    // The data must not be null. The pose starts in the set-up pose with the default skin.
    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }

    // Bones and slots back to the set-up pose.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Attachments are looked up in this skin first, then in the default skin. An unknown name returns
    // false and keeps the skin; an empty name leaves only the default skin.
    bool setSkin(std::string_view name);

    // Poses the bones and slots the animation keys at time seconds (wrapped into the animation when
    // looping). Rotation keys add to the set-up rotation, translate keys to the set-up position,
    // scale keys multiply the set-up scale; between keys values move linearly, or hold after a
    // stepped key; after the last key they hold. Before a timeline's first key its bone or slot takes
    // the set-up value. Bones and slots without timelines keep their current values.
    void applyAnimation(const AnimationData& animation, float time, bool loop);

    const std::vector<BoneLocal>& bones() const { return bones_; }
    std::vector<BoneLocal>& bones(); // for changing bones by hand

    // The attachment name a slot shows; empty for none (and for a slot that does not exist).
    const std::string& slotAttachment(int slot) const;
    // Shows the named attachment in a slot (empty: none); a slot that does not exist is ignored.
    void setSlotAttachment(int slot, std::string name);
    // The region attachment a slot shows in this pose, or nullptr.
    const RegionAttachment* regionAttachment(int slot) const;

    // World (skeleton-space) transforms of the bones: parent · translate · rotate · shear · scale.
    const std::vector<AffineTransform>& worldTransforms() const;

    // Every shown region attachment in drawing order. With an atlas, corners shrink to the packed
    // picture where the atlas stripped blank edges; without one they are the attachment's rectangle.
    std::vector<AttachmentQuad> quads(const Atlas* atlas = nullptr) const;
    // The axis-aligned hull of the quads' corners; empty when nothing is shown.
    SkeletonBounds bounds(const Atlas* atlas = nullptr) const;

private:
    void updateWorld() const;

    std::shared_ptr<const SkeletonData> data_;
    const SkinData* skin_ = nullptr;
    std::vector<BoneLocal> bones_;
    std::vector<std::string> attachments_;
    mutable std::vector<AffineTransform> world_;
    mutable bool worldDirty_ = true;
};

} // namespace engine
