/*
 * Builds a patient from sprites and then changes its look by swapping textures on them. One of the
 * two builders must run first: it reads the chosen patient, derives the face number, fills the
 * sprite pointers and records where the eye balls rest. Expressions go through showFace, which can
 * also stop the blink timer; each tick of that timer puts the normal face back, so a held face
 * lasts until the timer is started again and fires. The per-scene differences sit in one constant
 * table entry, looked up by the scene kind.
 */
#include "game/patient/PatientRig.h"

#include "game/app/GameState.h"
#include "game/app/SceneShell.h"

#include "engine/core/Random.h"

#include <cstdio>

namespace game
{

using namespace engine;

namespace
{
// The scene's timers are found by this name, so starting, stopping and asking must all use the
// same one.
constexpr const char* kBlinkTimer = "eyeBlink";
constexpr float kBlinkInterval = 3.0f;
// Eight frames at this length make a blink of 1.04 s, well inside the 3 s between ticks.
constexpr double kBlinkFrameTime = 0.13;
constexpr float kEyeFollow = 0.03f; // of the finger's movement

// What differs between the four scenes: a few points, the first mouth, and two habits.
struct SceneLook
{
    Vec2 eyes;
    // Only createCharacter reads bodyPatient3; buildPatient uses `body` for every patient.
    Vec2 body, bodyPatient3;
    Vec2 hair2;           // where N = 3 does not move it
    bool genderMouth;     // "Boy_mouth.png" / "Girl_mouth.png" until the first expression
    bool mayKeepEyesOpen; // a blink tick may leave the eyes open (a coin toss)
    bool praisesHappy;    // the happy face comes with a spoken praise
};
constexpr SceneLook kEarLook{{469, 477}, {491, 107}, {491, 107}, {538, 457}, true, true, false};
constexpr SceneLook kNoseLook{{471, 476}, {491, 107}, {491, 109}, {538, 457}, false, true, false};
constexpr SceneLook kEyeLook{{468, 475}, {488, 110}, {488, 110}, {532, 552}, false, false, true};
constexpr SceneLook kMouthLook{{468, 475}, {488, 110}, {488, 110}, {538, 457}, false, false, true};

const SceneLook& lookOf(PatientScene which)
{
    switch (which)
    {
    case PatientScene::Ear:
        return kEarLook;
    case PatientScene::Nose:
        return kNoseLook;
    case PatientScene::Eye:
        return kEyeLook;
    case PatientScene::Mouth:
        return kMouthLook;
    }
    // Reached only by a value outside the enum, which then gets the ear scene's look.
    return kEarLook;
}

std::string format(const char* pattern, int n)
{
    // The pattern may hold one %d and no other conversion. With n = 3, "C%d_nose.png" gives
    // "C3_nose.png"; a result longer than 95 characters is cut short.
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}
} // namespace

// One expression: the pictures it shows (null keeps the current one) and whether it holds the face
// by stopping the blink timer.
struct PatientRig::Face
{
    bool stopsBlink;
    const char* eyebrows;
    const char* lips;
    const char* eyes;
};

namespace
{
constexpr const char* kNormalEyes = "C%d_eye_ani_1.png";
// Runs down to frame 4 and back, holding frame 4 for two steps (0.26 s). It ends on the same
// picture as kNormalEyes, so the eyes finish open.
constexpr const char* kBlinkFrames[8] = {"C%d_eye_ani_1.png", "C%d_eye_ani_2.png", "C%d_eye_ani_3.png",
                                         "C%d_eye_ani_4.png", "C%d_eye_ani_4.png", "C%d_eye_ani_3.png",
                                         "C%d_eye_ani_2.png", "C%d_eye_ani_1.png"};
} // namespace

// Only stores its arguments, so a scene may pass `this` while still under construction. The
// sprites stay null until a builder runs, and the expressions must wait for that.
PatientRig::PatientRig(SceneShell* scene, PatientScene which) : scene_(scene), which_(which) {}

// For parts that the two boys share: patient 2 has face 1, so the nose is "C1_nose.png" while
// patientImage gives "C2_body.png" for the body.
std::string PatientRig::faceImage(const char* pattern) const
{
    return format(pattern, face_);
}
std::string PatientRig::patientImage(const char* pattern) const
{
    return format(pattern, patient_);
}

Sprite* PatientRig::addPart(const std::string& image, Vec2 designPoint, int z)
{
    // patientLayer must be set before the first call. Parts nearly all share z-order 0, so the
    // order of the calls in a builder decides what overlaps what.
    Sprite* part = Sprite::create(image);
    part->setPosition(at(designPoint.x, designPoint.y));
    setDesignScale(part);
    patientLayer->addChild(part, z);
    return part;
}

// Layout A: small tilted ears that the ear surgery pulls open; the boys' hair over everything.
void PatientRig::createCharacter(Node* holder)
{
    patient_ = globals().selected_character;
    // Patients 1 and 2 map to face 1; 3 and 4 keep their own number.
    face_ = patient_ < 3 ? 1 : patient_;
    const SceneLook& p = lookOf(which_);
    const bool patient3 = patient_ == 3;

    patientLayer = Layer::create();
    holder->addChild(patientLayer, 0);

    hair1 = addPart(patientImage("C%d_hair_1.png"), patient3 ? Vec2{544, 449} : Vec2{530, 444});
    // Lifts the boys' only hair sprite above the parts added later. The girls' stays behind, and
    // their hair2 is added last to lie in front.
    if (isBoy()) hair1->setLocalZOrder(1);
    leftEyeWhite = addPart("Char_L_white_part.png", {355, 468});
    rightEyeWhite = addPart("Char_R_white_part.png", {577, 470});
    leftEyeBall = addPart(patientImage("C%d_eye_ball.png"), {353, 467});
    rightEyeBall = addPart(patientImage("C%d_eye_ball.png"), {568, 465});
    leftEar = addPart("ES_left_ear.png", {307, 402});
    // The anchor is on the edge next to the head, so tilting or scaling the ear turns it about the
    // point where it is attached.
    leftEar->setAnchorPoint({1, 0.35f});
    // Replaces the full design scale that addPart has just set.
    setDesignScale(leftEar, 0.55f);
    leftEar->setRotation(20);
    rightEar = addPart("ES_right_ear.png", {699, 406});
    rightEar->setAnchorPoint({0, 0.35f});
    setDesignScale(rightEar, 0.55f);
    body = addPart(patientImage("C%d_body.png"), patient3 ? p.bodyPatient3 : p.body);
    face = addPart("Char_face.png", {498, 467});
    eyes = addPart(faceImage(kNormalEyes), p.eyes);
    nose = addPart(faceImage("C%d_nose.png"), {436, 368});
    lips = addPart(p.genderMouth ? (isBoy() ? "Boy_mouth.png" : "Girl_mouth.png")
                                 : faceImage("C%d_lips_normal.png"),
                   {453, 289});
    eyebrows = addPart(faceImage("C%d_eyebrow_normal.png"), {475, 570});
    if (!isBoy()) hair2 = addPart(patientImage("C%d_hair_2.png"), patient3 ? Vec2{543, 450} : p.hair2);

    // Taken after placing, so the rests are in the same converted coordinates that eyeFollow
    // changes.
    leftEyeRest = leftEyeBall->position();
    rightEyeRest = rightEyeBall->position();
}

// Layout B: large flat ears, the right one over the face.
void PatientRig::buildPatient(Node* layer)
{
    patient_ = globals().selected_character;
    face_ = patient_ < 3 ? 1 : patient_;
    const SceneLook& p = lookOf(which_);
    patientLayer = layer;

    body = addPart(patientImage("C%d_body.png"), p.body);
    leftEyeWhite = addPart("Char_L_white_part.png", {351, 465});
    rightEyeWhite = addPart("Char_R_white_part.png", {576, 467});
    leftEyeBall = addPart(patientImage("C%d_eye_ball.png"), {350, 464});
    rightEyeBall = addPart(patientImage("C%d_eye_ball.png"), {569, 464});
    leftEar = addPart("Char_left_ear.png", {252, 430});
    // Added between the two ears: it covers part of the left one and is itself covered by the
    // right one.
    face = addPart("Char_face.png", {497, 465});
    rightEar = addPart("Char_right_ear.png", {766, 425});
    eyes = addPart(faceImage(kNormalEyes), p.eyes);
    nose = addPart(faceImage("C%d_nose.png"), {437, 368});
    lips = addPart(faceImage("C%d_lips_normal.png"), {449, 289});
    eyebrows = addPart(faceImage("C%d_eyebrow_normal.png"), {472, 559});
    hair1 = addPart(patientImage("C%d_hair_1.png"), {530, 444});
    if (!isBoy()) hair2 = addPart(patientImage("C%d_hair_2.png"), p.hair2);
    // Patient 3 is not a boy, so hair2 exists here and needs no null check.
    if (patient_ == 3)
    {
        hair1->setPosition(at(539, 441));
        hair2->setPosition(at(541, 444));
    }

    leftEyeRest = leftEyeBall->position();
    rightEyeRest = rightEyeBall->position();
}

void PatientRig::showFace(const Face& f)
{
    // A null picture leaves whatever the previous face put there, so a face that relies on a part
    // must name it or reset it first.
    if (f.stopsBlink) stopBlinking();
    if (f.eyebrows) eyebrows->setTexture(faceImage(f.eyebrows));
    if (f.lips) lips->setTexture(faceImage(f.lips));
    if (f.eyes) eyes->setTexture(faceImage(f.eyes));
}

void PatientRig::normalExpression()
{
    // Must not stop the timer: eyeBlink calls this on every tick, and stopping here would end the
    // blinking after the first one.
    showFace({false, "C%d_eyebrow_normal.png", "C%d_lips_normal.png", kNormalEyes});
}
void PatientRig::smileExpression()
{
    showFace({true, "C%d_eyebrow_smile.png", "C%d_lips_smile.png", nullptr});
}
void PatientRig::happyExpression()
{
    if (lookOf(which_).praisesHappy) scene_->Appriciation();
    // Resets the eyebrows and eyes, which the happy face leaves null; otherwise it could keep a
    // sad brow or pain eyes under the happy mouth.
    normalExpression();
    showFace({true, nullptr, "C%d_lips_happy.png", nullptr});
}
void PatientRig::sadExpression()
{
    showFace({true, "C%d_eyebrow_sad.png", "C%d_lips_sad.png", nullptr});
}
void PatientRig::painExpression()
{
    showFace({true, "C%d_eyebrow_sad.png", "C%d_lips_pain.png", "C%d_eye_ani_pain.png"});
}
void PatientRig::angryExpression()
{
    showFace({true, "C%d_eyebrow_angry.png", "C%d_lips_angry.png", nullptr});
}

// Every tick ends whatever face was held; in the ear and nose scenes only every other tick (on
// average) closes the eyes.
void PatientRig::eyeBlink(float)
{
    normalExpression();
    // The coin is tossed only where the scene allows it, so the eye and mouth scenes blink on
    // every tick.
    if (lookOf(which_).mayKeepEyesOpen && sharedRandom().uniformInt(0, 1) == 1)
    {
        eyes->setTexture(faceImage(kNormalEyes));
        return;
    }
    std::vector<std::string> frames;
    for (const char* frame : kBlinkFrames)
        frames.push_back(faceImage(frame));
    eyes->run(animate(std::move(frames), kBlinkFrameTime));
}

void PatientRig::startBlinking()
{
    restartBlink(0);
}

void PatientRig::restartBlink(float seconds)
{
    // Call this after the expression, not before: every held face removes the timer as it is
    // shown, and would remove this one too.
    scene_->schedule(
        kBlinkTimer, [this](float dt) { eyeBlink(dt); }, kBlinkInterval, forever, seconds);
}

void PatientRig::stopBlinking()
{
    scene_->unschedule(kBlinkTimer);
}

bool PatientRig::isBlinking() const
{
    return scene_->isScheduled(kBlinkTimer);
}

void PatientRig::eyeFollow(const Touch& touch)
{
    // The drift adds up from event to event: a finger moving 100 points shifts both balls by 3,
    // and they stay there until EyeOrignalPOS.
    const Vec2 drift = touch.delta() * kEyeFollow;
    for (Sprite* ball : {leftEyeBall, rightEyeBall})
        ball->setPosition(ball->position() + drift);
}

void PatientRig::EyeOrignalPOS()
{
    leftEyeBall->setPosition(leftEyeRest);
    rightEyeBall->setPosition(rightEyeRest);
}

} // namespace game
