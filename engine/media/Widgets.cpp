/*
 * Turns touches into button events and vertical scrolling. Each widget registers a touch listener
 * in onEnter() and removes it in onExit(). A button inside a scroll view claims the touch for
 * itself, so it passes the finger's movement on through dragBegan(), dragMoved() and dragEnded();
 * the view in turn calls the button's cancelTouch() when the finger has wandered. A touch on the
 * rest of the view drives the same three methods directly. Scrolling changes one number, offset_,
 * from which the inner container's position is worked out.
 */
#include "engine/media/Widgets.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"

#include <nlohmann/json.hpp>

namespace engine
{
namespace
{
// A finger that moves farther than this from where it pressed a button in a scroll view is
// scrolling, not pressing.
constexpr float kCancelDistance = 10;

// Seen on screen as far as the tree goes: the node and every ancestor visible.
bool shownInTree(const Node* n)
{
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}
} // namespace

// --- Button ----------------------------------------------------------------------------------------

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage)
{
    Button* b = make<Button>();
    b->normal_ = normalImage;
    b->pressed_ = pressedImage;
    b->disabled_ = disabledImage;
    b->picture_->setTexture(normalImage);
    b->setContentSize(b->picture_->contentSize());
    b->showPicture();
    return b;
}

Button::Button()
{
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacity(true); // the picture is the button's own
    picture_ = Sprite::create();
    addChild(picture_);
}

void Button::setEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) cancelTouch();
    showPicture();
}

void Button::showPicture()
{
    // Disabled wins over highlighted, and a state without an image of its own falls back to the
    // next choice, ending at the normal image.
    const std::string& file = !enabled_ && !disabled_.empty()     ? disabled_
                              : highlighted_ && !pressed_.empty() ? pressed_
                                                                  : normal_;
    if (picture_->imageFile() != file) picture_->setTexture(file);
    const Size size = contentSize();
    picture_->setPosition(size.width / 2, size.height / 2);
}

void Button::emit(WidgetTouch event)
{
    if (!listener_) return;
    Ptr<Node> keep(this); // the listener may remove the button
    // Calls a copy, so the listener can replace listener_ on this button without destroying the
    // function that is running.
    Listener l = listener_;
    l(this, event);
}

ScrollView* Button::enclosingScrollView() const
{
    for (Node* p = parent(); p; p = p->parent())
        if (auto* sv = dynamic_cast<ScrollView*>(p)) return sv;
    return nullptr;
}

bool Button::hit(Vec2 world) const
{
    if (!worldBoundingBox().containsPoint(world)) return false;
    const ScrollView* sv = enclosingScrollView();
    return !sv || sv->viewContains(world);
}

// Ends only the press. touchId_ and scroll_ stay set, so the same finger goes on scrolling the
// view until it lifts; tracking_ is cleared before the event goes out, so a nested or later call
// returns at once and Canceled is sent once per press.
void Button::cancelTouch()
{
    if (!tracking_) return;
    tracking_ = false;
    highlighted_ = false;
    showPicture();
    emit(WidgetTouch::Canceled);
}

void Button::onEnter()
{
    Node::onEnter();
    touch_ = TouchListener::create();
    touch_->swallowTouches = true;
    touch_->onTouchBegan = [this](Touch& t)
    {
        // scroll_ is tested besides tracking_ because after a cancelled press the first finger may
        // still be scrolling through this button; a second finger must not take over touchId_
        // then.
        if (tracking_ || scroll_ || !enabled_ || !shownInTree(this) || !hit(t.location())) return false;
        tracking_ = true;
        highlighted_ = true;
        downAt_ = t.location();
        touchId_ = t.id();
        if ((scroll_ = enclosingScrollView()))
        {
            keepScroll_ = scroll_;
            scroll_->dragBegan(t.location());
        }
        showPicture();
        emit(WidgetTouch::Began);
        return true;
    };
    touch_->onTouchMoved = [this](Touch& t)
    {
        if (t.id() != touchId_) return;
        // Both the drag and the event below can run the listener, which may remove this button;
        // the reference keeps the members valid until the handler returns.
        Ptr<Node> keep(this);
        if (scroll_) scroll_->dragMoved(t.location(), this); // may cancel this button's touch
        if (!tracking_) return;
        const bool inside = hit(t.location());
        if (inside != highlighted_)
        {
            highlighted_ = inside;
            showPicture();
        }
        emit(WidgetTouch::Moved);
    };
    auto finish = [this](Touch& t, bool lifted)
    {
        if (t.id() != touchId_) return;
        Ptr<Node> keep(this);
        // The touch's state is cleared before the final event, so a listener that disables the
        // button from there does not set off a second Canceled.
        touchId_ = -1;
        if (scroll_)
        {
            scroll_->dragEnded();
            scroll_ = nullptr;
            keepScroll_ = Ptr<Node>();
        }
        if (!tracking_) return;
        tracking_ = false;
        highlighted_ = false;
        showPicture();
        emit(lifted && hit(t.location()) ? WidgetTouch::Ended : WidgetTouch::Canceled);
    };
    touch_->onTouchEnded = [finish](Touch& t) { finish(t, true); };
    touch_->onTouchCancelled = [finish](Touch& t) { finish(t, false); };
    addTouchListener(touch_);
}

void Button::onExit()
{
    Node::onExit();
    // Leaving the tree drops a press silently: the flags are reset directly and not through
    // cancelTouch(), so the listener hears no Canceled.
    tracking_ = false;
    highlighted_ = false;
    touchId_ = -1;
    scroll_ = nullptr;
    keepScroll_ = Ptr<Node>();
    showPicture();
    if (touch_) director().dispatcher().removeTouchListener(touch_.get());
    touch_.reset();
}

