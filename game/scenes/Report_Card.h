#pragma once
// The certificate a finished surgery lays over itself: the patient's picture, name and age, and one
// stamp mark per surgery. A rubber stamp slides in and stamps the mark of the surgery just finished,
// and that surgery is recorded as done in the store ("stamp_good0" … "stamp_good3"). No buttons: the
// settings overlay, unfolded at the same moment, leads back to the chooser.
//
// A surgery opens it with SurgeryLayer::openReportcard.
#include "game/app/SceneShell.h"

#include "engine/media/Label.h"

#include <array>
#include <string>

namespace game
{

class Report_Card : public Screen<Report_Card>
{
public:
    // Builds the card and switches touches off; stampAction switches them on again.
    bool init() override;

    // Stamps the mark of the surgery in `selectedLevel` and records it as done.
    void stampAction();
    void shareReport() {}
    // The ear surgery, without a transition; no control calls it.
    void levelRedirect();

    // The store key that records surgery `level` (1 ear, 2 mouth, 3 eye, 4 nose) as done.
    static std::string stampKey(int level);

    engine::Sprite* background = nullptr;
    engine::Sprite* card = nullptr;
    engine::Sprite* patientPicture = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* ageLabel = nullptr;
    engine::Sprite* stamp = nullptr;
    std::array<engine::Sprite*, 4> stampMarks{}; // mark n − 1 belongs to the surgery with selectedLevel n
};

} // namespace game
