// The ear surgery, read from its tree: which tool is next follows from the thumbnails', ear dirts'
// and ears' opacity markers; a dragged tool is steered by its hidden tip marker onto its target; the
// three mini-game panels are played while they stand open.
#include "tools/autoplay/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace autoplay
{
namespace
{
// The two ear dirts, left one first.
std::array<const Seen*, 2> earDirts(const SceneView& v, int ear)
{
    std::vector<const Seen*> dirts = v.allByImage("ES_ear_dirt.png", ear);
    if (dirts.size() != 2) return {nullptr, nullptr};
    if (dirts[0]->centre().x > dirts[1]->centre().x) std::swap(dirts[0], dirts[1]);
    return {dirts[0], dirts[1]};
}

int earLayer(const SceneView& v)
{
    return v.indexOf(v.byClass("Ear_Surgery"));
}

// What each tool must reach, as the scene's markers say now.
const Seen* pluckerTarget(const SceneView& v)
{
    const auto [left, right] = earDirts(v, earLayer(v));
    if (!left || !right) return nullptr;
    return left->opacity == 254 ? left : right; // the left ear is opened first
}

const Seen* dirtStill255(const SceneView& v)
{
    const auto [left, right] = earDirts(v, earLayer(v));
    if (left && left->opacity == 255) return left;
    if (right && right->opacity == 255) return right;
    return nullptr;
}

const Seen* suctionTarget(const SceneView& v)
{
    const int ear = earLayer(v);
    const Seen* left = v.byImage("ES_left_ear.png", ear);
    const Seen* right = v.byImage("ES_right_ear.png", ear);
    if (left && left->opacity == 255) return left;
    if (right && right->opacity == 254) return right;
    return nullptr;
}

const Seen* lensTarget(const SceneView& v)
{
    const int ear = earLayer(v);
    // A revealed nerve goes to 254; either one will do.
    for (const char* image : {"ear_nerve_L.png", "ear_nerve_R.png"})
        if (const Seen* nerve = v.byImage(image, ear); nerve && nerve->opacity != 254) return nerve;
    return nullptr;
}
} // namespace

// Picks the tool from its thumbnail and steers the finger so that the tool's tip marker lands on
// the target; lets go there. A pick that does not take (it is not this tool's step yet) lifts at once.
void AutoPlayer::dragTool(const SceneView& /*v*/, const Seen& thumb, const std::string& toolImage,
                          std::function<const Seen*(const SceneView&)> target)
{
    const std::string thumbImage(thumb.image);
    drag(thumb.centre(),
         [thumbImage, toolImage, target](const SceneView& v, engine::Vec2 finger, int) -> std::optional<Aim>
         {
             const Seen* th = v.byImage(thumbImage);
             if (!th || th->scaled()) return std::nullopt; // not picked, or already back in the panel
             // The tool in hand: of the tool's pictures that carry a tip, the one nearest the finger.
             const Seen* tool = nullptr;
             const Seen* tip = nullptr;
             for (const Seen* candidate : v.allByImage(toolImage))
                 if (const Seen* marker = v.childByImage(*candidate, kMarker); marker && candidate->onStage())
                     if (!tool || distance(candidate->where, finger) < distance(tool->where, finger))
                     {
                         tool = candidate;
                         tip = marker;
                     }
             const Seen* goal = target(v);
             if (!tool || !goal) return std::nullopt; // done on its own (a nerve found): let go
             return Aim{finger + (goal->centre() - tip->centre()), true};
         });
}

void AutoPlayer::playEar(const SceneView& v)
{
    if (!v.touchable()) return;
    const int ear = earLayer(v);

    // An open mini-game takes every touch; one opening or closing is waited out.
    struct MiniGame
    {
        const char* backdrop;
        void (AutoPlayer::*play)(const SceneView&, int);
    };
    for (const MiniGame& m : {MiniGame{"ES_M1_BG.png", &AutoPlayer::playEarMixing},
                              MiniGame{"ES_M2_Ear.png", &AutoPlayer::playEarGerms},
                              MiniGame{"ES_M3_penal.png", &AutoPlayer::playEarNerves}})
        if (const Seen* backdrop = v.byImage(m.backdrop, ear); backdrop && backdrop->parent >= 0)
        {
            const Seen& panel = v.nodes()[static_cast<std::size_t>(backdrop->parent)];
            if (!panel.scaled()) continue;
            if (panel.actions == 0) (this->*m.play)(v, backdrop->parent);
            return;
        }

    std::array<const Seen*, 7> thumb{};
    for (int n = 1; n <= 6; ++n)
        thumb[n] = v.byImage("ES_tool_" + std::to_string(n) + "_thumb.png", ear);
    const Seen* leftEar = v.byImage("ES_left_ear.png", ear);
    const Seen* rightEar = v.byImage("ES_right_ear.png", ear);

    // Latest step first: each marker below is set only once the steps before it are over.
    if (thumb[6] && thumb[6]->opacity == 254) return; // the nerves are repaired: the card is coming
    if (leftEar && rightEar && leftEar->opacity == 254 && rightEar->opacity == 255)
    {
        if (pickable(thumb[6])) dragTool(v, *thumb[6], "ES_used_tool_6.png", lensTarget);
        return;
    }
    if (thumb[4] && thumb[4]->opacity == 254)
    {
        if (pickable(thumb[5])) dragTool(v, *thumb[5], "ES_used_tool_5.png", suctionTarget);
        return;
    }
    if (thumb[3] && thumb[3]->opacity == 254)
    {
        // The drops come first; until they are over the germ tool does not come up, and the pick lifts.
        if (pickable(thumb[4])) dragTool(v, *thumb[4], "ES_used_tool_4.png", dirtStill255);
        return;
    }
    if (pickable(thumb[3])) return tap(thumb[3]->centre()); // the medicine is a tap
    if (thumb[1] && thumb[1]->opacity == 254)
    {
        if (pickable(thumb[2])) dragTool(v, *thumb[2], "ES_used_tool_2.png", dirtStill255);
        return;
    }
    if (pickable(thumb[1])) dragTool(v, *thumb[1], "ES_used_tool_plucker.png", pluckerTarget);
}

// The recipe's three bottles go onto the bowl one by one, then the spoon stirs.
void AutoPlayer::playEarMixing(const SceneView& v, int panel)
{
    const Seen* bowlTarget =
        v.find([&](const Seen& s) { return s.parent == panel && s.image == kMarker; }, panel);
    if (!bowlTarget) return;
    auto dragOnto = [&](const Seen& node, std::function<const Seen*(const SceneView&)> find)
    {
        drag(node.centre(),
             [find, panel](const SceneView& now, engine::Vec2 finger, int frame) -> std::optional<Aim>
             {
                 const Seen* held = find(now);
                 const Seen* zone =
                     now.find([&](const Seen& s) { return s.parent == panel && s.image == kMarker; }, panel);
                 if (!held || !zone) return std::nullopt;
                 // A bottle or spoon that did not follow the finger was not taken.
                 if (frame > 2 && distance(held->where, finger) > 60) return std::nullopt;
                 return Aim{finger + (zone->centre() - held->centre()), true};
             });
    };

    if (const Seen* spoon = v.byImage("ES_M1_spoon.png", panel);
        spoon && spoon->opacity == 254 && spoon->actions == 0)
        return dragOnto(*spoon,
                        [panel](const SceneView& now) { return now.byImage("ES_M1_spoon.png", panel); });

    auto isRecipe = [](const Seen& s) { return s.tag >= 1 && s.tag <= 8; }; // poured ones become 100
    for (int n = 1; n <= 8; ++n)
    {
        const std::string image = "ES_M1_bottle_" + std::to_string(n) + ".png";
        const Seen* wanted = v.find([&](const Seen& s) { return s.image == image && isRecipe(s); }, panel);
        if (!wanted) continue;
        auto shelf = [image, panel](const SceneView& now)
        {
            return now.find(
                [&](const Seen& s) { return s.image == image && s.tag == -1 && s.parent == panel; }, panel);
        };
        const Seen* bottle = shelf(v);
        if (bottle && bottle->opacity == 255 && bottle->actions == 0)
            return dragOnto(*bottle, [shelf](const SceneView& now) { return shelf(now); });
    }
}

// Each germ of the ear shown is tapped once.
void AutoPlayer::playEarGerms(const SceneView& v, int panel)
{
    const Seen* germ = v.find(
        [&](const Seen& s)
        {
            return s.parent == panel && std::string_view(s.type) == "SkeletonAnimation" && s.opacity == 255 &&
                   s.scaled() && !s.world.empty();
        },
        panel);
    if (germ) tap(germ->centre());
}

// Each broken strand is traced from its first end to its second.
void AutoPlayer::playEarNerves(const SceneView& v, int panel)
{
    auto end = [panel](const SceneView& now, int tag)
    {
        return now.find([&](const Seen& s)
                        { return s.parent == panel && s.image == kMarker && s.tag == tag && s.scaled(); },
                        panel);
    };
    for (int k = 0; k < 3; ++k)
    {
        const Seen* first = end(v, k);
        if (!first || !end(v, k + 10)) continue;
        return drag(first->centre(),
                    [end, k](const SceneView& now, engine::Vec2, int) -> std::optional<Aim>
                    {
                        const Seen* second = end(now, k + 10);
                        if (!second) return std::nullopt; // joined: its ends are gone
                        return Aim{second->centre(), true};
                    });
    }
}

} // namespace autoplay
