// The patient: its parts for each patient and scene, the six faces, the blink and how a held face
// ends, and the eye balls that follow a dragging finger.
#include "GameTest.h"

#include "game/app/SceneShell.h"
#include "game/patient/PatientRig.h"

#include <functional>

namespace
{
using namespace gametest;
using engine::Vec2;
using game::PatientRig;
using game::PatientScene;

// A surgery in miniature: a layer carrying the patient the way the four surgeries do, following the
// finger as they do.
class PatientHost : public game::Screen<PatientHost>, public PatientRig
{
public:
    // The scene is chosen while the object is constructed, and createScene() takes no argument for
    // it, so the choice travels through the static nextScene.
    PatientHost() : PatientRig(this, nextScene) {}
    // The value stays from one test to the next, so startPatient sets it before each start.
    static inline PatientScene nextScene = PatientScene::Ear;

    bool init() override
    {
        if (!Screen::init()) return false;
        holder = engine::Layer::create();
        addChild(holder);
        // The two calls build different layouts. createCharacter gives the patient a layer of its
        // own inside the holder, while buildPatient makes the holder itself the patient's layer.
        // The layout test below relies on that difference.
        if (nextScene == PatientScene::Ear || nextScene == PatientScene::Nose)
            createCharacter(holder);
        else
            buildPatient(holder);
        listenToTouches();
        return true;
    }
    void onTouchesMoved(engine::Touch& touch) override { eyeFollow(touch); }
    // The end of a touch puts the eye balls back on their rests, undoing whatever the moves before
    // it added up to.
    void onTouchesEnded(engine::Touch&) override { EyeOrignalPOS(); }

    engine::Layer* holder = nullptr;
};

class Patient : public GameTest
{
protected:
    // Both the patient and the scene must be set before createScene(), since the host reads them
    // while it is being built. A change afterwards would not alter the parts already made.
    PatientHost* startPatient(int patient, PatientScene scene)
    {
        game::globals().selected_character = patient;
        PatientHost::nextScene = scene;
        driver.start(PatientHost::createScene());
        return findLayer<PatientHost>(driver);
    }
};

struct FaceCase
{
    const char* name;
    // Holds a pointer to one of the rig's face methods, so a single loop can show all six on any
    // patient.
    std::function<void(PatientRig&)> show;
    bool holds; // stops the blink timer
    const char* eyebrows;
    const char* lips;
    const char* eyes; // "%d" with the face number
};

// Puts the face number into a picture name: "C%d_lips_sad.png" with 3 becomes "C3_lips_sad.png".
// The pattern may hold one %d at most, and a result over 63 characters would be cut.
std::string withFace(const char* pattern, int face)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, face);
    return name;
}

TEST_F(Patient, everyFaceShowsItsPicturesWithTheFaceNumberAndTheBoysShareFaceOne)
{
    // Each face is shown after the sad one, so "unchanged" eyes are the normal ones left by it.
    const FaceCase faces[] = {
        {"normal", &PatientRig::normalExpression, false, "C%d_eyebrow_normal.png", "C%d_lips_normal.png",
         "C%d_eye_ani_1.png"},
        {"smile", &PatientRig::smileExpression, true, "C%d_eyebrow_smile.png", "C%d_lips_smile.png",
         "C%d_eye_ani_1.png"},
        {"happy", &PatientRig::happyExpression, true, "C%d_eyebrow_normal.png", "C%d_lips_happy.png",
         "C%d_eye_ani_1.png"},
        {"sad", &PatientRig::sadExpression, true, "C%d_eyebrow_sad.png", "C%d_lips_sad.png",
         "C%d_eye_ani_1.png"},
        {"pain", &PatientRig::painExpression, true, "C%d_eyebrow_sad.png", "C%d_lips_pain.png",
         "C%d_eye_ani_pain.png"},
        {"angry", &PatientRig::angryExpression, true, "C%d_eyebrow_angry.png", "C%d_lips_angry.png",
         "C%d_eye_ani_1.png"},
    };
    // Patients count from 1, so entry 0 is only a filler. Patient 2 maps to face 1, and his sad
    // lips are therefore C1_lips_sad.png.
    const int faceNumber[5] = {0, 1, 1, 3, 4};
    for (int n = 1; n <= 4; ++n)
        for (const FaceCase& f : faces)
        {
            SCOPED_TRACE(std::string(f.name) + " face, patient " + std::to_string(n));
            PatientHost* patient = startPatient(n, PatientScene::Nose);
            // The timer has to be running before the face is shown, otherwise isBlinking() would
            // be false for every face and the last check could not tell a holding face from the
            // normal one.
            patient->startBlinking();
            driver.tick();
            f.show(*patient);
            const int face = faceNumber[n];
            EXPECT_EQ(patient->eyebrows->imageFile(), withFace(f.eyebrows, face));
            EXPECT_EQ(patient->lips->imageFile(), withFace(f.lips, face));
            EXPECT_EQ(patient->eyes->imageFile(), withFace(f.eyes, face));
            EXPECT_EQ(patient->isBlinking(), !f.holds);
        }
}

