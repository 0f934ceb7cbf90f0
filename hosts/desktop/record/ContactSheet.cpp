/*
 * Collects shrunken pictures of moments in a run and lays them out with labels on one PNG. Adding
 * a moment thins the stored list when it grows too long; write and moments both thin a copy down
 * to the final count, so they agree on which tiles are shown. A moment's kind decides first what
 * is dropped, and its distance in time from its neighbours second. Moments must be added in time
 * order, because those distances are taken between neighbours in the list.
 */
#include "hosts/desktop/record/ContactSheet.h"

#include "hosts/desktop/record/Pictures.h"

#include "engine/media/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace record
{
namespace
{
// In pixels, both around the edge of the sheet and between tiles.
constexpr int kGap = 8;
constexpr int kLabelHeight = 28;
constexpr float kLabelSize = 18;
constexpr const char* kLabelFont = "BD_Cartoon_Shout.ttf"; // the game's own, in every pack
constexpr std::uint8_t kBackground[3] = {32, 34, 40};

// A thinned sheet keeps what a viewer misses most: lower numbers stay longer.
int keepRank(Moment::Kind kind)
{
    // The order of the enum is the ranking, so reordering Moment::Kind changes which tiles
    // survive.
    return static_cast<int>(kind);
}

// A moment at 12.34 s with scene "Ward" and what "Start" reads "12.3 s  Ward / Start"; an empty
// what drops the slash as well.
std::string labelOf(const Moment& m)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", m.time);
    return std::string(seconds) + "  " + m.scene + (m.what.empty() ? "" : " / " + m.what);
}

// White text (straight alpha) onto `sheet` at (x, y), cut at `maxW` pixels wide.
void drawText(engine::ImageRGBA& sheet, const engine::ImageRGBA& text, int x, int y, int maxW)
{
    for (int ty = 0; ty < text.height; ++ty)
        for (int tx = 0; tx < std::min(text.width, maxW); ++tx)
        {
            const int sx = x + tx, sy = y + ty;
            if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) continue;
            // Only the alpha of the text is read, as the share of white to mix in.
            const unsigned a =
                text.pixels[(std::size_t(ty) * std::size_t(text.width) + std::size_t(tx)) * 4 + 3];
            std::uint8_t* p =
                &sheet.pixels[(std::size_t(sy) * std::size_t(sheet.width) + std::size_t(sx)) * 4];
            // Adding 127 rounds to the nearest value: alpha 128 over 32 gives 36831 / 255 = 144.
            // The sheet's own alpha is left alone.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((255 * a + p[c] * (255 - a) + 127) / 255);
        }
}

// Copies whole rows, alpha included, without clipping, so the picture must fit on the sheet at (x,
// y); write ensures this by sizing its cells from the largest tile.
void drawPicture(engine::ImageRGBA& sheet, const engine::ImageRGBA& picture, int x, int y)
{
    const std::size_t row = std::size_t(picture.width) * 4;
    for (int py = 0; py < picture.height; ++py)
        std::copy_n(
            picture.pixels.begin() + std::ptrdiff_t(std::size_t(py) * row), row,
            sheet.pixels.begin() +
                std::ptrdiff_t((std::size_t(y + py) * std::size_t(sheet.width) + std::size_t(x)) * 4));
}
} // namespace

void ContactSheet::add(const Moment& moment, const engine::ImageRGBA& screen)
{
    tiles_.push_back({moment, fitInto(overBlack(screen), kTileBox, kTileBox)});
    // A long run is thinned as it goes, so only a few dozen small pictures are ever kept.
    if (tiles_.size() > 3 * kMaxTiles) thin(tiles_, 2 * kMaxTiles);
}

std::vector<ContactSheet::Tile> ContactSheet::shownTiles() const
{
    // Thinning a copy leaves the stored tiles as they were, so more can be added after a sheet is
    // written.
    std::vector<Tile> tiles = tiles_;
    thin(tiles, kMaxTiles);
    return tiles;
}

