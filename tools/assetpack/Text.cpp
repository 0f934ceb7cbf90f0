/*
 * Rasterises short labels with FreeType, blending glyphs into a canvas, and picks their pixel
 * size. Drawing first asks the fitting loop for a size, and that loop measures every line at each
 * candidate size. Measuring and drawing share one font face and each sets its size before loading
 * glyphs, so one painter must not be used from two threads at once. Splitting a label into
 * candidate line layouts is separate and touches no font.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace assetpack
{

struct TextPainter::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

std::unique_ptr<TextPainter> TextPainter::open(const std::string& fontPath, std::string* error)
{
    // An early return below destroys this painter, and its destructor releases whatever was opened
    // by then.
    std::unique_ptr<TextPainter> painter(new TextPainter);
    painter->impl = new Impl;
    if (FT_Init_FreeType(&painter->impl->library) != 0)
    {
        if (error) *error = "cannot start FreeType";
        return nullptr;
    }
    if (FT_New_Face(painter->impl->library, fontPath.c_str(), 0, &painter->impl->face) != 0)
    {
        if (error) *error = "cannot read the font " + fontPath;
        return nullptr;
    }
    return painter;
}

TextPainter::~TextPainter()
{
    if (!impl) return;
    // The face goes first: closing the library also frees its faces, so the reverse order would
    // free this one twice.
    if (impl->face) FT_Done_Face(impl->face);
    if (impl->library) FT_Done_FreeType(impl->library);
    delete impl;
}

double TextPainter::measure(const std::string& line, int size)
{
    FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(size));
    double width = 0;
    // Each byte is one character code, and advances are in 64ths of a pixel, so 640 adds 10. A
    // glyph that fails to load adds no width, matching draw, which skips it.
    for (const unsigned char c : line)
        if (FT_Load_Char(impl->face, c, FT_LOAD_DEFAULT) == 0)
            width += static_cast<double>(impl->face->glyph->advance.x) / 64.0;
    return width;
}

bool TextPainter::draw(Canvas& canvas, const std::vector<std::string>& lines, double cx, double cy, double w,
                       double h, int maxSize, Color ink, Color halo, bool mirrored, int minSize)
{
    if (lines.empty()) return false;
    const int haloWidth = 2;
    const int size = fitSize(lines, w, h, maxSize, minSize);
    if (size == 0) return false;
    FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(size));
    const double lineHeight = size * 1.15;
    const double ascender = static_cast<double>(impl->face->size->metrics.ascender) / 64.0;
    const double descender = static_cast<double>(impl->face->size->metrics.descender) / 64.0;
    // The descender is negative, so subtracting it adds depth. Two lines at size 20 with ascender
    // 19 and descender -5 give 23 + 24 = 47, which puts the first baseline 4.5 above cy.
    const double textHeight = lineHeight * static_cast<double>(lines.size() - 1) + ascender - descender;
    // Baseline of the first line, in y-up pixels.
    double baseline = cy + textHeight / 2 - ascender;
    for (const auto& line : lines)
    {
        double penX = cx - measure(line, size) / 2;
        FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(size));
        for (const unsigned char c : line)
        {
            if (FT_Load_Char(impl->face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = impl->face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int left = static_cast<int>(std::lround(penX)) + g->bitmap_left;
            const int top =
                static_cast<int>(std::lround(baseline)) + g->bitmap_top; // y-up row of bitmap row 0
            // The glyph's whole halo goes down before its ink; in a single pass, halo from later
            // pixels would cover ink already laid.
            for (int pass = 0; pass < 2; ++pass)
                for (unsigned row = 0; row < bm.rows; ++row)
                    for (unsigned col = 0; col < bm.width; ++col)
                    {
                        const float cover = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col] / 255.f;
                        if (cover <= 0) continue;
                        const int x = left + static_cast<int>(col);
                        const int y = top - static_cast<int>(row);
                        // Only the final x is reflected, so cx is mirrored too: in a canvas 100
                        // wide, 10 becomes 89.
                        const auto put = [&](int px, int py, Color c, float k)
                        { canvas.blend(mirrored ? canvas.width() - 1 - px : px, py, c, k); };
                        if (pass == 0)
                        {
                            for (int dy = -haloWidth; dy <= haloWidth; ++dy)
                                for (int dx = -haloWidth; dx <= haloWidth; ++dx)
                                    if (dx * dx + dy * dy <= haloWidth * haloWidth + 1)
                                        put(x + dx, y + dy, halo, cover * 0.6f);
                        }
                        else
                            put(x, y, ink, cover);
                    }
            penX += static_cast<double>(g->advance.x) / 64.0;
        }
        baseline -= lineHeight;
    }
    return true;
}

int TextPainter::fitSize(const std::vector<std::string>& lines, double w, double h, int maxSize, int minSize)
{
    const int haloWidth = 2;
    // Counting down makes the first fit the largest. Two lines at size 20 need 46 + 4 = 50 pixels
    // of height, halo included.
    for (int size = maxSize; size >= minSize; --size)
    {
        double widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, measure(line, size));
        if (widest + 2 * haloWidth <= w &&
            size * 1.15 * static_cast<double>(lines.size()) + 2 * haloWidth <= h)
            return size;
    }
    return 0;
}

std::vector<std::vector<std::string>> labelLayouts(const std::string& text)
{
    std::vector<std::vector<std::string>> layouts{{text}};
    std::vector<std::size_t> cuts;
    // Skipping both ends keeps every piece non-empty, and i + 1 avoids unsigned wrap-around on
    // empty text.
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '_' || text[i] == ' ' || text[i] == '-') cuts.push_back(i);
    // Two lines: every cut; three lines: every pair of cuts.
    for (const auto a : cuts)
        layouts.push_back({text.substr(0, a + 1), text.substr(a + 1)});
    // Separators stay at the end of the upper line: "left_ear-wax" has cuts 4 and 8, giving
    // "left_", "ear-" and "wax".
    for (std::size_t i = 0; i < cuts.size(); ++i)
        for (std::size_t j = i + 1; j < cuts.size(); ++j)
            layouts.push_back({text.substr(0, cuts[i] + 1), text.substr(cuts[i] + 1, cuts[j] - cuts[i]),
                               text.substr(cuts[j] + 1)});
    return layouts;
}

} // namespace assetpack
