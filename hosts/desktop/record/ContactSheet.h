#pragma once
// One picture of a run's key moments: small pictures of the screen in rows of four, in the order they
// happened, each labelled with its engine time and scene. At most 24: when a run has more, the kinds
// a viewer misses least are thinned out first (a scene seen again, then steps, ...), each time the
// one closest in time to a neighbour, so what stays is spread over the run.
#include "hosts/desktop/record/KeyMoments.h"

#include "engine/media/Image.h"

#include <string>
#include <vector>

namespace record
{

class ContactSheet
{
public:
    static constexpr std::size_t kMaxTiles = 24;
    static constexpr int kColumns = 4;
    static constexpr int kTileBox = 320; // a tile fits in a square this many pixels wide

    // A picture of the screen at a moment; kept small.
    void add(const Moment& moment, const engine::ImageRGBA& screen);
    std::size_t size() const { return tiles_.size(); }
    // The moments the sheet shows now, in order.
    std::vector<Moment> moments() const;

    // The sheet as a PNG at `path` (written whole or not at all). False with *error.
    bool write(const std::string& path, std::string* error) const;

private:
    struct Tile
    {
        Moment moment;
        engine::ImageRGBA picture;
    };
    // Gives tiles up as the class comment says until `keep` are left.
    static void thin(std::vector<Tile>& tiles, std::size_t keep);
    // The tiles the sheet shows: at most kMaxTiles.
    std::vector<Tile> shownTiles() const;

    std::vector<Tile> tiles_;
};

} // namespace record
