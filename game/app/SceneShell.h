#pragma once
// What every screen of the game shares: two-phase creation, the touch point, the global touch switch,
// the back key, the banner squeeze, sound one-liners and the praise voice.
#include "game/app/Design.h"
#include "game/app/Sound.h"

#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/media/Sprite.h"

#include <memory>
#include <string>

namespace game
{

class SceneShell : public engine::Layer
{
public:
    // The last touch, in this layer's own space; written before any handler runs.
    engine::Vec2 touchPoint;

    virtual bool onTouchesBegan(engine::Touch& /*touch*/) { return true; }
    virtual void onTouchesMoved(engine::Touch& /*touch*/) {}
    virtual void onTouchesEnded(engine::Touch& /*touch*/) {}
    // Hears released keys once keyboard handling is on; only the back key does anything, and while
    // a parental gate is open only the gate hears it.
    void onKeyReleased(int keyCode);
    virtual void onBackKey() {}

    // The engine's single event dispatcher: while off, no touch and no key reaches any layer.
    void Touch_Enable(float dt = 0);
    void Touch_Disable(float dt = 0);
    // Keyboard handling of this layer on (both names do the same); scenes schedule one after entry.
    void KeyBackOn(float dt = 0);
    void KeyPadOn(float dt = 0);
    void keypadOff();
    bool keypadOn() const;

    virtual void Tap_Sound() { playEffect(kTapSound); }
    // The y scale that leaves room for the banner at the bottom.
    virtual void viewScale(float dt = 0);
    // One of seven spoken praises at random.
    void Appriciation();
    // Ends the application; no control is bound to it.
    void menuCloseCallback(engine::Ref* sender);

protected:
    SceneShell();

    // A one-by-one listener on this layer, not swallowing: every layer sees every touch. An overlay
    // that must hide touches from the layers below it swallows them instead.
    static constexpr bool kSwallow = true;
    void listenToTouches(bool swallow = false);
    // Anchor at the top centre, squeezed now and on every frame for the life of the scene.
    void squeezeForBanner();
    // A sprite at design scale (× k), added to this layer.
    engine::Sprite* addSprite(const std::string& image, engine::Vec2 position, int z = 0, float k = 1);
    // True when the touch point lies in `node`'s box.
    bool touched(const engine::Node* node) const;

private:
    void recordTouch(const engine::Touch& touch);

    std::shared_ptr<engine::KeyListener> keys_;
};

// Gives a screen its static create (two-phase: construct, set up, autorelease; null on failure) and
// createScene (a new scene holding the layer as its only child). `Base` is the shell or a layer
// made on it (the surgeries' shared layer).
template <class T, class Base = SceneShell> class Screen : public Base
{
public:
    using Base::Base;
    static T* create() { return engine::createWithInit<T>(); }
    static engine::Scene* createScene()
    {
        engine::Scene* scene = engine::Scene::create();
        if (T* layer = create()) scene->addChild(layer);
        return scene;
    }
};

} // namespace game
