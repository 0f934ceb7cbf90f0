#pragma once
// Widget buttons and the vertical scroll view that holds them.
// Buttons report began, moved, ended (only when lifted inside) and cancelled, and swallow the
// touches they claim. A scroll view starts with its content's top at its top, lets its buttons take
// only touches inside its view, and cancels a button's touch once the finger has moved more than
// 10 points. It clips its content to its view.
#include "engine/media/Sprite.h"

#include <functional>
#include <memory>

namespace engine
{

enum class WidgetTouch
{
    Began,
    Moved,
    Ended,
    Canceled
};

class ScrollView;

class Button : public Node
{
public:
    using Listener = std::function<void(Button* sender, WidgetTouch event)>;
    // Anchor (0.5, 0.5); the button's size is its normal image's.
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    Button();
    void addTouchEventListener(Listener l) { listener_ = std::move(l); }
    // A disabled button claims nothing and shows its disabled image (when it has one); disabling
    // it while pressed cancels the touch.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    const std::string& normalImage() const { return normal_; }
    Sprite* picture() const { return picture_; }
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "Button"; }
    void describe(nlohmann::json& out) const override; // "image"

    // The scroll view calls this when the finger wandered off (moved more than 10 points).
    void cancelTouch();

    // Where the finger went down (world space) while the button follows a touch.
    Vec2 touchDownAt() const { return downAt_; }

private:
    ScrollView* enclosingScrollView() const;
    bool hit(Vec2 world) const;
    void showPicture();
    void emit(WidgetTouch event);

    std::string normal_, pressed_, disabled_;
    Sprite* picture_ = nullptr;
    Listener listener_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    Vec2 downAt_;
    int touchId_ = -1;
    // The scroll view the claimed touch is passed on to (it scrolls with the finger), kept alive
    // until the touch ends.
    ScrollView* scroll_ = nullptr;
    Ptr<Node> keepScroll_;
    std::shared_ptr<TouchListener> touch_;
};

class ScrollView : public Node
{
public:
    static ScrollView* create();
    ScrollView();
    // The view (visible window) is the content size; the inner container holds the children.
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const;
    Node* innerContainer() const { return inner_; }
    // Children go into the inner container.
    void addToContent(Node* child, int z = 0, int tag = -1);
    // With bounce, a drag may pull the content up to half a view past its ends (at half speed); it
    // settles back, 20% of the way a frame, once the finger lifts.
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setScrollBarOpacity(int o) { scrollBarOpacity_ = o; }
    int scrollBarOpacity() const { return scrollBarOpacity_; }
    void setContentSize(Size s) override;
    // How far the inner container's top sits above the view's top: 0 at the start, at most
    // maxScrollOffset() (the content's height beyond the view), outside that range only while bouncing.
    float scrollOffset() const { return offset_; }
    float maxScrollOffset() const;
    // Moves the content up by dy points (down for negative dy), within the range.
    void scrollBy(float dy);
    // True when the point (in world space) lies inside the view.
    bool viewContains(Vec2 world) const;
    // The view clips its content: the renderer draws the inner container only within the rectangle
    // (0, 0, w, h) of the scroll view's own space (a stencil under its transform; a scissor box of
    // viewRectInWorld() when the transform is not rotated or skewed).
    bool isClippingEnabled() const { return true; }
    Rect viewRectInWorld() const { return worldBoundingBox(); }
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "ScrollView"; }

private:
    friend class Button;
    // A button's touch inside the view: the content follows the finger, and the button's touch is
    // cancelled once the finger is more than 10 points from where it went down.
    void dragBegan(Vec2 world);
    void dragMoved(Vec2 world, Button* pressed);
    void dragEnded();
    void settle(float dt);
    void layoutInner();

    Node* inner_ = nullptr;
    Size innerRequested_;
    float offset_ = 0;
    bool bounce_ = false;
    int scrollBarOpacity_ = 255;
    bool dragging_ = false;
    Vec2 last_;
    std::shared_ptr<TouchListener> touch_;
};

} // namespace engine
