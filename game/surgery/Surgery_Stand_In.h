#pragma once
// Stands in for a surgery that is not built yet: its name on its background, with the settings
// overlay of a real surgery (its back key and level button lead through the ad loading scene to the
// chooser); openReportcard shows the report card, which records the surgery as done.
#include "game/surgery/SurgeryLayer.h"

#include "engine/media/Label.h"

#include <string>

namespace game
{

class Surgery_Stand_In : public SurgeryLayer
{
public:
    static Surgery_Stand_In* create(int level);
    static engine::Scene* createScene(int level);
    // "Ear surgery", "Mouth surgery", "Eye surgery", "Nose surgery".
    static std::string surgeryName(int level);

    bool init() override;

    engine::Sprite* background = nullptr;
    engine::Label* title = nullptr;

private:
    explicit Surgery_Stand_In(int level) : SurgeryLayer(level) {}
};

} // namespace game
