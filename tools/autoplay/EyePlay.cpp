// The eye surgery, read from its tree: which tool is next follows from the thumbnails' opacities and
// the panels on the screen; a dragged tool is steered by its working point (its own box or the aim
// dot) onto its target and rubbed there while the target fades; the glasses are tried one after
// another until the board turns sharp; the eye-cleaning close-up is played while it stands still.
#include "tools/autoplay/AutoPlayer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace autoplay
{
namespace
{
constexpr float kRub = 4; // to and fro, in points, while a target fades

std::string numbered(const char* pattern, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// On the screen and not moving: a panel that has arrived.
bool settled(const Seen* s)
{
    return onScreen(s) && s->actions == 0;
}

const Seen* parentOf(const SceneView& v, const Seen* s)
{
    return s && s->parent >= 0 ? &v.nodes()[static_cast<std::size_t>(s->parent)] : nullptr;
}

// The first of `images` that is on the stage within `within`.
const Seen* firstOnStage(const SceneView& v, std::initializer_list<const char*> images, int within)
{
    for (const char* image : images)
        if (const Seen* s = v.byImage(image, within); s && s->onStage() && s->scaled()) return s;
    return nullptr;
}

// Ring 1 of the hint overlay of `layer`, shown where a tool must be dropped.
const Seen* ringOf(const SceneView& v, int layer)
{
    const Seen* overlay = v.find([](const Seen& s) { return s.cls == "Hand_Indication"; }, layer);
    if (!overlay) return nullptr;
    return v.find([](const Seen& s)
                  { return s.image == "Round_indication.png" && s.onStage() && s.scaled(); },
                  v.indexOf(overlay));
}

// What a steered drag needs to know each frame: where the tool's working point is (null: not yet
// placed), where it must go (null: nothing left to do, lift), and whether to rub there.
struct Steer
{
    const Seen* probe = nullptr;
    const Seen* goal = nullptr;
    bool rub = false;
};
using SteerFn = std::function<Steer(const SceneView&)>;

// The working point rubbed over one of a pair (left first) until both are gone.
SteerFn rubPair(int layer, const char* probe, const char* left, const char* right)
{
    return [=](const SceneView& now) {
        return Steer{now.byImage(probe, layer), firstOnStage(now, {left, right}, layer), true};
    };
}
} // namespace

// Down on the thumbnail, then the working point onto the goal, rubbing to and fro where the step
// fades its target; lifts once the scene says the tool's work is over.
static AutoPlayer::AimFn steered(SteerFn steer)
{
    return [steer](const SceneView& v, engine::Vec2 finger, int frame) -> std::optional<AutoPlayer::Aim>
    {
        const Steer s = steer(v);
        if (!s.goal) return std::nullopt;
        engine::Vec2 goal = s.probe && s.probe->onStage() ? finger + (s.goal->centre() - s.probe->centre())
                                                          : s.goal->centre();
        if (s.rub) goal.x += frame % 2 == 0 ? kRub : -kRub;
        return AutoPlayer::Aim{goal, false};
    };
}

void AutoPlayer::playEye(const SceneView& v)
{
    if (!v.touchable()) return;
    const int eye = v.indexOf(v.byClass("Eye_Surgery"));
    if (const Seen* closeUp = v.byClass("Eye_Cleaning"))
    {
        if (closeUp->actions == 0) playEyeCleaning(v, v.indexOf(closeUp)); // not while it slides
        return;
    }

    std::array<const Seen*, 9> tool{};
    for (int n = 1; n <= 8; ++n)
        tool[static_cast<std::size_t>(n)] = v.byImage(numbered("Eye_Panal_Tool_%d.png", n), eye);
    auto at = [&](int n) { return tool[static_cast<std::size_t>(n)]; };

    // Latest step first: each panel below is on the screen only in its own step.
    const Seen* close = v.byImage("Sunglass_Close.png", eye);
    if (const Seen* panel = parentOf(v, close); settled(panel))
    {
        const Seen* worn = v.find([](const Seen& s) { return s.image.starts_with("Use_Sunglass_"); }, eye);
        if (worn && !worn->visible) // a child tries a pair on first
            return tap(
                v.byImage(numbered("sunglass_thamb_%d.png", random().uniformInt(1, 6)), eye)->centre());
        return tap(close->centre());
    }
    if (pickable(at(8))) return tap(at(8)->centre());

    const Seen* glassesPanel = parentOf(v, v.byImage("ES_VisionGlass_thumb_1.png", eye));
    if (settled(glassesPanel)) return tryGlasses(v, eye);
    if (pickable(at(7))) return tap(at(7)->centre());
    if (const Seen* list =
            v.find([](const Seen& s) { return std::string_view(s.type) == "ScrollView"; }, eye);
        settled(list))
    {
        // A colour button inside the list's window: then tool 7 lights up.
        std::vector<const Seen*> shown;
        for (const Seen* b :
             v.findAll([](const Seen& s) { return std::string_view(s.type) == "Button"; }, v.indexOf(list)))
            if (list->world.containsPoint(b->centre())) shown.push_back(b);
        if (!shown.empty())
            return tap(
                shown[static_cast<std::size_t>(random().uniformInt(0, static_cast<int>(shown.size()) - 1))]
                    ->centre());
    }
    if (pickable(at(6))) return tap(at(6)->centre());

    if (pickable(at(5)) && at(5)->actions == 0)
        return drag(at(5)->centre(),
                    steered(
                        [eye](const SceneView& now)
                        {
                            // The dropper lands on the ring over the eye still to clean.
                            const Seen* dropper = now.byImage("Eye_Panal_Tool_5.png", eye);
                            if (!dropper || dropper->opacity != 255) return Steer{};
                            return Steer{now.byImage("dummy_dot.png", eye), ringOf(now, eye)};
                        }));
    if (pickable(at(4)))
        return drag(at(4)->centre(),
                    steered(rubPair(eye, "dummy_dot.png", "Es_LeftDurt.png", "Es_RightDurt.png")));
    if (pickable(at(3)))
        return drag(at(3)->centre(), steered(
                                         [eye](const SceneView& now)
                                         {
                                             const Seen* thumb = now.byImage("Eye_Panal_Tool_3.png", eye);
                                             const Seen* injury = now.byImage("ES_Injury1.png", eye);
                                             if (!thumb || thumb->opacity != 0 || !injury) return Steer{};
                                             return Steer{now.byImage("dummy_dot.png", eye), injury, true};
                                         }));
    if (pickable(at(2)))
    {
        const Seen* bandagePanel = parentOf(v, v.byImage("ES_banded_thamb_1.png", eye));
        const Seen* bandage =
            v.find([](const Seen& s) { return s.image.starts_with("ES_banded_use_"); }, eye);
        if (!bandagePanel || !bandage || bandage->opacity != 0) return; // the clock is running
        if (settled(bandagePanel))
            return tap(
                v.byImage(numbered("ES_banded_thamb_%d.png", random().uniformInt(1, 10)), eye)->centre());
        if (bandagePanel->actions == 0) return tap(at(2)->centre());
        return;
    }
    if (pickable(at(1)))
        return drag(at(1)->centre(),
                    steered(rubPair(eye, "ES_Use_tsu_papar.png", "ES_Water_Left.png", "ES_Water_Right.png")));
}

// Glasses 1 to 5 in turn until the board turns sharp; a new test (the glasses hidden) starts at 1.
void AutoPlayer::tryGlasses(const SceneView& v, int eye)
{
    const Seen* glasses = v.find(
        [](const Seen& s)
        { return s.image.starts_with("ES_VisionGlass_") && !s.image.starts_with("ES_VisionGlass_thumb"); },
        eye);
    const Seen* board = v.find([](const Seen& s) { return s.image.starts_with("ES_VisionBord_"); }, eye);
    if (!glasses || !board || glasses->actions > 0) return;
    int next = 1;
    if (glasses->visible)
    {
        if (board->image == "ES_VisionBord_5.png") return; // passed: the glasses change eyes
        const int tried =
            std::atoi(std::string(glasses->image.substr(std::string_view("ES_VisionGlass_").size())).c_str());
        next = tried % 5 + 1;
    }
    if (const Seen* thumb = v.byImage(numbered("ES_VisionGlass_thumb_%d.png", next), eye))
        tap(thumb->centre());
}

// The close-up's five tools in their order: drops and spray onto the ring, the laser over each
// living germ, the syringe onto the vein, and the plucker from each hair to the tray.
void AutoPlayer::playEyeCleaning(const SceneView& v, int closeUp)
{
    std::array<const Seen*, 6> tool{};
    for (int n = 1; n <= 4; ++n)
        tool[static_cast<std::size_t>(n)] = v.byImage(numbered("ES_Minieye_Tool_%d.png", n), closeUp);
    tool[5] = v.byImage("Eye_Panal_Tool_3.png", closeUp);

    auto onRing = [closeUp](const char* inUse)
    {
        return [closeUp, inUse](const SceneView& now) {
            return Steer{now.byImage(inUse, closeUp), ringOf(now, closeUp)};
        };
    };
    if (pickable(tool[1])) return drag(tool[1]->centre(), steered(onRing("ES_Drop_Ani_cap.png")));
    if (pickable(tool[2])) return drag(tool[2]->centre(), steered(onRing("ES_Mini_Usesprey.png")));
    if (pickable(tool[3]))
        return drag(tool[3]->centre(),
                    steered(
                        [closeUp](const SceneView& now)
                        {
                            // A living germ stands still; a dying one spins away.
                            const Seen* germ = now.find(
                                [](const Seen& s)
                                {
                                    return std::string_view(s.type) == "SkeletonAnimation" && s.shown &&
                                           s.onStage() && s.scaled() && s.actions == 0;
                                },
                                closeUp);
                            const Seen* laser = now.byImage("ES_Mini_Uselesar.png", closeUp);
                            if (!laser || laser->actions > 0) return Steer{};
                            return Steer{now.byImage("dummy_dot.png", closeUp), germ};
                        }));
    if (pickable(tool[4]))
        return drag(tool[4]->centre(), steered(
                                           [closeUp](const SceneView& now)
                                           {
                                               const Seen* vein =
                                                   now.byImage("ES_Minieye_red_2.png", closeUp);
                                               if (!vein || vein->actions > 0 || !vein->onStage())
                                                   return Steer{};
                                               return Steer{now.byImage("dummy_dot.png", closeUp), vein};
                                           }));
    if (pickable(tool[5]))
        return drag(tool[5]->centre(),
                    steered(
                        [closeUp](const SceneView& now)
                        {
                            const Seen* dot = now.byImage("dummy_dot.png", closeUp);
                            // Closed, the plucker holds a hair: to the tray with it.
                            if (now.byImage("Use_plucker_2.png", closeUp))
                            {
                                const Seen* tray = now.byImage("ES_try.png", closeUp);
                                // Still coming in: hold the hair until it has arrived.
                                return Steer{dot, tray && tray->actions > 0 ? dot : tray};
                            }
                            const Seen* hair = now.find(
                                [closeUp](const Seen& s) {
                                    return s.image == "ES_Minieyes_hair.png" && s.opacity == 255 &&
                                           s.parent == closeUp;
                                },
                                closeUp);
                            return Steer{dot, hair};
                        }),
                    15);
}

} // namespace autoplay
