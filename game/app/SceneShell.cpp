/*
 * Gives scenes their common handling of the back key, touches, praise sounds and the squeeze for
 * the banner. A touch is first stored as a point in the layer's space and then passed to the
 * scene's handler, which can ask touched about any node. The key listener is made by the first
 * KeyBackOn and from then on only switched on and off.
 */
#include "game/app/SceneShell.h"

#include "game/bridge/BridgeClass.h"
#include "game/overlays/Parental_Gate.h"

#include "engine/core/Random.h"

#include <array>

namespace game
{

SceneShell::SceneShell() = default;

void SceneShell::onKeyReleased(int keyCode)
{
    if (keyCode != engine::kKeyBack) return;
    // While a gate is open, the other shells ignore the back key; the gate itself passes this test
    // and handles it.
    if (const Parental_Gate* gate = Parental_Gate::current(); gate && gate != this) return;
    onBackKey();
}

void SceneShell::Touch_Enable(float)
{
    engine::director().dispatcher().setEnabled(true);
}
void SceneShell::Touch_Disable(float)
{
    engine::director().dispatcher().setEnabled(false);
}

void SceneShell::KeyBackOn(float)
{
    // Made once and reused, since a second listener would run the handler twice for one key.
    if (!keys_)
    {
        keys_ = engine::KeyListener::create();
        keys_->onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
        addKeyListener(keys_);
    }
    keys_->enabled = true;
}

void SceneShell::KeyPadOn(float dt)
{
    KeyBackOn(dt);
}

void SceneShell::keypadOff()
{
    // The listener stays registered, so KeyBackOn can switch it on again; before the first
    // KeyBackOn this does nothing.
    if (keys_) keys_->enabled = false;
}

bool SceneShell::keypadOn() const
{
    return keys_ && keys_->enabled;
}

void SceneShell::viewScale(float)
{
    setScaleY(BridgeClass::scaleMyView());
}

void SceneShell::Appriciation()
{
    static constexpr std::array<const char*, 7> praise = {"perfect.mp3", "Vary_Good.mp3", "Well_Done.mp3",
                                                          "amzing.mp3",  "Excellent.mp3", "GOOD_JOB.mp3",
                                                          "owsome.mp3"};
    // 0 and 6 are the first and last index of the seven names and must change with the array. The
    // draw moves the shared generator on, so it also affects later draws elsewhere.
    playEffect(praise[static_cast<std::size_t>(engine::sharedRandom().uniformInt(0, 6))]);
}

void SceneShell::menuCloseCallback(engine::Ref*)
{
    engine::director().end();
}

void SceneShell::listenToTouches(bool swallow)
{
    auto listener = engine::TouchListener::create();
    listener->swallowTouches = swallow;
    listener->onTouchBegan = [this](engine::Touch& t)
    {
        // Recorded before the handler runs, because touched reads touchPoint.
        recordTouch(t);
        return onTouchesBegan(t);
    };
    listener->onTouchMoved = [this](engine::Touch& t)
    {
        recordTouch(t);
        onTouchesMoved(t);
    };
    listener->onTouchEnded = [this](engine::Touch& t)
    {
        recordTouch(t);
        onTouchesEnded(t);
    };
    addTouchListener(listener);
}

void SceneShell::squeezeForBanner()
{
    // Scaling works about the anchor, so with it at the top middle the top edge stays put and the
    // bottom edge moves.
    setAnchorPoint({0.5f, 1.0f});
    // Applied at once, then scheduled, so later changes of the banner's scale are followed too.
    viewScale();
    schedule(&SceneShell::viewScale);
}

engine::Sprite* SceneShell::addSprite(const std::string& image, engine::Vec2 position, int z, float k)
{
    engine::Sprite* sprite = engine::Sprite::create(image);
    sprite->setPosition(position);
    // Only the scale is mapped to the window here; the position is used as given, so callers pass
    // a point already mapped.
    setDesignScale(sprite, k);
    addChild(sprite, z);
    return sprite;
}

bool SceneShell::touched(const engine::Node* node) const
{
    return node && node->boundingBox().containsPoint(touchPoint);
}

// View → GL → this layer's space, so hit tests stay right while the layer is squeezed.
void SceneShell::recordTouch(const engine::Touch& touch)
{
    touchPoint = convertToNodeSpace(engine::director().convertToGL(touch.locationInView()));
}

} // namespace game