std::vector<Moment> ContactSheet::moments() const
{
    std::vector<Moment> out;
    for (const Tile& t : shownTiles())
        out.push_back(t.moment);
    return out;
}

void ContactSheet::thin(std::vector<Tile>& tiles, std::size_t keep)
{
    // One tile goes per pass, because each removal changes the gaps of the tiles beside it.
    while (tiles.size() > keep)
    {
        int rank = -1;
        for (const Tile& t : tiles)
            rank = std::max(rank, keepRank(t.moment.kind));
        // Of that kind, the tile nearest in time to a neighbour goes.
        std::size_t drop = 0;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < tiles.size(); ++i)
        {
            if (keepRank(tiles[i].moment.kind) != rank) continue;
            // Neighbours of every kind count here, not only those of the rank being thinned. A
            // lone tile has none: its gap stays infinite and drop stays 0, which is that tile.
            double gap = std::numeric_limits<double>::infinity();
            if (i > 0) gap = std::min(gap, tiles[i].moment.time - tiles[i - 1].moment.time);
            if (i + 1 < tiles.size()) gap = std::min(gap, tiles[i + 1].moment.time - tiles[i].moment.time);
            // Tiles of one kind at 0, 10, 11 and 30 s have gaps of 10, 1, 1 and 19. The strict
            // comparison keeps the first of equals, so the tile at 10 s goes.
            if (gap < nearest)
            {
                nearest = gap;
                drop = i;
            }
        }
        tiles.erase(tiles.begin() + std::ptrdiff_t(drop));
    }
}

bool ContactSheet::write(const std::string& path, std::string* error) const
{
    const std::vector<Tile> tiles = shownTiles();
    // Starting at 1 gives an empty list a valid sheet too: one column, one row, background only.
    int tileW = 1, tileH = 1;
    for (const Tile& t : tiles)
    {
        tileW = std::max(tileW, t.picture.width);
        tileH = std::max(tileH, t.picture.height);
    }
    const int columns = std::clamp(static_cast<int>(tiles.size()), 1, kColumns);
    // Rounds up, so a part-filled last row gets its space: 10 tiles in 4 columns would need (10 +
    // 3) / 4 = 3 rows.
    const int rows =
        std::max(1, static_cast<int>((tiles.size() + std::size_t(columns) - 1) / std::size_t(columns)));
    engine::ImageRGBA sheet;
    sheet.width = kGap + columns * (tileW + kGap);
    sheet.height = kGap + rows * (tileH + kLabelHeight + kGap);
    sheet.pixels.resize(std::size_t(sheet.width) * std::size_t(sheet.height) * 4);
    for (std::size_t i = 0; i < sheet.pixels.size(); i += 4)
    {
        std::copy(std::begin(kBackground), std::end(kBackground), sheet.pixels.begin() + std::ptrdiff_t(i));
        sheet.pixels[i + 3] = 255;
    }
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        const int x = kGap + static_cast<int>(i % std::size_t(columns)) * (tileW + kGap);
        const int y = kGap + static_cast<int>(i / std::size_t(columns)) * (tileH + kLabelHeight + kGap);
        // Narrower pictures are centred in their cell but start at its top, and the labels sit
        // below the tallest height, so a row's labels line up.
        drawPicture(sheet, tiles[i].picture, x + (tileW - tiles[i].picture.width) / 2, y);
        const engine::ImageRGBA text = engine::renderText(labelOf(tiles[i].moment), kLabelFont, kLabelSize);
        // Starting 2 pixels in and cutting at tileW - 4 leaves a margin of 2 on both sides, so a
        // long label cannot run into the next cell.
        drawText(sheet, text, x + 2, y + tileH + (kLabelHeight - text.height) / 2, tileW - 4);
    }
    return engine::writePng(path, sheet, error);
}

} // namespace record
