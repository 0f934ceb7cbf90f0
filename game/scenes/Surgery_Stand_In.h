#pragma once
// Stands in for a surgery that is not built yet: its name on its background. Back (after 2 s) leads
// through the ad loading scene to the chooser, as from a real surgery; openReportcard records the
// surgery as done.
#include "game/app/SceneShell.h"

#include "engine/media/Label.h"

#include <string>

namespace game
{

class Surgery_Stand_In : public SceneShell
{
public:
    static Surgery_Stand_In* create(int level);
    static engine::Scene* createScene(int level);
    // "Ear surgery", "Mouth surgery", "Eye surgery", "Nose surgery".
    static std::string surgeryName(int level);

    bool init() override;
    void onBackKey() override;
    void openReportcard();

    int level() const { return level_; }

    engine::Sprite* background = nullptr;
    engine::Label* title = nullptr;

private:
    explicit Surgery_Stand_In(int level) : level_(level) {}
    int level_;
    [[maybe_unused]] engine::Node* settings_ = nullptr;
};

} // namespace game
