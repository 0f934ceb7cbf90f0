#pragma once
// Names written on the pictures, with FreeType, fitted into a box and ringed with a light halo so
// they stay readable on any colour.
#include "Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace assetpack
{

class TextPainter
{
public:
    // Nothing usable when the font cannot be loaded; then every draw is a no-op that returns false.
    static std::unique_ptr<TextPainter> open(const std::string& fontPath, std::string* error);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Draws the lines centred on (cx, cy) at the largest size up to maxSize that fits w x h; gives up
    // (returns false) below minSize. mirrored draws them mirrored, for a picture the game flips.
    bool draw(Canvas& canvas, const std::vector<std::string>& lines, double cx, double cy, double w, double h,
              int maxSize, Color ink, Color halo, bool mirrored = false, int minSize = 7);

    // The largest size up to maxSize at which the lines fit w x h, or 0 when even minSize does not.
    int fitSize(const std::vector<std::string>& lines, double w, double h, int maxSize, int minSize = 7);

    // Width of one line in pixels at a size.
    double measure(const std::string& line, int size);

private:
    TextPainter() = default;
    struct Impl;
    Impl* impl = nullptr;
};

// The label of a file: its name without the extension, split into up to three lines at underscores
// when that lets it be written larger in a box of the given aspect.
std::vector<std::vector<std::string>> labelLayouts(const std::string& text);

} // namespace assetpack
