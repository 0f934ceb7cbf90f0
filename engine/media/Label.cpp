/*
 * Measures UTF-8 text and draws it into an RGBA picture with FreeType, and gives the scene a node
 * that holds such text. Measuring and drawing take the same path: a cached face is fetched and set
 * to the wanted size, then the text is decoded and laid out in lines, so the picture fits the
 * measured size. The faces are shared by the whole process and their size is part of their state,
 * so the size has to be set before each layout. The node measures itself when it is created and
 * when its text changes, but draws a picture only on request.
 */
#include "engine/media/Label.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

namespace engine
{
namespace
{

// One FreeType library and one face per font file for the whole process; released at exit.
class Fonts
{
public:
    ~Fonts()
    {
        // Faces go first, because FT_Done_FreeType also destroys the faces that belong to the
        // library. A null entry is a font that could not be read.
        for (auto& [path, face] : faces_)
            if (face) FT_Done_Face(face);
        if (library_) FT_Done_FreeType(library_);
    }

    // The face of `fontFile` set to `size` pixels, or null after a warning.
    FT_Face face(const std::string& fontFile, float size)
    {
        // An empty name and a zero, negative, NaN or infinite size give null without a warning.
        if (fontFile.empty() || !(size > 0) || !std::isfinite(size)) return nullptr;
        const std::string path = fileUtils().fullPathFor(fontFile);
        if (path.empty())
        {
            warnOnce(fontFile + ": file not found");
            return nullptr;
        }
        FT_Face f = load(fontFile, path);
        if (!f) return nullptr;
        // FreeType takes sizes in 26.6 fixed point, 64 units to a pixel: 12.5 becomes 800. At 72
        // dpi a point is a pixel. The size is capped at 4096 pixels, and one that rounds to 0 is
        // raised to a single unit.
        const auto charSize = static_cast<FT_F26Dot6>(std::lround(std::min(size, 4096.f) * 64));
        if (FT_Set_Char_Size(f, 0, std::max<FT_F26Dot6>(charSize, 1), 72, 72) != 0)
        {
            warnOnce(fontFile + ": cannot be drawn at size " + std::to_string(size));
            return nullptr;
        }
        return f;
    }

private:
    // Faces are kept by resolved path, so two names for one file share a face. The returned face
    // has whatever size was last set on it; face() sets the new one.
    FT_Face load(const std::string& fontFile, const std::string& path)
    {
        if (auto it = faces_.find(path); it != faces_.end()) return it->second;
        FT_Face f = nullptr;
        // The library starts with the first font loaded. A failure here is not stored in faces_,
        // so a later call tries again.
        if (!library_ && FT_Init_FreeType(&library_) != 0)
        {
            library_ = nullptr;
            warnOnce(fontFile + ": the font engine could not start");
            return nullptr;
        }
        if (const FT_Error e = FT_New_Face(library_, path.c_str(), 0, &f); e != 0)
        {
            warnOnce(fontFile + ": not a readable font (FreeType error " + std::to_string(e) + ")");
            f = nullptr;
        }
        else
            FT_Select_Charmap(f, FT_ENCODING_UNICODE); // fonts without one keep their own
        faces_[path] = f;                              // a broken file is not tried again
        return f;
    }

