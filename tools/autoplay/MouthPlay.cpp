// The mouth surgery, read from its tree: the one thumbnail at opacity 255 is the tool to use; a
// dragged tool is steered by the scene's aim dot (its probe) onto its target and rubbed there until
// the dirt has gone; the germ laser and the teeth jigsaw are played while they stand open.
#include "tools/autoplay/AutoPlayer.h"

#include <array>
#include <cmath>

namespace autoplay
{
namespace
{
constexpr float kRub = 3; // a rubbing finger goes this far either side of its point

// The thumbnails, tool 1 to 6.
constexpr std::array<std::string_view, 6> kThumbs = {"Eye_Panal_Tool_5.png",   "Mouth_Panal_Tool_2.png",
                                                     "Mouth_Panal_Tool_3.png", "ES_Minieye_Tool_2.png",
                                                     "ES_Minieye_Tool_3.png",  "Mouth_Panal_Tool_6.png"};

// Still there to be worked on: shown, not parked, not faded away.
bool present(const Seen* s)
{
    return s && s->shown && s->onStage() && s->opacity > 0;
}

int layerOf(const SceneView& v, std::string_view cls)
{
    return v.indexOf(v.byClass(cls));
}

// What each dragged tool must reach, as the scene shows it now.
using Find = std::function<const Seen*(const SceneView&)>;

Find byImageIn(std::string image)
{
    return [image](const SceneView& v)
    {
        const Seen* s = v.byImage(image, layerOf(v, "Mouth_Surgery"));
        return present(s) ? s : nullptr;
    };
}

const Seen* lips(const SceneView& v)
{
    const Seen* s = v.find([](const Seen& n) { return n.image.find("_lips_") != std::string_view::npos; },
                           layerOf(v, "Mouth_Surgery"));
    return s && s->opacity == 255 ? s : nullptr; // 250 once the mouth is open
}

const Seen* germTooth(const SceneView& v)
{
    const int mouth = layerOf(v, "Mouth_Surgery");
    for (int k = 1; k <= 4; ++k)
        if (const Seen* s = v.byImage("MS_Teeth_jums_" + std::to_string(k) + ".png", mouth); present(s))
            return s;
    return nullptr;
}

} // namespace

// Down on the thumbnail; then the finger goes where the aim dot lands on the target (straight at the
// target until the dot is placed), rubbing there when `rub`. Lifts when the target has gone or the
// tool has left the finger.
void AutoPlayer::steerMouthTool(const Seen& thumb, std::function<const Seen*(const SceneView&)> target,
                                bool rub)
{
    const std::string thumbImage(thumb.image);
    drag(
        thumb.centre(),
        [thumbImage, target, rub](const SceneView& v, engine::Vec2 finger, int frame) -> std::optional<Aim>
        {
            const int mouth = layerOf(v, "Mouth_Surgery");
            const Seen* th = v.byImage(thumbImage, mouth);
            const Seen* goal = target(v);
            if (!th || !goal || !v.dispatcherOn()) return std::nullopt; // done, or the step moved on
            const Seen* aim = v.byImage("dummy_dot.png", mouth);
            const engine::Vec2 probe = aim && aim->onStage() ? aim->centre() : finger;
            engine::Vec2 to = finger + (goal->centre() - probe);
            if (rub) to.x += frame % 2 == 0 ? kRub : -kRub;
            return Aim{to, !rub};
        },
        20);
}

void AutoPlayer::playMouth(const SceneView& v)
{
    if (!v.touchable()) return;
    if (const Seen* jigsaw = v.byClass("Teeth_Repair")) return playTeethRepair(v, v.indexOf(jigsaw));
    if (const Seen* laser = v.byClass("Mouth_Jums_Kills"))
        if (playMouthLaser(v, v.indexOf(laser))) return;

    const int mouth = layerOf(v, "Mouth_Surgery");
    for (std::size_t i = 0; i < kThumbs.size(); ++i)
    {
        const Seen* thumb = v.byImage(kThumbs[i], mouth);
        if (!pickable(thumb) || !thumb->shown) continue;
        switch (i + 1)
        {
        case 1:
            return steerMouthTool(*thumb, lips, false);
        case 2:
            return steerMouthTool(*thumb, byImageIn("MS_yellow_tooth.png"), true);
        case 3:
            return steerMouthTool(*thumb, germTooth, true);
        case 4:
            return steerMouthTool(*thumb, byImageIn("MS_tongue_Durt.png"), true);
        case 5:
            return tap(thumb->centre());
        default:
            // The lens sits on the aim dot: straight onto the broken tooth under the mask.
            return steerMouthTool(*thumb, byImageIn("MS_Teeth_brocken_part.png"), false);
        }
    }
}

// The laser's probe onto each living germ in turn; false once none is left (the close-up is
// leaving and the surgery below goes on).
bool AutoPlayer::playMouthLaser(const SceneView& v, int layer)
{
    auto living = [layer](const SceneView& now)
    {
        return now.find(
            [&](const Seen& s)
            {
                return s.parent == layer && std::string_view(s.type) == "SkeletonAnimation" && s.shown &&
                       s.onStage() && s.scaled() && s.actions == 0;
            },
            layer);
    };
    const Seen* laser = v.byImage("ES_Mini_Uselesar.png", layer);
    if (!living(v)) return false;
    if (!laser || !laser->shown || laser->actions > 0) return true; // arriving, or going back to rest
    drag(
        laser->centre(),
        [layer, living](const SceneView& now, engine::Vec2 finger, int) -> std::optional<Aim>
        {
            const Seen* germ = living(now);
            if (!germ) return std::nullopt;
            const Seen* aim = now.byImage("dummy_dot.png", layer);
            const engine::Vec2 probe = aim && aim->onStage() ? aim->centre() : finger;
            return Aim{finger + (germ->centre() - probe), false};
        },
        20);
    return true;
}

// Each piece in the tray to its own place in the jaw.
void AutoPlayer::playTeethRepair(const SceneView& v, int layer)
{
    for (int k = 1; k <= 7; ++k)
    {
        const Seen* thumb = v.byImage("MS_Teeth_Mini_Thumb_" + std::to_string(k) + ".png", layer);
        if (!thumb || !thumb->onStage() || thumb->opacity != 255 || thumb->actions > 0) continue;
        const std::string place = "MS_Teeth_Mini_Use_" + std::to_string(k) + ".png";
        return drag(thumb->centre(),
                    [layer, place](const SceneView& now, engine::Vec2, int) -> std::optional<Aim>
                    {
                        const Seen* spot =
                            now.find([&](const Seen& s) { return s.image == place && s.tag == -1; }, layer);
                        if (!spot) return std::nullopt;
                        return Aim{spot->centre(), true};
                    });
    }
}

} // namespace autoplay
