#pragma once
// The patient every surgery shows: a head and shoulders assembled from body-part sprites for the
// chosen patient, six expressions made by swapping the eyebrow, lips and eye pictures, a blink on a
// 3 s timer, and eye balls that drift after a dragging finger.
//
// A surgery scene inherits it next to its layer, so the rig's sprites and operations are the
// surgery's own members (`normalExpression`, `eyeBlink`, `EyeOrignalPOS`, ...) with one shared
// implementation:
//
//     class Ear_Surgery : public Screen<Ear_Surgery>, public PatientRig
//     {
//         Ear_Surgery() : PatientRig(this, PatientScene::Ear) {}
//     };
//     ...  createCharacter(sceneLayer); startBlinking();
//     ...  painExpression(); restartBlink(1.0);   // the pain face for 1 s, then blinking again
#include "engine/core/Geometry.h"
#include "engine/input/Touch.h"
#include "engine/media/Sprite.h"

#include <string>

namespace game
{

class SceneShell;

// Which surgery carries the patient: the four differ in a few points, pictures and habits.
enum class PatientScene
{
    Ear,   // layout A; gender mouth until the first expression; the blink may be skipped
    Nose,  // layout A; the blink may be skipped
    Eye,   // layout B; always blinks when the timer runs; a praise with the happy face
    Mouth, // layout B; as the eye scene, hair 2 elsewhere
};

class PatientRig
{
public:
    // `scene` is the surgery layer that owns the rig: it runs the blink timer and the praise voice.
    PatientRig(SceneShell* scene, PatientScene which);
    virtual ~PatientRig() = default;
    PatientRig(const PatientRig&) = delete;
    PatientRig& operator=(const PatientRig&) = delete;

    // Layout A (ear and nose): makes the patient layer, adds it at z-order 0 to `holder` (the layer
    // that already holds the background) and builds the parts into it. Stores the eye-ball rests.
    void createCharacter(engine::Node* holder);
    // Layout B (eye and mouth): builds the parts into `layer`, a layer the scene made and added.
    void buildPatient(engine::Node* layer);

    // Expressions: swap the eyebrows, lips and eyes; all but the normal face stop the blink timer.
    void normalExpression();
    void smileExpression();
    void happyExpression();
    void sadExpression();
    void painExpression();
    void angryExpression();

    // The blink timer's call-back: the normal face again, then (maybe) one blink of the eyes.
    void eyeBlink(float dt = 0);
    // The blink timer: every 3 s for ever, the first blink 3 s from now.
    void startBlinking();
    // Holds the face shown now for `seconds` (3 s when 0): the next blink ends it, then every 3 s.
    void restartBlink(float seconds);
    // Stops the blink timer (nothing happens when it is not running).
    void stopBlinking();
    bool isBlinking() const;

    // The eye balls drift after a moving finger: 0.03 × its movement since its previous event.
    void eyeFollow(const engine::Touch& touch);
    // Both eye balls back on their rest points.
    void EyeOrignalPOS();

    // N, the chosen patient (1–4), and N′, the face number (the two boys share face 1).
    int patientNumber() const { return patient_; }
    int faceNumber() const { return face_; }
    bool isBoy() const { return patient_ < 3; }
    // A picture name with "%d" formatted with N′ or with N.
    std::string faceImage(const char* format) const;
    std::string patientImage(const char* format) const;

    engine::Node* patientLayer = nullptr;
    engine::Sprite* body = nullptr;
    engine::Sprite* face = nullptr;
    engine::Sprite* leftEyeWhite = nullptr;
    engine::Sprite* rightEyeWhite = nullptr;
    engine::Sprite* leftEyeBall = nullptr;
    engine::Sprite* rightEyeBall = nullptr;
    engine::Sprite* eyes = nullptr; // lids and lashes: the blinking part
    engine::Sprite* nose = nullptr;
    engine::Sprite* lips = nullptr;
    engine::Sprite* eyebrows = nullptr;
    engine::Sprite* hair1 = nullptr;
    engine::Sprite* hair2 = nullptr; // girls only; null for the boys
    engine::Sprite* leftEar = nullptr;
    engine::Sprite* rightEar = nullptr;
    engine::Vec2 leftEyeRest;
    engine::Vec2 rightEyeRest;

private:
    struct Face;
    void showFace(const Face& f);
    engine::Sprite* addPart(const std::string& image, engine::Vec2 designPoint, int z = 0);

    SceneShell* scene_;
    PatientScene which_;
    int patient_ = 3;
    int face_ = 3;
};

} // namespace game
