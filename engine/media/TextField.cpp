/*
 * Runs a text field's keyboard session and its edits. onEnter() adds two touch listeners, one
 * detaching the field on a touch outside it and one attaching it on a touch inside; onExit()
 * detaches and removes them. While attached, the field is the director's text input target.
 * Keyboard edits re-measure the field before their event goes out, so the listener sees the new
 * text and size.
 */
#include "engine/media/TextField.h"

#include "engine/input/EventDispatcher.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine
{

// --- TextField -------------------------------------------------------------------------------------

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize)
{
    TextField* f = make<TextField>();
    f->placeholder_ = placeholder;
    f->font_ = fontFile;
    f->fontSize_ = fontSize;
    f->measure();
    return f;
}

TextField::TextField()
{
    setAnchorPoint({0.5f, 0.5f});
}

TextField::~TextField()
{
    // Keeps the director from pointing at a destroyed field; no Detach event is sent from here.
    if (director().textInputTarget() == this) director().setTextInputTarget(nullptr);
}

void TextField::setString(const std::string& text)
{
    text_ = text;
    measure();
}

void TextField::setPlaceHolder(const std::string& text)
{
    placeholder_ = text;
    measure();
}

void TextField::measure()
{
    const TextMetrics m = measureText(text_.empty() ? placeholder_ : text_, font_, fontSize_);
    setContentSize({m.width, m.height});
}

namespace
{
constexpr double kCaretBlink = 1.0; // seconds: shown for the first half, hidden for the second
} // namespace

bool TextField::isCaretShown() const
{
    // At 2.3 seconds after caretSince_ the remainder is 0.3 and the caret shows; at 2.7 it is
    // hidden.
    return attached_ && std::fmod(director().time() - caretSince_, kCaretBlink) < kCaretBlink / 2;
}

Rect TextField::caretRect() const
{
    const Size size = contentSize();
    const float width = std::max(1.f, fontSize_ / 16);
    const float height = size.height > 0 ? size.height : fontSize_ * 1.2f;
    return {text_.empty() ? 0 : size.width, 0, width, height};
}

void TextField::emit(TextFieldEvent e)
{
    if (!listener_) return;
    Ptr<Node> keep(this); // the listener may remove the field
    // Holds a reference until the call returns, so the field outlives its own removal.
    Listener l = listener_;
    // Calls a copy, because the listener may replace listener_ while it is running.
    l(this, e);
}

void TextField::attachWithIME()
{
    if (attached_) return;
    if (TextInputTarget* other = director().textInputTarget(); other && other != this)
    {
        // The old target is released and told first, so another field's Detach event precedes this
        // one's Attach.
        director().setTextInputTarget(nullptr);
        other->detachFromKeyboard();
    }
    attached_ = true;
    caretSince_ = director().time();
    director().setTextInputTarget(this);
    emit(TextFieldEvent::Attach);
}

void TextField::detachWithIME()
{
    if (!attached_) return;
    // Cleared before the event, so a listener that calls detachWithIME() again returns at once
    // instead of recursing.
    attached_ = false;
    if (director().textInputTarget() == this) director().setTextInputTarget(nullptr);
    emit(TextFieldEvent::Detach);
}

void TextField::insertText(const std::string& utf8)
{
    std::string piece = utf8;
    if (maxLengthEnabled_ && maxLength_ > 0)
    {
        const std::size_t have = utf8Length(text_);
        const auto limit = static_cast<std::size_t>(maxLength_);
        // With a limit of 5 and 3 characters present, typing "abcd" adds "ab"; a full field takes
        // nothing and sends no event.
        piece = have >= limit ? std::string() : utf8Prefix(piece, limit - have);
    }
    if (piece.empty()) return;
    text_ += piece;
    caretSince_ = director().time();
    measure();
    emit(TextFieldEvent::Insert);
}

void TextField::deleteBackward()
{
    if (text_.empty()) return;
    text_ = utf8DropLast(text_);
    caretSince_ = director().time();
    measure();
    emit(TextFieldEvent::Delete);
}

void TextField::onEnter()
{
    Node::onEnter();
    // Asked before every other listener, so a touch anywhere else drops the keyboard even where a
    // swallowing node above the field takes it. Never claims.
    dropper_ = TouchListener::create();
    dropper_->hearsBeganFirst = true;
    dropper_->onTouchBegan = [this](Touch& t)
    {
        if (attached_ && !worldBoundingBox().containsPoint(t.location())) detachWithIME();
        return false;
    };
    addTouchListener(dropper_);

    // In drawing order: a touch on the field attaches it and goes no further.
    touch_ = TouchListener::create();
    touch_->swallowTouches = true;
    touch_->onTouchBegan = [this](Touch& t)
    {
        if (!worldBoundingBox().containsPoint(t.location())) return false;
        attachWithIME();
        return true;
    };
    addTouchListener(touch_);
}

void TextField::onExit()
{
    Node::onExit();
    // Leaving while attached still sends a Detach event.
    detachWithIME();
    auto& dispatcher = director().dispatcher();
    // Each onEnter() makes new listeners that capture this, so the old ones must leave the
    // dispatcher here.
    if (touch_) dispatcher.removeTouchListener(touch_.get());
    if (dropper_) dispatcher.removeTouchListener(dropper_.get());
    touch_.reset();
    dropper_.reset();
}

void TextField::describe(nlohmann::json& out) const
{
    out["text"] = text_;
    out["placeholder"] = placeholder_;
}

} // namespace engine
