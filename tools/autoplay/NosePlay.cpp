// The nose surgery, read from its tree: which tool is next follows from the thumbnails' opacities,
// the bubbles, the picker's count of germs on the plate, the injuries and the dirt spots; a dragged
// tool is steered by its hidden tip (or its own box) onto its target; the bone game is played while
// its board stands open, each piece once it has popped in.
#include "tools/autoplay/AutoPlayer.h"

#include <array>

namespace autoplay
{
namespace
{
constexpr float kRubStroke = 8; // a towel rubs back and forth this far either side of the spot

int noseLayer(const SceneView& v)
{
    return v.indexOf(v.byClass("Nose_Surgery"));
}

// Of the pictures called `image`, the one that carries a hidden tip: the tool, not a look-alike.
const Seen* toolWithTip(const SceneView& v, std::string_view image)
{
    for (const Seen* s : v.allByImage(image, noseLayer(v)))
        if (v.childByImage(*s, kMarker)) return s;
    return nullptr;
}

// The pair of pictures called `image`, left one first.
std::array<const Seen*, 2> leftAndRight(const SceneView& v, std::string_view left, std::string_view right)
{
    const int nose = noseLayer(v);
    return {v.byImage(left, nose), v.byImage(right, nose)};
}

// A hidden marker right on the scene, told from the others by its scale.
const Seen* sceneMarker(const SceneView& v, bool wide)
{
    const int nose = noseLayer(v);
    return v.find([&](const Seen& s)
                  { return s.parent == nose && s.image == kMarker && s.onStage() && (s.scaleX > 2) == wide; },
                  nose);
}

const Seen* bubbleToClear(const SceneView& v)
{
    std::vector<const Seen*> bubbles = v.allByImage("NS_bubble.png", noseLayer(v));
    for (const Seen* b : bubbles)
        if (b->opacity == 254) return b;
    return nullptr;
}

// The picker's next goal: a germ still in the nose, or the plate while it carries one.
const Seen* pickerGoal(const SceneView& v, const Seen& picker)
{
    const int index = v.indexOf(&picker);
    if (v.find([&](const Seen& s)
               { return s.parent == index && std::string_view(s.type) == "SkeletonAnimation"; },
               index))
        if (const Seen* plate = v.byImage("NS_plate.png", noseLayer(v)))
            return v.childByImage(*plate, kMarker);
    const Seen* closeUp = v.byImage("NS_mainNose.png", noseLayer(v));
    if (!closeUp) return nullptr;
    const int inNose = v.indexOf(closeUp);
    return v.find([&](const Seen& s) { return s.parent == inNose && s.image == kMarker && s.opacity == 255; },
                  inNose);
}
} // namespace

// Picks at `from` and steers the picture `toolImage` so that `part` of it (its tip, or itself) lands on
// the goal; lets go there when `release`. No tool in sight (the pick did not take) or no goal left
// lifts the finger.
void AutoPlayer::steerTool(engine::Vec2 from, std::string toolImage, bool byTip,
                           std::function<const Seen*(const SceneView&)> goal, bool release, double maxSeconds)
{
    drag(
        from,
        [toolImage, byTip, goal, release](const SceneView& v, engine::Vec2 finger, int) -> std::optional<Aim>
        {
            const Seen* tool = byTip ? toolWithTip(v, toolImage) : v.byImage(toolImage, noseLayer(v));
            if (!tool || !tool->onStage()) return std::nullopt;
            const Seen* part = byTip ? v.childByImage(*tool, kMarker) : tool;
            const Seen* g = goal(v);
            if (!g) return std::nullopt;
            return Aim{finger + (g->centre() - part->centre()), release};
        },
        maxSeconds);
}

void AutoPlayer::playNose(const SceneView& v)
{
    if (!v.touchable()) return;
    const int nose = noseLayer(v);
    std::array<const Seen*, 7> thumb{};
    thumb[1] = v.byImage("ES_tool_1_thumb.png", nose);
    for (int n = 2; n <= 6; ++n)
        thumb[n] = v.byImage("NS_tool_" + std::to_string(n) + "_thumb.png", nose);
    const auto [leftSpot, rightSpot] = leftAndRight(v, "NS_green_dirt_L.png", "NS_green_dirt_R.png");
    const auto [leftInjury, rightInjury] = leftAndRight(v, "NS_red_injury_L.png", "NS_red_injury_R.png");
    const Seen* picker = toolWithTip(v, "NS_used_tool_4.png");
    const Seen* towel = v.byImage("NS_used_tool_6.png", nose);
    if (!leftSpot || !rightSpot || !leftInjury || !rightInjury || !picker || !towel) return;

    // Latest step first: each marker below is set only once the steps before it are over.
    if (leftSpot->opacity == 0 && rightSpot->opacity == 0) return; // the card is coming
    if (towel->onStage()) return rubTowel(towel->centre());        // still in hand after a lift
    if (leftInjury->opacity == 0 && rightInjury->opacity == 0)
    {
        if (pickable(thumb[6])) rubTowel(thumb[6]->centre());
        return;
    }
    if (picker->tag == 4)
    {
        if (pickable(thumb[5]))
            steerTool(thumb[5]->centre(), "ES_Drop_Ani_cap.png", false,
                      [](const SceneView& now) { return sceneMarker(now, true); });
        return;
    }
    if (picker->onStage()) return carryGerms(picker->where); // carrying a germ after a lift
    if (thumb[3] && thumb[3]->opacity == 254)
    {
        const Seen* board = v.byImage("NS_MG_BG.png", nose);
        const Seen* boneLayer = board ? &v.nodes()[static_cast<std::size_t>(board->parent)] : nullptr;
        if (boneLayer && boneLayer->scaled())
        {
            if (boneLayer->actions == 0) playNoseBones(v, board->parent);
            return; // opening or closing
        }
        const Seen* lastBone = v.byImage("NS_MG_bone_5.png", nose);
        if (pickable(thumb[4]) && lastBone && lastBone->scaled()) carryGerms(thumb[4]->centre());
        return;
    }
    if (thumb[2] && thumb[2]->opacity == 254)
    {
        if (pickable(thumb[3]))
            steerTool(
                thumb[3]->centre(), "ES_used_tool_6.png", true,
                [](const SceneView& now) -> const Seen*
                {
                    const Seen* lensThumb = now.byImage("NS_tool_3_thumb.png", noseLayer(now));
                    if (!lensThumb || lensThumb->opacity == 254) return nullptr; // the bones are found
                    return sceneMarker(now, false);
                },
                false);
        return;
    }
    if (thumb[1] && thumb[1]->opacity == 254)
    {
        if (pickable(thumb[2]) && bubbleToClear(v))
            steerTool(thumb[2]->centre(), "NS_used_tool_2.png", true, bubbleToClear);
        return;
    }
    if (pickable(thumb[1]))
        steerTool(thumb[1]->centre(), "ES_tool_1_thumb.png", true,
                  [](const SceneView& now) { return now.byImage("NS_mainNose_front.png", noseLayer(now)); });
}

// One drag for all four trips: the picker's tip to a germ, then to the plate, until the plate is full.
void AutoPlayer::carryGerms(engine::Vec2 from)
{
    drag(
        from,
        [](const SceneView& v, engine::Vec2 finger, int) -> std::optional<Aim>
        {
            const Seen* picker = toolWithTip(v, "NS_used_tool_4.png");
            if (!picker || !picker->onStage() || picker->tag == 4) return std::nullopt;
            const Seen* goal = pickerGoal(v, *picker);
            if (!goal) return std::nullopt;
            return Aim{finger + (goal->centre() - v.childByImage(*picker, kMarker)->centre()), false};
        },
        20);
}

// The towel rubs back and forth over the left dirt spot until it is clean, then over the right one.
void AutoPlayer::rubTowel(engine::Vec2 from)
{
    drag(
        from,
        [](const SceneView& v, engine::Vec2 finger, int frame) -> std::optional<Aim>
        {
            const Seen* towel = v.byImage("NS_used_tool_6.png", noseLayer(v));
            const auto [left, right] = leftAndRight(v, "NS_green_dirt_L.png", "NS_green_dirt_R.png");
            if (!towel || !towel->onStage() || !left || !right) return std::nullopt;
            const Seen* spot = left->opacity != 0 ? left : right->opacity != 0 ? right : nullptr;
            if (!spot) return std::nullopt;
            const float stroke = frame % 2 == 0 ? kRubStroke : -kRubStroke;
            return Aim{finger + (spot->centre() + engine::Vec2{stroke, 0} - towel->centre()), false};
        },
        15);
}

// Each piece that has popped in goes to where its bone belongs.
void AutoPlayer::playNoseBones(const SceneView& v, int boneLayer)
{
    for (int n = 1; n <= 5; ++n)
    {
        const std::string piece = "NS_MG_bone_thumb_" + std::to_string(n) + ".png";
        const std::string bone = "NS_MG_bone_" + std::to_string(n) + ".png";
        const Seen* p = v.byImage(piece, boneLayer);
        const Seen* b = v.byImage(bone, boneLayer);
        if (!p || !b || b->scaled() || p->scaleX != 1 || p->actions != 0) continue;
        return drag(
            p->centre(),
            [piece, bone, boneLayer](const SceneView& now, engine::Vec2 finger, int) -> std::optional<Aim>
            {
                const Seen* held = now.byImage(piece, boneLayer);
                const Seen* home = now.byImage(bone, boneLayer);
                if (!held || !home || !held->scaled()) return std::nullopt;
                return Aim{finger + (home->centre() - held->centre()), true};
            });
    }
}

} // namespace autoplay
