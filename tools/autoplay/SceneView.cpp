/*
 * Copies the running engine scene into one flat list of plain records and answers searches over
 * it. The capture walks the tree depth first, so a parent always stands before its descendants,
 * and records refer to their parents by index in that list. Searches are linear scans in that
 * order, optionally limited to one node's descendants, and most named lookups are thin predicates
 * over the same scan. Results point into the view's own list, so they must not outlive it or be
 * mixed with another view's.
 */
#include "tools/autoplay/SceneView.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/Label.h"
#include "engine/media/Menu.h"
#include "engine/media/SkeletonAnimation.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextField.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/Services.h"

#include <cmath>
#include <typeinfo>
#include <unordered_map>

namespace autoplay
{
namespace
{
// A node's class name is demangled from its type on every call: remember it per type, so a view a
// frame stays cheap. The names live as long as the process, so views may point at them.
std::string_view classOf(const engine::Node& node)
{
    static std::unordered_map<const std::type_info*, std::string> names;
    const std::type_info* type = &typeid(node);
    auto it = names.find(type);
    // Growing an unordered_map never moves its elements, so views handed out earlier stay valid; a
    // container that relocates its strings would break them.
    if (it == names.end()) it = names.emplace(type, node.className()).first;
    return it->second;
}

// `parentToWorld` takes the parent's space into the scene's: each node's world box is one product
// away from its parent's transform instead of a walk up its ancestors.
void add(std::vector<Seen>& out, const engine::Node& node, int parent, int depth, bool parentShown,
         const engine::AffineTransform& parentToWorld)
{
    Seen s;
    s.node = &node;
    s.parent = parent;
    s.depth = depth;
    s.type = node.typeName();
    s.cls = classOf(node);
    // The kind's own fields, by the kind's dump name (cheaper than asking the type system each time).
    const std::string_view type = s.type;
    // The casts below are unchecked, so each name compared here must belong to nodes that really
    // are of that class. Other kinds leave these fields empty.
    if (type == "Sprite")
    {
        const auto& sprite = static_cast<const engine::Sprite&>(node);
        s.image = sprite.imageFile();
        // A sprite without a file name, or with no texture at all, does not count as broken.
        s.broken = !s.image.empty() && sprite.texture() && !sprite.texture()->ok;
    }
    else if (type == "SkeletonAnimation")
    {
        const auto& skeleton = static_cast<const engine::SkeletonAnimation&>(node);
        s.skeleton = skeleton.jsonFile();
        s.broken = skeleton.pose() == nullptr || skeleton.atlas() == nullptr;
    }
    else if (type == "MenuItemImage")
        s.image = static_cast<const engine::MenuItemImage&>(node).normalImage();
    else if (type == "Label")
        s.text = static_cast<const engine::Label&>(node).string();
    else if (type == "TextField")
    {
        const auto& field = static_cast<const engine::TextField&>(node);
        s.text = field.string();
        s.placeholder = field.placeHolder();
    }
    s.tag = node.tag();
    s.z = node.localZOrder();
    s.position = node.position();
    // The position is in the parent's space, so the parent's transform applies, not the node's
    // own. With a parent scaled by 2 and moved to (100, 50), position (10, 5) becomes (120, 60).
    s.where = parentToWorld.apply(s.position);
    s.scaleX = node.scaleX();
    s.scaleY = node.scaleY();
    s.opacity = node.opacity();
    s.visible = node.isVisible();
    s.shown = parentShown && s.visible;
    const engine::AffineTransform toWorld = parentToWorld * node.nodeToParentTransform();
    s.world = toWorld.applyToRect(node.localBounds());
    s.actions = node.numberOfRunningActions();
    // The index must be taken before the push, since children store it as their parent. The
    // recursion can reallocate the list, so it reads the local record, not a reference into the
    // list.
    const int self = static_cast<int>(out.size());
    out.push_back(s);
    for (const engine::Node* child : node.sortedChildren())
        add(out, *child, self, depth + 1, s.shown, toWorld);
}
} // namespace

SceneView SceneView::capture()
{
    SceneView v;
    engine::Director& d = engine::director();
    v.transitioning_ = d.isTransitioning();
    v.dispatcherOn_ = d.dispatcher().isEnabled();
    v.time_ = d.time();
    if (const engine::Scene* scene = d.runningScene())
    {
        v.scene_ = scene->mainLayerClass();
        v.sceneId_ = scene;
        v.nodes_.reserve(512);
        // The scene itself gets no record; its direct children carry parent -1.
        for (const engine::Node* child : scene->sortedChildren())
            add(v.nodes_, *child, -1, 0, true, engine::AffineTransform::identity());
    }
    return v;
}

bool SceneView::isInside(const Seen& node, int ancestor) const
{
    // A negative ancestor means the whole view, so passing on the -1 that indexOf gives for null
    // widens a search instead of emptying it.
    if (ancestor < 0) return true;
    // Starts at the parent, so a node is not inside itself.
    for (int p = node.parent; p >= 0; p = nodes_[static_cast<std::size_t>(p)].parent)
        if (p == ancestor) return true;
    return false;
}

const Seen* SceneView::find(const std::function<bool(const Seen&)>& pred, int within) const
{
    // The first match in tree order wins; the predicate sees only nodes within the range.
    for (const Seen& s : nodes_)
        if (isInside(s, within) && pred(s)) return &s;
    return nullptr;
}

std::vector<const Seen*> SceneView::findAll(const std::function<bool(const Seen&)>& pred, int within) const
{
    std::vector<const Seen*> out;
    for (const Seen& s : nodes_)
        if (isInside(s, within) && pred(s)) out.push_back(&s);
    return out;
}

const Seen* SceneView::byImage(std::string_view image, int within) const
{
    return find([&](const Seen& s) { return s.image == image; }, within);
}

std::vector<const Seen*> SceneView::allByImage(std::string_view image, int within) const
{
    return findAll([&](const Seen& s) { return s.image == image; }, within);
}

const Seen* SceneView::byClass(std::string_view cls) const
{
    return find([&](const Seen& s) { return s.cls == cls; });
}

std::vector<const Seen*> SceneView::children(int index) const
{
    return findAll([&](const Seen& s) { return s.parent == index; });
}

const Seen* SceneView::childByImage(const Seen& parent, std::string_view image) const
{
    const int index = indexOf(&parent);
    // The range alone would admit grandchildren; the parent test keeps direct children only.
    return find([&](const Seen& s) { return s.parent == index && s.image == image; }, index);
}

int SceneView::storeInteger(const std::string& key)
{
    return engine::services().store->getInteger(key, 0);
}

bool onScreen(const Seen* s)
{
    constexpr float kDesignW = 1024, kDesignH = 768;
    if (!s) return false;
    const engine::Vec2 c = s->centre();
    // The edges are excluded: a centre at x = 1024 is off, at 1023.5 on.
    return c.x > 0 && c.x < kDesignW && c.y > 0 && c.y < kDesignH;
}

bool pickable(const Seen* thumb)
{
    // Opacity must be exactly 255, so 254 is refused. The shown flag is not tested here; callers
    // who need it check it themselves.
    return thumb && thumb->opacity == 255 && thumb->scaled() && onScreen(thumb);
}

float distance(engine::Vec2 a, engine::Vec2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace autoplay