    FT_Library library_ = nullptr;
    // Owns the faces: callers borrow them and must not release them.
    std::unordered_map<std::string, FT_Face> faces_;
};

Fonts& fonts()
{
    static Fonts f;
    return f;
}

// Code points of UTF-8 text; a byte that makes no character is one U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& s)
{
    std::vector<char32_t> out;
    // Each code point comes from at least one byte, so the byte count is room enough.
    out.reserve(s.size());
    utf8ForEach(s, [&](Utf8Char c, std::string_view) { out.push_back(c.code); });
    return out;
}

using Line = std::vector<char32_t>;

// Advance of a line with kerning, in 26.6 pixels.
long lineAdvance(FT_Face face, const Line& line)
{
    long pen = 0;
    FT_UInt previous = 0;
    for (char32_t cp : line)
    {
        const FT_UInt glyph = FT_Get_Char_Index(face, cp);
        // Glyph index 0 is FreeType's missing glyph, and here also marks the start of the line, so
        // neither is kerned. A missing glyph still adds its own advance below.
        if (previous && glyph && FT_HAS_KERNING(face))
        {
            FT_Vector kern{0, 0};
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x;
        }
        // Unhinted advances keep their fractions. renderText loads glyphs with the same two flags,
        // so the drawn line is as long as the measured one.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            pen += face->glyph->advance.x;
        previous = glyph;
    }
    return pen;
}

// What measuring and drawing share. Entry n of advances belongs to entry n of lines, and
// layoutText gives at least one line, even if it is empty.
struct Layout
{
    std::vector<Line> lines;
    std::vector<long> advances; // 26.6 pixels per line
    float lineHeight = 0;
    float ascender = 0;
    float width = 0;
    float height = 0;
};

// Breaks text into lines at '\n', and between words where a line would grow past wrapWidth.
Layout layoutText(FT_Face face, const std::string& utf8, float wrapWidth)
{
    Layout out;
    const auto cps = decodeUtf8(utf8);
    // Starting with one paragraph makes a final '\n' count: "a\n" gives two lines, the second
    // empty. Dropping '\r' lets "\r\n" break once.
    std::vector<Line> paragraphs(1);
    for (char32_t cp : cps)
    {
        if (cp == U'\n')
            paragraphs.emplace_back();
        else if (cp != U'\r')
            paragraphs.back().push_back(cp);
    }
    // In the units of lineAdvance: 100 pixels are 6400. A width under 1/64 pixel truncates to 0
    // and so turns wrapping off.
    const long wrap = wrapWidth > 0 ? static_cast<long>(wrapWidth * 64) : 0;
    for (const Line& paragraph : paragraphs)
    {
        if (wrap <= 0 || lineAdvance(face, paragraph) <= wrap)
        {
            out.lines.push_back(paragraph);
            continue;
        }
        Line current;
        std::size_t i = 0;
        while (i < paragraph.size())
        {
            std::size_t end = i;
            while (end < paragraph.size() && paragraph[end] != U' ')
                ++end;
            // The whole candidate line is measured again for each word, so kerning next to the
            // spaces counts. If "aa bb" fits and "aa bb cc" does not, the lines are "aa bb" and
            // "cc", and the space at the break is dropped.
            Line candidate = current;
            if (!candidate.empty()) candidate.push_back(U' ');
            candidate.insert(candidate.end(), paragraph.begin() + static_cast<long>(i),
                             paragraph.begin() + static_cast<long>(end));
            // An empty line takes the word whatever its width, so a word wider than the wrap stays
            // whole and the loop always moves on.
            if (!current.empty() && lineAdvance(face, candidate) > wrap)
            {
                out.lines.push_back(std::move(current));
                current.assign(paragraph.begin() + static_cast<long>(i),
                               paragraph.begin() + static_cast<long>(end));
            }
            else
                current = std::move(candidate);
            i = end + 1;
        }
        out.lines.push_back(std::move(current));
    }
    out.ascender = static_cast<float>(face->size->metrics.ascender) / 64.f;
    // The descender lies below the baseline and is negative, so subtracting it adds: 768 and -192
    // give 960, which is 15 pixels.
    out.lineHeight = static_cast<float>(face->size->metrics.ascender - face->size->metrics.descender) / 64.f;
    long widest = 0;
    for (const Line& line : out.lines)
    {
        // Negative kerning could pull the sum below zero, so it is clamped before it counts as a
        // width.
        out.advances.push_back(std::max(0L, lineAdvance(face, line)));
        widest = std::max(widest, out.advances.back());
    }
    out.width = static_cast<float>(widest) / 64.f;
    out.height = out.lineHeight * static_cast<float>(out.lines.size());
    return out;
}

// Adds a glyph's coverage to the alpha channel and leaves the colour alone. Pixels outside the
// image are clipped one by one, so an overhanging glyph cannot spill into the next row.
void blit(ImageRGBA& image, const FT_Bitmap& bitmap, int left, int top)
{
    for (unsigned row = 0; row < bitmap.rows; ++row)
    {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= image.height) continue;
        const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col)
        {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= image.width) continue;
            // In a mono bitmap the leftmost pixel is the highest bit: column 10 is byte 1, mask
            // 0x20. Other pixel modes keep coverage 0 and draw nothing.
            unsigned coverage = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                coverage = src[col];
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (src[col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
            std::uint8_t* px = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Overlapping glyphs add up and stop at 255; 200 + 100 would otherwise wrap to 44.
            px[3] = static_cast<std::uint8_t>(std::min(255u, px[3] + coverage));
        }
    }
}

} // namespace

TextMetrics measureText(const std::string& utf8, const std::string& fontFile, float fontSize, float wrapWidth)
{
    if (utf8.empty()) return {};
    FT_Face face = fonts().face(fontFile, fontSize);
    if (!face) return {};
    const Layout layout = layoutText(face, utf8, wrapWidth);
    return {layout.width, layout.height};
}