TEST_F(Patient, theBoysHaveTheirOwnBodyEyesAndHairInFrontButNoSecondHair)
{
    for (int n : {1, 2})
    {
        SCOPED_TRACE("patient " + std::to_string(n));
        PatientHost* boy = startPatient(n, PatientScene::Ear);
        // Body, eye balls and hair carry the patient's own number, whereas nose and eyes carry the
        // shared face number: patient 2 has C2_body.png with C1_nose.png.
        EXPECT_EQ(boy->body->imageFile(), withFace("C%d_body.png", n));
        EXPECT_EQ(boy->leftEyeBall->imageFile(), withFace("C%d_eye_ball.png", n));
        EXPECT_EQ(boy->hair1->imageFile(), withFace("C%d_hair_1.png", n));
        EXPECT_EQ(boy->nose->imageFile(), "C1_nose.png");
        EXPECT_EQ(boy->eyes->imageFile(), "C1_eye_ani_1.png");
        EXPECT_EQ(boy->lips->imageFile(), "Boy_mouth.png");
        // The pointer stays null for both boys, so code that handles every patient must test hair2
        // before using it.
        EXPECT_EQ(boy->hair2, nullptr);
        EXPECT_EQ(boy->hair1->localZOrder(), 1); // over the face in layout A
        EXPECT_EQ(boy->patientLayer->childCount(), 13u);
    }
    PatientHost* girl = startPatient(4, PatientScene::Ear);
    EXPECT_EQ(girl->lips->imageFile(), "Girl_mouth.png");
    EXPECT_EQ(girl->hair1->localZOrder(), 0); // behind the head; hair 2 is in front
    ASSERT_NE(girl->hair2, nullptr);
    EXPECT_EQ(girl->hair2->imageFile(), "C4_hair_2.png");
}

TEST_F(Patient, patientThreeHasHerHairAndInTheNoseSceneHerBodyMoved)
{
    // The rows cover both girls in all four scenes, because hair and body depend on the pair.
    // Patient 3's body, for example, is at y 107 in the ear scene, 109 in the nose scene and 110
    // in the other two.
    struct Case
    {
        PatientScene scene;
        int patient;
        Vec2 hair1, hair2, body;
    } cases[] = {
        {PatientScene::Ear, 3, {544, 449}, {543, 450}, {491, 107}},
        {PatientScene::Ear, 4, {530, 444}, {538, 457}, {491, 107}},
        {PatientScene::Nose, 3, {544, 449}, {543, 450}, {491, 109}},
        {PatientScene::Nose, 4, {530, 444}, {538, 457}, {491, 107}},
        {PatientScene::Eye, 3, {539, 441}, {541, 444}, {488, 110}},
        {PatientScene::Eye, 4, {530, 444}, {532, 552}, {488, 110}},
        {PatientScene::Mouth, 3, {539, 441}, {541, 444}, {488, 110}},
        {PatientScene::Mouth, 4, {530, 444}, {538, 457}, {488, 110}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("scene " + std::to_string(static_cast<int>(c.scene)) + ", patient " +
                     std::to_string(c.patient));
        PatientHost* patient = startPatient(c.patient, c.scene);
        EXPECT_EQ(patient->hair1->position(), c.hair1);
        EXPECT_EQ(patient->hair2->position(), c.hair2);
        EXPECT_EQ(patient->body->position(), c.body);
    }
}

TEST_F(Patient, theTwoLayoutsPutTheEarsAndTheEyeRestsInTheirPlaces)
{
    PatientHost* a = startPatient(4, PatientScene::Ear);
    EXPECT_EQ(a->leftEar->imageFile(), "ES_left_ear.png");
    // The left ear is anchored on its right edge and the right ear on its left edge, both 35% up.
    // Rotation and scale therefore turn on the side towards the head, and the ear stays attached.
    EXPECT_EQ(a->leftEar->anchorPoint(), Vec2(1, 0.35f));
    EXPECT_FLOAT_EQ(a->leftEar->rotation(), 20);
    EXPECT_FLOAT_EQ(a->leftEar->scaleX(), 0.55f);
    EXPECT_EQ(a->rightEar->anchorPoint(), Vec2(0, 0.35f));
    EXPECT_EQ(a->eyes->position(), Vec2(469, 477));
    EXPECT_EQ(a->leftEyeRest, Vec2(353, 467));
    EXPECT_EQ(a->rightEyeRest, Vec2(568, 465));
    EXPECT_EQ(a->holder->children().front().get(), a->patientLayer); // drawn over what the holder had

    PatientHost* b = startPatient(4, PatientScene::Mouth);
    EXPECT_EQ(b->leftEar->imageFile(), "Char_left_ear.png");
    EXPECT_FLOAT_EQ(b->leftEar->rotation(), 0);
    // This layout adds no layer in between: the parts are direct children of the holder.
    EXPECT_EQ(b->patientLayer, b->holder);
    EXPECT_EQ(b->lips->imageFile(), "C4_lips_normal.png");
    EXPECT_EQ(b->leftEyeRest, Vec2(350, 464));
    EXPECT_EQ(b->rightEyeRest, Vec2(569, 464));
    // The left ear behind the face, the right one over it.
    const auto& parts = b->patientLayer->children();
    // The position among the children stands for the drawing order: a lower index is drawn earlier
    // and so lies behind, as long as the z-orders are equal.
    const auto index = [&](const engine::Node* n)
    { return std::find(parts.begin(), parts.end(), n) - parts.begin(); };
    EXPECT_LT(index(b->leftEar), index(b->face));
    EXPECT_GT(index(b->rightEar), index(b->face));
    EXPECT_LT(index(b->leftEyeBall), index(b->face));
}

// Whether the eyes close during the blink tick that has just run.
bool closesEyes(engine::TestDriver& driver, PatientHost* patient)
{
    // Sixty frames are one second. The closed picture is due from 0.39 s to 0.65 s of a blink,
    // well inside that window, and the flag remembers it after the eyes have opened again. The
    // picture name fits patient 4 only.
    bool closed = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        driver.tick();
        closed = closed || patient->eyes->imageFile() == "C4_eye_ani_4.png";
    }
    return closed;
}

