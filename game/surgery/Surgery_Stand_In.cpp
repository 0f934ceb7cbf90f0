/*
 * Builds a scene holding one layer, which shows a level's title centred on its background;
 * createScene goes through create, which runs init before handing the layer on.
 */
#include "game/surgery/Surgery_Stand_In.h"

#include "game/surgery/Surgeries.h"

namespace game
{

using namespace engine;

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
    // If init fails, create gives null and the caller still gets a scene, only without this layer.
    if (Surgery_Stand_In* layer = create(level)) scene->addChild(layer);
    return scene;
}

std::string Surgery_Stand_In::surgeryName(int level)
{
    const SurgeryEntry* s = surgeryAt(level);
    // A level without an entry gets the title of level 1, so entry 1 must exist: its pointer is
    // used unchecked.
    return (s ? s : surgeryAt(1))->title;
}

bool Surgery_Stand_In::init()
{
    if (!SceneShell::init()) return false;
    background = addSprite(entry().background, at(512, 384));
    title = Label::createWithTTF(entry().title, "BD_Cartoon_Shout.ttf", 50);
    title->setPosition(at(512, 384));
    title->setTextColor({0, 0, 0, 255});
    setDesignScale(title);
    addChild(title, 10);

    addSettings(201); // it owns the back key, as in every surgery
    listenToTouches();
    squeezeForBanner();
    return true;
}

} // namespace game
