#pragma once
// A one-line text field. On every touch's "began", before the listeners below it hear the touch, a
// field the touch lands on attaches to the keyboard (attach event) and claims the touch; an attached
// field the touch misses detaches (detach event); Enter detaches too. Typed text arrives as insert
// events after the maximum length (in characters; text is UTF-8) has been applied; Backspace is a
// delete-backward event. Its size is that of its text, or of its placeholder while empty; a
// blinking caret shows where typing goes while it is attached.
#include "engine/core/Director.h"
#include "engine/core/Utf8.h"
#include "engine/media/Label.h"

#include <functional>
#include <memory>

namespace engine
{

enum class TextFieldEvent
{
    Attach,
    Detach,
    Insert,
    Delete
};

class TextField : public Node, public TextInputTarget
{
public:
    static TextField* create(const std::string& placeholder, const std::string& fontFile, float fontSize);
    TextField();
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& placeHolder() const { return placeholder_; }
    void setPlaceHolderColor(Color4B c) { placeholderColor_ = c; }
    Color4B placeHolderColor() const { return placeholderColor_; }
    void setTextColor(Color4B c) { textColor_ = c; }
    Color4B textColor() const { return textColor_; }
    void setTextHorizontalAlignment(TextHAlign a) { align_ = a; }
    TextHAlign textHorizontalAlignment() const { return align_; }
    // Characters, not bytes. 0 or disabled: no limit.
    void setMaxLengthEnabled(bool on) { maxLengthEnabled_ = on; }
    void setMaxLength(int chars) { maxLength_ = chars; }
    int maxLength() const { return maxLength_; }
    const std::string& fontFile() const { return font_; }
    float fontSize() const { return fontSize_; }

    using Listener = std::function<void(TextField* sender, TextFieldEvent event)>;
    void addEventListener(Listener l) { listener_ = std::move(l); }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }

    // Where typing goes, while the field is attached: a caret that blinks (shown the first half of
    // every second, counted from the attach or the last key) after the text, or at the start while
    // the placeholder shows. Only drawn: the field's size stays that of its text or placeholder.
    bool isCaretShown() const;
    // The caret's rectangle in the field's own space.
    Rect caretRect() const;

    // Keyboard input (from the director's queue while this field is attached).
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void detachFromKeyboard() override { detachWithIME(); }

    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "TextField"; }
    void describe(nlohmann::json& out) const override; // "text", "placeholder"

private:
    void measure();
    void emit(TextFieldEvent e);

    std::string text_, placeholder_, font_;
    float fontSize_ = 12;
    Color4B placeholderColor_{127, 127, 127, 255};
    Color4B textColor_{255, 255, 255, 255};
    TextHAlign align_ = TextHAlign::Left;
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool attached_ = false;
    double caretSince_ = 0; // engine time the caret's blink counts from
    Listener listener_;
    std::shared_ptr<TouchListener> touch_;   // attaches on a touch that lands on the field
    std::shared_ptr<TouchListener> dropper_; // detaches on a touch that misses it
};

} // namespace engine