TEST_F(Patient, theEarAndNosePatientsBlinkOnAboutHalfTheTicksTheEyeAndMousePatientsOnEvery)
{
    for (PatientScene scene : {PatientScene::Ear, PatientScene::Nose, PatientScene::Eye, PatientScene::Mouth})
    {
        SCOPED_TRACE("scene " + std::to_string(static_cast<int>(scene)));
        PatientHost* patient = startPatient(4, scene);
        patient->startBlinking();
        driver.advance(2.9);
        EXPECT_EQ(patient->eyes->numberOfRunningActions(), 0); // no blink before 3 s
        // This reaches the first blink tick at 3 s. From here each round takes 1 s in closesEyes
        // and 2 s in the advance, which keeps the loop in step with the 3 s timer.
        driver.advance(0.1);
        int blinks = 0;
        for (int tick = 0; tick < 20; ++tick)
        {
            blinks += closesEyes(driver, patient) ? 1 : 0;
            EXPECT_EQ(patient->eyes->imageFile(), "C4_eye_ani_1.png"); // open again, on the last frame
            driver.advance(2.0);
        }
        const bool coinToss = scene == PatientScene::Ear || scene == PatientScene::Nose;
        if (coinToss)
        {
            // Twenty tosses should give about ten blinks. Accepting 4 to 16 leaves room for chance
            // and still tells a toss from blinking on every tick or on none.
            EXPECT_GT(blinks, 3);
            EXPECT_LT(blinks, 17);
        }
        else
            EXPECT_EQ(blinks, 20);
    }
}

TEST_F(Patient, aBlinkRunsItsEightFramesAtThirteenHundredthsOfASecond)
{
    // The eye scene's patient blinks without a coin toss, so this one direct call is sure to start
    // the pictures.
    PatientHost* patient = startPatient(4, PatientScene::Eye);
    patient->eyeBlink();
    const char* expected[8] = {"1", "2", "3", "4", "4", "3", "2", "1"};
    for (int frame = 0; frame < 8; ++frame)
    {
        // The samples fall at 1, 9, 17 and so on up to 57 frames, while the pictures change every
        // 0.13 s. Each sample slips about 0.003 s further into its picture, and the last one, at
        // 0.95 s, is 0.04 s past the change at 0.91 s.
        driver.tick(frame == 0 ? 1 : 8); // 8 frames ≈ 0.133 s: just inside the next picture
        EXPECT_EQ(patient->eyes->imageFile(), std::string("C4_eye_ani_") + expected[frame] + ".png") << frame;
    }
}

