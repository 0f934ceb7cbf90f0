/*
 * Turns touches into presses of menu items. A menu registers a touch listener when it enters the
 * scene; the touch that lands on an item is followed until it ends or is cancelled, and the item's
 * call-back runs if it ends inside. The pressed item and the id of its touch are set and cleared
 * together, and leaving the scene drops both along with the listener. An image item shows the
 * press by swapping the visibility of its two sprites.
 */
#include "engine/media/Menu.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"

#include <nlohmann/json.hpp>

namespace engine
{
namespace
{
// Seen on screen as far as the tree goes: the node and every ancestor visible.
bool shownInTree(const Node* n)
{
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}
} // namespace

// --- MenuItem --------------------------------------------------------------------------------------

MenuItem::MenuItem()
{
    setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate()
{
    if (!enabled_ || !callback_) return;
    Ptr<Node> keep(this); // the call-back may remove the item or its menu
    // A copy runs, because the call-back may set a new one on the item and so destroy the function
    // being executed.
    Callback cb = callback_;
    cb(this);
}

// --- MenuItemImage ---------------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb)
{
    MenuItemImage* item = make<MenuItemImage>();
    item->selectedFile_ = selected;
    item->setNormalImage(normal);
    // Without a selected image there is no second sprite, and the item looks the same when
    // pressed.
    if (!selected.empty())
    {
        item->selectedSprite_ = Sprite::create(selected);
        item->selectedSprite_->setAnchorPoint({0, 0});
        item->selectedSprite_->setVisible(false);
        item->addChild(item->selectedSprite_);
    }
    item->setCallback(std::move(cb));
    return item;
}

MenuItemImage::MenuItemImage()
{
    // The pictures are the item's own: they take the opacity the menu passes on.
    setCascadeOpacity(true);
    // Made in the constructor, so the other methods can use it without a null check.
    normalSprite_ = Sprite::create();
    normalSprite_->setAnchorPoint({0, 0});
    addChild(normalSprite_);
}

void MenuItemImage::setNormalImage(const std::string& file)
{
    normal_ = file;
    normalSprite_->setTexture(file);
    // The item takes the size of its normal picture; the selected picture has no say in it.
    setContentSize(normalSprite_->contentSize());
}

void MenuItemImage::selected()
{
    // Sets the flag that Menu reads on each move to tell whether the look has to change.
    MenuItem::selected();
    if (selectedSprite_)
    {
        selectedSprite_->setVisible(true);
        normalSprite_->setVisible(false);
    }
}

void MenuItemImage::unselected()
{
    MenuItem::unselected();
    if (selectedSprite_)
    {
        selectedSprite_->setVisible(false);
        normalSprite_->setVisible(true);
    }
}

void MenuItemImage::describe(nlohmann::json& out) const
{
    out["image"] = normal_;
}

// --- Menu ------------------------------------------------------------------------------------------

Menu* Menu::create(std::initializer_list<MenuItem*> items)
{
    Menu* menu = make<Menu>();
    for (MenuItem* item : items)
        menu->addItem(item);
    return menu;
}

Menu* Menu::create()
{
    return make<Menu>();
}

Menu::Menu()
{
    setPlacedByOrigin(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(director().winSize());
    setCascadeOpacity(true);
}

MenuItem* Menu::itemAt(Vec2 world) const
{
    // Walked from the end, so where items overlap the last in sorted order wins. Children that are
    // not menu items are passed over.
    const auto items = sortedChildren();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isEnabled() && item->isVisible() && item->worldBoundingBox().containsPoint(world))
            return item;
    }
    return nullptr;
}

void Menu::onEnter()
{
    Node::onEnter();
    listener_ = TouchListener::create();
    listener_->swallowTouches = true;
    listener_->onTouchBegan = [this](Touch& t)
    {
        // A second finger is refused while one is followed, even if it lands on another item.
        if (tracked_ || !enabled_ || !shownInTree(this)) return false;
        MenuItem* item = itemAt(t.location());
        if (!item) return false;
        tracked_ = item;
        trackedTouch_ = t.id();
        item->selected();
        return true;
    };
    listener_->onTouchMoved = [this](Touch& t)
    {
        if (!tracked_ || t.id() != trackedTouch_) return;
        // The pressed item looks pressed while the finger is on it.
        const bool inside = tracked_->worldBoundingBox().containsPoint(t.location());
        if (inside && !tracked_->isSelected())
            tracked_->selected();
        else if (!inside && tracked_->isSelected())
            tracked_->unselected();
    };
    listener_->onTouchEnded = [this](Touch& t)
    {
        if (!tracked_ || t.id() != trackedTouch_) return;
        Ptr<Node> keep(this); // the item's call-back may remove the menu
        // The press is cleared before the call-back runs, so if that removes the menu, onExit
        // finds nothing left to unselect. The local pointer keeps the item alive meanwhile.
        Ptr<MenuItem> item = std::move(tracked_);
        tracked_ = Ptr<MenuItem>();
        trackedTouch_ = -1;
        item->unselected();
        // An item taken out of the menu during the press does not fire, and activate() refuses one
        // disabled since then.
        if (item->parent() == this && item->worldBoundingBox().containsPoint(t.location())) item->activate();
    };
    listener_->onTouchCancelled = [this](Touch& t)
    {
        if (!tracked_ || t.id() != trackedTouch_) return;
        tracked_->unselected();
        tracked_ = Ptr<MenuItem>();
        trackedTouch_ = -1;
    };
    addTouchListener(listener_);
}

void Menu::onExit()
{
    Node::onExit();
    // Otherwise an item held down at this moment would still look pressed when the menu is shown
    // again.
    if (tracked_) tracked_->unselected();
    tracked_ = Ptr<MenuItem>();
    trackedTouch_ = -1;
    // The listener's functions hold a bare pointer to this menu, so it has to leave the dispatcher
    // before the menu can be destroyed.
    if (listener_) director().dispatcher().removeTouchListener(listener_.get());
    listener_.reset();
}

} // namespace engine