ImageRGBA renderText(const std::string& utf8, const std::string& fontFile, float fontSize, TextHAlign align,
                     float wrapWidth)
{
    ImageRGBA image;
    if (utf8.empty()) return image;
    FT_Face face = fonts().face(fontFile, fontSize);
    if (!face) return image;
    const Layout layout = layoutText(face, utf8, wrapWidth);
    image.width = static_cast<int>(std::ceil(layout.width));
    image.height = static_cast<int>(std::ceil(layout.height));
    // One side may already be set while the other is 0, so a fresh 0 × 0 image is returned.
    if (image.width <= 0 || image.height <= 0) return {};
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    // Transparent pixels are white too, so blending between neighbours does not darken the edges.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 255; // white, tinted when drawn

    for (std::size_t n = 0; n < layout.lines.size(); ++n)
    {
        // In 26.6 units. With a 41 pixel image (2624) and an advance of 1280, the spare 1344
        // starts a centred line at 672, or 10.5 pixels.
        const long spare = static_cast<long>(image.width) * 64 - layout.advances[n];
        long pen = align == TextHAlign::Left ? 0 : align == TextHAlign::Center ? spare / 2 : spare;
        // Computed from n each time, so rounding does not pile up: ascender 12 and line height 15
        // give baselines 12, 27 and 42.
        const int baseline =
            static_cast<int>(std::lround(layout.ascender + layout.lineHeight * static_cast<float>(n)));
        FT_UInt previous = 0;
        for (char32_t cp : layout.lines[n])
        {
            const FT_UInt glyph = FT_Get_Char_Index(face, cp);
            if (previous && glyph && FT_HAS_KERNING(face))
            {
                FT_Vector kern{0, 0};
                if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0) pen += kern.x;
            }
            previous = glyph;
            // The fraction of a pixel the pen stands at goes into the outline, the whole pixels into
            // the bitmap's place.
            FT_Vector shift{pen & 63, 0};
            FT_Set_Transform(face, nullptr, &shift);
            const FT_Error e =
                FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER);
            // The transform stays on the shared face until cleared, so it is reset before the
            // error check can skip the rest.
            FT_Set_Transform(face, nullptr, nullptr);
            if (e != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            // The shift and mask also suit a negative pen: -10 is pixel -1 plus 54/64. bitmap_top
            // counts upwards from the baseline while rows count down, hence the subtraction.
            blit(image, slot->bitmap, static_cast<int>(pen >> 6) + slot->bitmap_left,
                 baseline - slot->bitmap_top);
            pen += slot->advance.x;
        }
    }
    return image;
}

// --- Label -----------------------------------------------------------------------------------------

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlign h, TextVAlign v)
{
    Label* label = make<Label>();
    label->text_ = text;
    label->font_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    // Comes last, since it reads the text, font, size and width set above.
    label->measure();
    return label;
}

Label::Label()
{
    setAnchorPoint({0.5f, 0.5f});
}

void Label::setString(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    measure();
}

void Label::measure()
{
    const TextMetrics m = measureText(text_, font_, fontSize_, dimensions_.width);
    textSize_ = {m.width, m.height};
    // Each side is decided on its own: dimensions of 200 × 0 give a width of 200 and the height of
    // the wrapped text.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : m.width,
                    dimensions_.height > 0 ? dimensions_.height : m.height});
}

Rect Label::textRect() const
{
    const Size box = contentSize();
    // Rounded up just as renderText does, so the rectangle has the picture's own pixel size. In a
    // box 100 wide, a picture 41 wide sits at x 29.5 when centred and 59 at the right; one larger
    // than the box gets a negative offset unless it is aligned left or bottom.
    const Size picture{std::ceil(textSize_.width), std::ceil(textSize_.height)};
    const float x = hAlign_ == TextHAlign::Left     ? 0
                    : hAlign_ == TextHAlign::Center ? (box.width - picture.width) / 2
                                                    : box.width - picture.width;
    const float y = vAlign_ == TextVAlign::Bottom   ? 0
                    : vAlign_ == TextVAlign::Center ? (box.height - picture.height) / 2
                                                    : box.height - picture.height;
    return {x, y, picture.width, picture.height};
}

ImageRGBA Label::renderPicture() const
{
    return renderText(text_, font_, fontSize_, hAlign_, dimensions_.width);
}

void Label::describe(nlohmann::json& out) const
{
    out["text"] = text_;
}

} // namespace engine
