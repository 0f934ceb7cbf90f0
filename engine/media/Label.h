#pragma once
// Text in a TTF font. Its content size is the text's measured size (headless too).
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/media/Image.h"

#include <string>

namespace engine
{

enum class TextHAlign
{
    Left,
    Center,
    Right
};
enum class TextVAlign
{
    Top,
    Center,
    Bottom
};

// Measures and rasterises UTF-8 text with FreeType. A missing font is reported once; the text then
// measures as empty. Width: the widest line's advances with kerning; height: the number of lines
// ('\n' breaks a line) times the font's line height at that size (ascender − descender, in pixels
// at that size). A wrap width above 0 also breaks lines between words to keep them within it (a
// single longer word stays whole). Empty text measures 0 × 0.
struct TextMetrics
{
    float width = 0, height = 0;
};
TextMetrics measureText(const std::string& utf8, const std::string& fontFile, float fontSize,
                        float wrapWidth = 0);
// Straight-alpha white text on transparent, for a renderer to tint; its size is the measured size
// rounded up to whole pixels. Lines are aligned within that width.
ImageRGBA renderText(const std::string& utf8, const std::string& fontFile, float fontSize,
                     TextHAlign align = TextHAlign::Left, float wrapWidth = 0);

class Label : public Node
{
public:
    // Anchor (0.5, 0.5). `dimensions` 0 × 0 means "as large as the text".
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = {}, TextHAlign h = TextHAlign::Left,
                                TextVAlign v = TextVAlign::Top);
    Label();

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontFile() const { return font_; }
    float fontSize() const { return fontSize_; }
    void setTextColor(Color4B c) { color_ = c; }
    Color4B textColor() const { return color_; }
    TextHAlign hAlign() const { return hAlign_; }
    TextVAlign vAlign() const { return vAlign_; }
    Size dimensions() const { return dimensions_; }
    // The text's own measured size (the content size, unless dimensions were given).
    Size textSize() const { return textSize_; }
    // Where the text's picture sits in the node's own space (y up), aligned within the content size.
    Rect textRect() const;
    // The text's picture (white, straight alpha; tint it with textColor and the displayed opacity),
    // wrapped to the dimensions' width when one was given.
    ImageRGBA renderPicture() const;

    const char* typeName() const override { return "Label"; }
    void describe(nlohmann::json& out) const override; // "text"

private:
    void measure();

    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    Size dimensions_;
    Size textSize_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B color_{255, 255, 255, 255};
};

} // namespace engine