TEST_F(Patient, aHeldFaceLastsUntilTheNextBlinkTickThenBlinkingGoesOnEveryThreeSeconds)
{
    PatientHost* patient = startPatient(4, PatientScene::Ear);
    patient->startBlinking();
    driver.advance(1);
    EXPECT_EQ(patient->lips->imageFile(), "Girl_mouth.png"); // until the first face is shown
    patient->painExpression();
    // The argument is the time until the next tick, and it is that tick which brings the normal
    // face back. The checks at 0.95 s and 1.05 s stand on either side of it.
    patient->restartBlink(1.0f);
    driver.advance(0.95);
    EXPECT_EQ(patient->lips->imageFile(), "C4_lips_pain.png");
    EXPECT_EQ(patient->eyebrows->imageFile(), "C4_eyebrow_sad.png");
    driver.advance(0.1);
    EXPECT_EQ(patient->lips->imageFile(), "C4_lips_normal.png");
    EXPECT_EQ(patient->eyebrows->imageFile(), "C4_eyebrow_normal.png");

    patient->angryExpression();
    driver.advance(2.9); // the next tick would have been now: the angry face stays
    EXPECT_EQ(patient->lips->imageFile(), "C4_lips_angry.png");
    // Zero does not mean at once: it selects the usual 3 s. The angry face had stopped the timer,
    // so without this call it would stay.
    patient->restartBlink(0); // held 3 s
    driver.advance(2.95);
    EXPECT_EQ(patient->lips->imageFile(), "C4_lips_angry.png");
    driver.advance(0.1);
    EXPECT_EQ(patient->lips->imageFile(), "C4_lips_normal.png");
    EXPECT_TRUE(patient->isBlinking());
}

TEST_F(Patient, painDuringABlinkKeepsItsBrowsAndLipsButTheBlinkFinishesOnTheEyes)
{
    PatientHost* patient = startPatient(3, PatientScene::Mouth);
    patient->eyeBlink();
    // At 0.3 s the blink is on its third picture, due from 0.26 s to 0.39 s. The pained eyes last
    // only until the next change, which the check at 0.5 s comes after.
    driver.advance(0.3);
    patient->painExpression();
    EXPECT_EQ(patient->eyes->imageFile(), "C3_eye_ani_pain.png");
    driver.advance(0.2);
    EXPECT_NE(patient->eyes->imageFile(), "C3_eye_ani_pain.png");
    // By 1.1 s all eight pictures, 1.04 s in all, have run, and the last leaves the eyes open. The
    // blink touches neither lips nor brows, so the pain remains there.
    driver.advance(0.6);
    EXPECT_EQ(patient->eyes->imageFile(), "C3_eye_ani_1.png");
    EXPECT_EQ(patient->lips->imageFile(), "C3_lips_pain.png");
    EXPECT_EQ(patient->eyebrows->imageFile(), "C3_eyebrow_sad.png");
}

TEST_F(Patient, onlyTheEyeAndMouthPatientsPraiseWhenHappy)
{
    for (PatientScene scene : {PatientScene::Ear, PatientScene::Nose, PatientScene::Eye, PatientScene::Mouth})
    {
        PatientHost* patient = startPatient(4, scene);
        // Counting from here leaves out whatever has been played before, so only the sound of the
        // happy face is measured.
        const auto before = audio().effects().size();
        patient->happyExpression();
        const bool praises = scene == PatientScene::Eye || scene == PatientScene::Mouth;
        EXPECT_EQ(audio().effects().size() - before, praises ? 1u : 0u) << static_cast<int>(scene);
    }
}

TEST_F(Patient, theEyeBallsDriftAfterTheFingerAndJumpBackWhenItLifts)
{
    PatientHost* patient = startPatient(4, PatientScene::Ear);
    driver.down({100, 100});
    // The balls move by 3% of the finger's way, so each step adds 0.9 right and 0.6 down. Ten
    // steps make 9 and 6, and the tolerance absorbs the rounding of the repeated sums.
    for (int i = 1; i <= 10; ++i)
        driver.move({100.f + 30 * i, 100.f - 20 * i}); // 300 right, 200 down in all
    EXPECT_NEAR(patient->leftEyeBall->position().x, 353 + 9, 1e-3);
    EXPECT_NEAR(patient->leftEyeBall->position().y, 467 - 6, 1e-3);
    EXPECT_NEAR(patient->rightEyeBall->position().x, 568 + 9, 1e-3);
    driver.up({400, -100});
    // The comparison is exact because the balls are set to their rests and not moved back by the
    // same steps, so no rounding error carries over into the next drag.
    EXPECT_EQ(patient->leftEyeBall->position(), patient->leftEyeRest);
    EXPECT_EQ(patient->rightEyeBall->position(), patient->rightEyeRest);
}

} // namespace
