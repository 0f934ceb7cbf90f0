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
// measures as empty.
struct TextMetrics
{
    float width = 0, height = 0;
};
TextMetrics measureText(const std::string& utf8, const std::string& fontFile, float fontSize);
// Straight-alpha white text on transparent, for a renderer to tint; width × height as measured.
ImageRGBA renderText(const std::string& utf8, const std::string& fontFile, float fontSize);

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

    const char* typeName() const override { return "Label"; }
    void describe(nlohmann::json& out) const override; // "text"

private:
    void measure();

    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B color_{255, 255, 255, 255};
};

} // namespace engine
