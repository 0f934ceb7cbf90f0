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
    void setEnabled(bool on) { enabled_ = on; }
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

private:
    ScrollView* enclosingScrollView() const;

    std::string normal_, pressed_, disabled_;
    Sprite* picture_ = nullptr;
    Listener listener_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    Vec2 downAt_;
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
    void setBounceEnabled(bool on) { bounce_ = on; }
    void setScrollBarOpacity(int o) { scrollBarOpacity_ = o; }
    void setContentSize(Size s) override;
    // Where the inner container's top sits, 0 at the start.
    float scrollOffset() const { return offset_; }
    void scrollBy(float dy);
    // True when the point (in world space) lies inside the view.
    bool viewContains(Vec2 world) const;
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "ScrollView"; }

private:
    void layoutInner();

    Node* inner_ = nullptr;
    float offset_ = 0;
    bool bounce_ = false;
    int scrollBarOpacity_ = 255;
    bool dragging_ = false;
    Vec2 last_;
    std::shared_ptr<TouchListener> touch_;
};

} // namespace engine
