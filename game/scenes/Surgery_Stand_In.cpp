/*
 * Shows a plain layer with the name and background of one surgery, chosen by the level given at
 * creation. init also creates the settings overlay, and openReportcard lays the report card over
 * the layer. Both overlays are registered in globals() under the pointers that belong to that
 * level.
 */
#include "game/scenes/Surgery_Stand_In.h"

#include "game/app/GameState.h"
#include "game/scenes/Report_Card.h"

namespace game
{

using namespace engine;

namespace
{
struct SurgeryLook
{
    const char* name;
    const char* background;
};
// Indexed by level - 1, like the pointer arrays below, so all three must keep the same order.
constexpr SurgeryLook kSurgeries[4] = {
    {"Ear surgery", "ES_BG.png"},
    {"Mouth surgery", "Mouth_SurgeryBG.png"},
    {"Eye surgery", "Eye_SurgeryBG.png"},
    {"Nose surgery", "NS_BG.png"},
};

// A level outside 1 to 4 falls back to the first entry: level 3 gives "Eye surgery", level 7 gives
// "Ear surgery".
const SurgeryLook& look(int level)
{
    return kSurgeries[(level >= 1 && level <= 4) ? level - 1 : 0];
}

// The game-wide pointers the surgery of this level keeps its overlays in.
OverlayPointer<setting_panel>& settingsPointer(int level)
{
    GameState& g = globals();
    OverlayPointer<setting_panel>* pointers[4] = {&g.ES_setting, &g.stn_Mouth_Surgery, &g.stn_Eye_Surgery,
                                                  &g.NS_setting};
    return *pointers[(level >= 1 && level <= 4) ? level - 1 : 0];
}
OverlayPointer<Report_Card>& reportPointer(int level)
{
    GameState& g = globals();
    OverlayPointer<Report_Card>* pointers[4] = {&g.ES_report, &g.MS_report, &g.Eye_S_report, &g.NS_report};
    return *pointers[(level >= 1 && level <= 4) ? level - 1 : 0];
}
} // namespace

// The constructor stores the level before init runs, because init picks the name and background by
// it. A layer whose init fails is released here and the caller gets null.
Surgery_Stand_In* Surgery_Stand_In::create(int level)
{
    auto* layer = new Surgery_Stand_In(level);
    if (!layer->init())
    {
        layer->release();
        return nullptr;
    }
    return autorelease(layer);
}

// If the layer cannot be made, the scene is still returned, only empty.
Scene* Surgery_Stand_In::createScene(int level)
{
    Scene* scene = Scene::create();
    if (Surgery_Stand_In* layer = create(level)) scene->addChild(layer);
    return scene;
}

std::string Surgery_Stand_In::surgeryName(int level)
{
    return look(level).name;
}

bool Surgery_Stand_In::init()
{
    if (!SceneShell::init()) return false;
    background = addSprite(look(level_).background, at(512, 384));
    title = Label::createWithTTF(surgeryName(level_), "BD_Cartoon_Shout.ttf", 50);
    title->setPosition(at(512, 384));
    title->setTextColor({0, 0, 0, 255});
    setDesignScale(title);
    addChild(title, 10);

    settings_ = setting_panel::create(); // it owns the back key, as in every surgery
    settingsPointer(level_) = settings_;
    addChild(settings_, 201);
    listenToTouches();
    squeezeForBanner();
    return true;
}

void Surgery_Stand_In::openReportcard()
{
    if (Report_Card* card = Report_Card::create())
    {
        reportPointer(level_) = card;
        addChild(card, 100);
        // Report_Card::init switches touches off and stampAction switches them on again, so a card
        // that is shown must also be stamped. At order 100 it lies below the settings overlay at
        // 201.
        card->stampAction();
    }
    settings_->OpenSetting_Pannal();
}

} // namespace game
