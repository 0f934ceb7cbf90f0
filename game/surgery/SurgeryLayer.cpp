/*
 * Runs what does not depend on which surgery is played: a sound throttle, a clipping mask with a
 * moving hole, and the layer's overlays, mini-game panels and coordinate changes. The constructor
 * picks a registry entry, and the overlay methods store each overlay through that entry's member
 * pointers in the game-wide state, so code outside the layer reaches the same object. An x-ray
 * mask must be built before its other methods run, since they all move the stencil made there.
 */
#include "game/surgery/SurgeryLayer.h"

#include "game/scenes/Report_Card.h"
#include "game/surgery/Surgeries.h"

namespace game
{

using namespace engine;

// --- Sound guard ---------------------------------------------------------------------------------

bool SoundGuard::play(const std::string& file, double interval, bool loop, unsigned* id)
{
    // A refused call leaves `id` untouched and does not lengthen the wait: with an interval of 2
    // s, a call at 1.5 s is dropped and the sound may start again at 2 s.
    if (up_) return false;
    up_ = true;
    const unsigned effect = playEffectId(file, loop);
    if (id) *id = effect;
    if (timer_)
        timer_->run(sequence(delay(interval), call([this] { up_ = false; })))->setTag(kTag);
    else
        owner_->scheduleOnce(
            "sound guard", [this](float) { up_ = false; }, static_cast<float>(interval));
    return true;
}

void SoundGuard::clear()
{
    up_ = false;
    // The pending delay goes too; left running, it would lower the guard early after a later play
    // had raised it.
    if (timer_)
        timer_->stopActionByTag(kTag);
    else
        owner_->unschedule("sound guard");
}

// --- X-ray mask ----------------------------------------------------------------------------------

// The outer clip keeps the content inside its own shape; the inverted inner clip cuts the lens's
// shape out of it.
void XrayMask::build(Node* scene, Node* content, const std::string& lensImage, int contentZ)
{
    outerClip = ClippingNode::create(content);
    outerClip->setContentSize(Size(content->contentSize().width * content->scaleX(),
                                   content->contentSize().height * content->scaleY()));
    outerClip->setAnchorPoint({0.5f, 0.5f});
    outerClip->setPosition(windowCentre());

    innerClip = ClippingNode::create();
    innerClip->setInverted(true);
    innerClip->setAlphaThreshold(0.05f);
    innerClip->addChild(content, contentZ);

    holeStencil = Node::create();
    holeStencil->addChild(Sprite::create(lensImage));
    innerClip->setStencil(holeStencil);
    // The inner clip is inverted, so a stencil off the screen cuts nothing and the whole content
    // shows.
    parkOffScreen(holeStencil);

    outerClip->addChild(innerClip);
    scene->addChild(outerClip);
}

void XrayMask::follow(Vec2 point, Node* lens)
{
    if (lens) lens->setPosition(point);
    holeStencil->setPosition(point);
}

void XrayMask::close()
{
    parkOffScreen(holeStencil);
}

void XrayMask::settle(Node* lens, Vec2 stop, std::function<void()> then)
{
    // Builds a fresh sequence per call, because the lens and the stencil each need their own to
    // move in step. Both leave the screen after 0.5 + 4 × 0.2 + 1 = 2.3 s; `then` hangs on the
    // stencil's alone, so it runs once.
    const auto settling = [stop]
    {
        const float ds = designScale();
        return sequence(moveTo(0.5, stop), scaleTo(0.2, 1.1f * ds), scaleTo(0.2, ds), scaleTo(0.2, 1.1f * ds),
                        scaleTo(0.2, ds), delay(1), place(kOffScreen));
    };
    lens->run(settling());
    holeStencil->run(then ? sequence(settling(), call(std::move(then))) : settling());
}

// --- The layer -----------------------------------------------------------------------------------

SurgeryLayer::SurgeryLayer(int level) : level_(level), entry_(surgeryAt(level))
{
    // A level that is no surgery falls back to the first entry, so `entry_` can be dereferenced
    // everywhere; `level_` keeps the number given.
    if (!entry_) entry_ = surgeryAt(1);
}

Hand_Indication* SurgeryLayer::addHintHand(int z)
{
    hand_ = Hand_Indication::create();
    globals().*entry_->hand = hand_;
    addChild(hand_, z);
    return hand_;
}

setting_panel* SurgeryLayer::addSettings(int z)
{
    settings_ = setting_panel::create();
    globals().*entry_->settings = settings_;
    addChild(settings_, z);
    return settings_;
}

Sprite* SurgeryLayer::addAimDot(int z)
{
    aimDot = Sprite::create("dummy_dot.png");
    setDesignScale(aimDot);
    parkOffScreen(aimDot);
    aimDot->setVisible(false);
    addChild(aimDot, z);
    return aimDot;
}

void SurgeryLayer::openReportcard(float)
{
    if (Report_Card* card = Report_Card::create())
    {
        globals().*entry_->report = card;
        addChild(card, kReportCardZ);
        card->stampAction();
    }
    if (settings_) settings_->OpenSetting_Pannal();
}

void SurgeryLayer::scaleAction(Node* sprite, float wait, unsigned times)
{
    // The scales are read once and the targets are absolute, so rounds do not drift: from 1.0 each
    // goes to 1.03, then 0.97.
    const float sx = sprite->scaleX(), sy = sprite->scaleY();
    Act pulse = sequence(scaleTo(0.2, sx + 0.03f, sy + 0.03f), scaleTo(0.2, sx - 0.03f, sy - 0.03f));
    Action* running = sprite->run(sequence(delay(wait), engine::repeat(pulse, times)));
    running->setTag(kPulseTag);
}

LayerColor* SurgeryLayer::addMiniGamePanel(int opacity)
{
    return addMiniGamePanel(LayerColor::create({0, 0, 0, 255}), opacity);
}

Vec2 SurgeryLayer::inPanel(const Node* panel) const
{
    // `touchPoint` is in this layer's space, so it passes through world space to take in the
    // panel's own position and scale.
    return panel->convertToNodeSpace(convertToWorldSpace(touchPoint));
}

Vec2 SurgeryLayer::fromPanel(const Node* panel, Vec2 point) const
{
    return convertToNodeSpace(panel->convertToWorldSpace(point));
}

} // namespace game
