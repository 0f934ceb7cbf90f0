#pragma once
// Where the nose surgery puts things and how long they take: every design point, scale, z-order and
// duration of the scene, named, with the numbers of the treatment it draws. The scene's set-up and
// its moments read these; nothing here knows about nodes.
#include "engine/core/Geometry.h"

namespace game::nose
{

using engine::Vec2;

// --- The scene ---------------------------------------------------------------------------------

inline constexpr float kMoveInTime = 0.5f; // tool 1's arrival, the plate, the drop bottle, the bone layer

inline constexpr int kHandZ = 100;
inline constexpr int kSettingsZ = 201;
inline constexpr int kToolInUseZ = 10; // a tool taken from the panel is drawn over the nose
inline constexpr int kCloseUpFrontZ = 15;

// Under the mask: seen only through the lens-shaped hole.
inline constexpr Vec2 kXray{498, 424};
inline constexpr Vec2 kXrayTarget{435, 365};
inline constexpr float kXrayTargetScale = 0.7f;

// The enlarged nose over the patient's own, closed (design scale × 0.35, hidden) until the opener.
inline constexpr Vec2 kCloseUp{455, 376};
inline constexpr float kCloseUpClosedScale = 0.35f;

// Inside the close-up, at unscaled points of its picture.
inline constexpr Vec2 kLeftInjury{87, 78};
inline constexpr Vec2 kRightInjury{226, 85};
inline constexpr Vec2 kLeftDirtSpot{65, 99};
inline constexpr Vec2 kRightDirtSpot{195, 106};
inline constexpr Vec2 kLeftBubble{60, 53};
inline constexpr Vec2 kRightBubble{230, 53}; // mirrored
inline constexpr float kGermMarkerScale = 0.35f;

// The four germs in the close-up; the marker above each is its pick-up area.
struct NoseGerm
{
    const char* skeleton;
    const char* animation;
    float scale;
    Vec2 local;
    Vec2 marker;
};
inline constexpr NoseGerm kGerms[4] = {
    {"Jums_5", "Animation_2", 0.25f, {120, 70}, {120, 95}},
    {"Jums_1", "Animation_1", 0.17f, {69, 40}, {69, 65}},
    {"Jums_4", "Animation_2", 0.4f, {180, 50}, {180, 75}},
    {"Jums_6", "Animation_2", 0.28f, {254, 38}, {254, 63}},
};

inline constexpr Vec2 kPanel{510, 75};
inline constexpr float kBelowTheScreen = -250; // where tools 1–6 wait to enter the panel

// --- Tools -------------------------------------------------------------------------------------

// Tool 1, the opener: its thumbnail is dragged itself, the hooks come out at the nose.
inline constexpr Vec2 kTool1Start{510, kBelowTheScreen};
inline constexpr Vec2 kTool1InPanel{510, 55};
inline constexpr double kTool1Wait = 0.5;
inline constexpr Vec2 kOpenerTip{115, 145}; // in the thumbnail
inline constexpr Vec2 kLeftHook{409, 372};
inline constexpr Vec2 kRightHook{496, 369};
inline constexpr Vec2 kLeftHookAnchor{0.97f, 0.87f};
inline constexpr Vec2 kRightHookAnchor{0.03f, 0.87f}; // mirrored
inline constexpr float kLeftHookTurn = -25;
inline constexpr float kRightHookTurn = 25;
inline constexpr Vec2 kLeftHookOpen{318, 403};
inline constexpr Vec2 kRightHookOpen{585, 399};
inline constexpr double kOpenTime = 0.35; // hooks out, close-up up

// Tool 2, the bubble remover: never above y 300; it works each bubble in place.
inline constexpr Vec2 kRemoverAnchor{0.85f, 0.65f};
inline constexpr Vec2 kRemoverTip{135, 453};
inline constexpr float kRemoverTipScale = 0.65f;
inline constexpr float kRemoverCeiling = 300;
inline constexpr Vec2 kLeftBubbleWork{390, 245};
inline constexpr Vec2 kRightBubbleWork{512, 245};
inline constexpr double kBubbleFade = 4.2;
inline constexpr double kWorkMove = 0.5;
inline constexpr double kWorkTurn = 0.1; // each of the four turns of one round
inline constexpr unsigned kWorkRounds = 5;
inline constexpr double kWorkRest = 1;
inline constexpr int kRemoverWorkZ = 3;

// Tool 3, the x-ray lens: it settles with its hole over the found bones.
inline constexpr Vec2 kLensStop{430, 370};
inline constexpr double kXraySoundGap = 1; // "x_ray.mp3" at most once a second

// Tool 4, the picker, and the plate the germs go on.
inline constexpr Vec2 kPickerAnchor{1, 0.5f};
inline constexpr Vec2 kPickerTip{25, 36};
inline constexpr float kPickerTipScale = 0.6f;
inline constexpr Vec2 kPlateAway{-500, 195};
inline constexpr Vec2 kPlateIn{225, 195};
inline constexpr Vec2 kPlateSpot{290, 85};   // in the plate
inline constexpr Vec2 kGermInPicker{5, -30}; // from the picker tip's own point
inline constexpr float kGermShrink = 0.05f;  // of each scale, once carried
inline constexpr int kGermsOnPlate = 4;
inline constexpr int kGermSpread = 35;                     // plate spot x ± this
inline constexpr int kGermRiseMin = 22, kGermRiseMax = 38; // over the picker tip's y
inline constexpr double kPlateLeavesAfter = 0.8;
inline constexpr double kPlateLeaveTime = 0.6;
inline constexpr Vec2 kPlateLeaves{-500, 0};
// The boxes the picker's tip, the germ markers and the plate spot are tested with: from the point
// minus `back`, `size` on each side.
inline constexpr float kPickerBoxBack = 20, kPickerBoxSize = 35;
inline constexpr float kGermBoxBack = 10, kGermBoxSize = 25;
inline constexpr float kPlateBoxBack = 10, kPlateBoxSize = 25;

// Tool 5, the drop bottle: two squeezes, the right injury then the left.
inline constexpr float kTool5Scale = 0.85f;
inline constexpr float kTool5DoneScale = 0.75f;
inline constexpr Vec2 kBottleCap{64, 152}; // on the tool-5 thumbnail
inline constexpr Vec2 kDropBottleStart{-150, 530};
inline constexpr Vec2 kDropBottleAnchor{0.5f, 0.6f};
inline constexpr float kDropBottleTurn = -30;
inline constexpr Vec2 kDropSprite{32, -39};
inline constexpr float kDropSpriteTurn = 20;
inline constexpr Vec2 kWaterDrop{32, -100};
inline constexpr float kWaterDropTurn = 30;
inline constexpr Vec2 kDropTargetScale{2.5f, 0.8f};
inline constexpr Vec2 kRightSqueeze{445, 535};
inline constexpr Vec2 kLeftSqueeze{285, 555};
inline constexpr double kSqueezeWait = 0.3;
inline constexpr double kAfterRightSqueeze = 3;
inline constexpr double kAfterLeftSqueeze = 4;
inline constexpr Vec2 kBottleLeaves{-500, 0};
inline constexpr double kInjuryHeals = 3;

// Tool 6, the towel: each rubbed move takes 3 of a spot's opacity; at 29 or less it is clean.
inline constexpr int kRubStep = 3;
inline constexpr int kCleanAt = 29;
inline constexpr double kRubSoundGap = 0.75;
inline constexpr float kSparkleBeside = 30; // the clean spot's sparkle, left or right of the nose
inline constexpr float kSoundTimerScaleY = 0.8f;

// Tools 2–6 enter the panel once the nose is open, each after its wait, in 0.5 s.
inline constexpr Vec2 kToolsInPanel[5] = {{140, 75}, {300, 88}, {507, 82}, {706, 147}, {882, 138}};
inline constexpr double kToolWaits[5] = {0.5, 0.6, 0.7, 0.8, 0.8};
inline constexpr double kPanelEntry = 0.5;

// --- Hints ---------------------------------------------------------------------------------------

struct HintMove
{
    Vec2 from, to;
    int angle;
    float delay, scale;
};
inline constexpr HintMove kHintOpener{{499, 82}, {441, 377}, 45, 1.0f, 0.8f};
inline constexpr HintMove kHintLeftBubble{{138, 96}, {365, 368}, -45, 1.5f, 0.8f};
inline constexpr HintMove kHintRightBubble{{138, 96}, {535, 368}, 45, 4.0f, 0.8f};
inline constexpr HintMove kHintPicker{{490, 100}, {365, 368}, 30, 3.5f, 0.8f};
inline constexpr Vec2 kPlateRing{280, 230};
inline constexpr Vec2 kPlateSparkle{260, 195};
inline constexpr double kNextToolPulseWait = 2; // tools 3 and 5 pulse after this

// --- Bone mini-game ------------------------------------------------------------------------------

inline constexpr int kBoneLayerOpacity = 155;
inline constexpr Vec2 kBoneBoard{512, 384};
inline constexpr Vec2 kBoneProgress{177, 383};
inline constexpr int kBones = 5;
inline constexpr Vec2 kPieceHomes[kBones] = {{286, 190}, {390, 190}, {525, 190}, {640, 190}, {742, 190}};
inline constexpr Vec2 kBoneTargets[kBones] = {{539, 452}, {492, 553}, {583, 549}, {511, 468}, {502, 344}};
inline constexpr double kBoneLayerWait = 1.5;
inline constexpr double kPieceWait = 2, kPieceStagger = 0.3; // piece i pops in at 2 + 0.3 × i
inline constexpr float kPieceTurn = 360;
inline constexpr int kPieceRaisedZ = 10, kPieceHomeZ = 1;
inline constexpr float kSnapBack = 20, kSnapSize = 40; // the boxes a dropped piece snaps with
inline constexpr double kBonePlaced = 0.3;
inline constexpr float kSparkleDelay = 0.4f;
inline constexpr float kPercentPerBone = 20;
inline constexpr double kBarFill = 0.5;
inline constexpr double kBoneLayerLeavesAfter = 2;
inline constexpr Vec2 kHintBones[3] = {{286, 190}, {700, 190}, {511, 468}};
inline constexpr int kHintBonesAngle = -15;
inline constexpr float kHintBonesDelay = 4.0f, kHintBonesScale = 0.8f;
inline constexpr int kHintBonesRepeat = 2;

// --- Closing -----------------------------------------------------------------------------------

inline constexpr double kClosingAfter = 2; // after the last dirt spot
inline constexpr double kCardAfter = 3;    // after the closing starts
inline constexpr double kHooksLeave = 0.6;
inline constexpr float kHooksAway = 500;
inline constexpr double kCloseUpShuts = 0.15;
inline constexpr double kPanelLeavesAfter = 1;
inline constexpr double kPanelLeaves = 0.5;
inline constexpr float kPanelDrop = -400, kToolsDrop = -500;

} // namespace game::nose