void Button::describe(nlohmann::json& out) const
{
    out["image"] = normal_;
}

// --- ScrollView ------------------------------------------------------------------------------------

ScrollView* ScrollView::create()
{
    return make<ScrollView>();
}

ScrollView::ScrollView()
{
    inner_ = Node::create();
    addChild(inner_);
}

void ScrollView::setContentSize(Size s)
{
    Node::setContentSize(s);
    layoutInner();
}

void ScrollView::setInnerContainerSize(Size s)
{
    innerRequested_ = s;
    layoutInner();
}

Size ScrollView::innerContainerSize() const
{
    return inner_->contentSize();
}

void ScrollView::addToContent(Node* child, int z, int tag)
{
    if (child) inner_->addChild(child, z, tag);
}

float ScrollView::maxScrollOffset() const
{
    return std::max(0.f, inner_->contentSize().height - contentSize().height);
}

void ScrollView::layoutInner()
{
    const Size view = contentSize();
    // The content is never smaller than the view.
    inner_->setContentSize(
        {std::max(innerRequested_.width, view.width), std::max(innerRequested_.height, view.height)});
    if (!bounce_ || !dragging_) offset_ = std::clamp(offset_, 0.f, maxScrollOffset());
    // With a view 100 high and content 300 high, offset 0 gives y = -200, which puts the content's
    // top at the view's top; the largest offset, 200, gives y = 0 and shows its bottom.
    inner_->setPosition(0, view.height - inner_->contentSize().height + offset_);
}

void ScrollView::scrollBy(float dy)
{
    // A NaN would pass through the clamps and stay in offset_ for good.
    if (!std::isfinite(dy)) return;
    const float top = maxScrollOffset();
    if (bounce_ && dragging_)
    {
        // Past an end the content follows at half speed, up to half a view.
        const float slack = contentSize().height / 2;
        // Only the part of the step that lies past the end is halved. From offset 5 with dy = -20,
        // next is -15 and gets 7.5 back, ending at -7.5: 5 points at full speed, 15 at half.
        // Moving back towards the content is not slowed.
        float next = offset_ + dy;
        if (dy < 0)
            next -= (std::min(0.f, next) - std::min(0.f, offset_)) / 2;
        else
            next -= (std::max(top, next) - std::max(top, offset_)) / 2;
        offset_ = std::clamp(next, -slack, top + slack);
    }
    else
        offset_ = std::clamp(offset_ + dy, 0.f, top);
    layoutInner();
}

bool ScrollView::viewContains(Vec2 world) const
{
    return worldBoundingBox().containsPoint(world);
}

void ScrollView::dragBegan(Vec2 world)
{
    dragging_ = true;
    last_ = world;
    // A new finger takes over from a glide that is still running; otherwise both would move
    // offset_.
    unschedule("settle");
}

void ScrollView::dragMoved(Vec2 world, Button* pressed)
{
    if (!dragging_) return;
    // Scroll by the finger's movement in the view's own space (the view may be scaled).
    const float dy = convertToNodeSpace(world).y - convertToNodeSpace(last_).y;
    last_ = world;
    scrollBy(dy);
    // The distance is measured in world space, unlike the scroll step. Later moves of the same
    // touch may call cancelTouch() again, which does nothing by then.
    if (pressed && pressed->touchDownAt().distance(world) > kCancelDistance) pressed->cancelTouch();
}

void ScrollView::dragEnded()
{
    if (!dragging_) return;
    dragging_ = false;
    if (offset_ < 0 || offset_ > maxScrollOffset()) schedule("settle", [this](float dt) { settle(dt); });
}

void ScrollView::settle(float /*dt*/)
{
    const float target = std::clamp(offset_, 0.f, maxScrollOffset());
    // The step is a share of the remaining distance per call, whatever the frame time: -10 goes to
    // -8, then -6.4, and the 14th call comes within half a point and snaps to 0.
    offset_ += (target - offset_) * 0.2f;
    if (std::abs(target - offset_) < 0.5f)
    {
        offset_ = target;
        unschedule("settle");
    }
    // Sets the position itself because layoutInner() would clamp offset_ now that no drag is on,
    // and the content would jump to its end instead of gliding.
    inner_->setPosition(0, contentSize().height - inner_->contentSize().height + offset_);
}

void ScrollView::onEnter()
{
    Node::onEnter();
    touch_ = TouchListener::create();
    touch_->swallowTouches = true;
    touch_->onTouchBegan = [this](Touch& t)
    {
        // dragging_ is also set while a button passes its touch on, so a second finger cannot
        // start a competing drag.
        if (dragging_ || !shownInTree(this) || !viewContains(t.location())) return false;
        dragBegan(t.location());
        return true;
    };
    touch_->onTouchMoved = [this](Touch& t) { dragMoved(t.location(), nullptr); };
    touch_->onTouchEnded = [this](Touch&) { dragEnded(); };
    touch_->onTouchCancelled = [this](Touch&) { dragEnded(); };
    addTouchListener(touch_);
}

void ScrollView::onExit()
{
    Node::onExit();
    dragging_ = false;
    unschedule("settle");
    // A glide cut short by leaving would otherwise leave the content past its end, with nothing
    // scheduled to bring it back.
    offset_ = std::clamp(offset_, 0.f, maxScrollOffset());
    layoutInner();
    if (touch_) director().dispatcher().removeTouchListener(touch_.get());
    touch_.reset();
}

} // namespace engine
