#pragma once
// Menus of image items. A menu claims a touch (and swallows it) only while it is enabled and
// visible and one of its enabled items contains the point; the item fires when the touch ends
// still inside it. A menu is placed by its origin, (0, 0) unless moved, and passes its opacity to
// its items.
#include "engine/media/Sprite.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace engine
{

class MenuItem : public Node
{
public:
    using Callback = std::function<void(MenuItem* sender)>;
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    void activate();
    const char* typeName() const override { return "MenuItem"; }

protected:
    MenuItem();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing its normal image, and its selected image while pressed (the same file is fine).
class MenuItemImage : public MenuItem
{
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback cb = {});
    MenuItemImage();
    void setNormalImage(const std::string& file);
    const std::string& normalImage() const { return normal_; }
    const std::string& selectedImage() const { return selectedFile_; }
    Sprite* normalSprite() const { return normalSprite_; }
    Sprite* selectedSprite() const { return selectedSprite_; }
    void selected() override;
    void unselected() override;
    const char* typeName() const override { return "MenuItemImage"; }
    void describe(nlohmann::json& out) const override; // "image"

private:
    std::string normal_, selectedFile_;
    Sprite* normalSprite_ = nullptr;
    Sprite* selectedSprite_ = nullptr;
};

// Placed by its origin with the window's size and anchor (0.5, 0.5). It follows one finger at a
// time; a hidden menu, or one inside a hidden node, claims nothing.
class Menu : public Node
{
public:
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* create();
    Menu();
    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "Menu"; }

private:
    MenuItem* itemAt(Vec2 world) const;

    bool enabled_ = true;
    Ptr<MenuItem> tracked_; // the item pressed by the finger being followed
    int trackedTouch_ = -1;
    std::shared_ptr<TouchListener> listener_;
};

} // namespace engine
