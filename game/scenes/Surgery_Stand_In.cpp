#include "game/scenes/Surgery_Stand_In.h"

#include "game/app/GameState.h"
#include "game/scenes/loading_add.h"

#include "engine/platform/Services.h"

#if __has_include("game/overlays/setting_panel.h")
#include "game/overlays/setting_panel.h"
#define MEDIPLUME_HAVE_SETTING_PANEL 1
#endif
#if __has_include("game/scenes/Report_Card.h")
#include "game/scenes/Report_Card.h"
#define MEDIPLUME_HAVE_REPORT_CARD 1
#endif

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
constexpr SurgeryLook kSurgeries[4] = {
    {"Ear surgery", "ES_BG.png"},
    {"Mouth surgery", "Mouth_SurgeryBG.png"},
    {"Eye surgery", "Eye_SurgeryBG.png"},
    {"Nose surgery", "NS_BG.png"},
};

const SurgeryLook& look(int level)
{
    return kSurgeries[(level >= 1 && level <= 4) ? level - 1 : 0];
}
} // namespace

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

#ifdef MEDIPLUME_HAVE_SETTING_PANEL
    auto* overlay = setting_panel::create();
    addChild(overlay, 201);
    settings_ = overlay;
#else
    scheduleOnce(&SceneShell::KeyBackOn, 2.0f);
#endif
    listenToTouches();
    squeezeForBanner();
    return true;
}

// What the settings overlay's back key does in a surgery.
void Surgery_Stand_In::onBackKey()
{
    Touch_Disable();
    keypadOff();
    director().replaceScene(loading_add::createScene(), 1.0);
}

void Surgery_Stand_In::openReportcard()
{
#ifdef MEDIPLUME_HAVE_REPORT_CARD
    if (Report_Card* card = Report_Card::create())
    {
        addChild(card, 100);
        card->stampAction();
    }
#else
    Store& store = *services().store;
    store.setInteger("stamp_good" + std::to_string(level_ - 1), 1);
    store.flush();
#endif
#ifdef MEDIPLUME_HAVE_SETTING_PANEL
    static_cast<setting_panel*>(settings_)->OpenSetting_Pannal();
#endif
}

} // namespace game
