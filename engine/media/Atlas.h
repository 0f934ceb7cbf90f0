#pragma once
// A texture atlas as described by the ".atlas" text file that comes with a skeleton (pure data).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// One picture of the atlas.
struct AtlasPage
{
    std::string name; // image file name, as written (relative to the atlas file)
    int width = 0;    // "size:"; 0 when the file does not say (then the image's own size counts)
    int height = 0;
    std::string format = "RGBA8888";
    std::string minFilter = "Nearest";
    std::string magFilter = "Nearest";
    bool repeatX = false;
    bool repeatY = false;
    bool premultipliedAlpha = false; // "pma:"
};

// One named picture inside a page. Pixel coordinates have their origin at the page's top-left.
struct AtlasRegion
{
    std::string name;
    int page = 0; // index into Atlas::pages
    int x = 0;    // "xy:" or "bounds:"
    int y = 0;
    int width = 0; // the picture's own size, before any rotation in the page ("size:" or "bounds:")
    int height = 0;
    int rotate = 0;  // degrees the picture is turned in the page: 0 or 90 ("rotate: true" is 90)
    int offsetX = 0; // where the packed picture sits in the original, from its bottom-left
    int offsetY = 0;
    int originalWidth = 0; // the picture before blank edges were stripped ("orig:")
    int originalHeight = 0;
    int index = -1; // frame number of numbered pictures, -1 when not numbered

    // Width and height the picture takes in the page.
    int packedWidth() const { return rotate == 90 ? height : width; }
    int packedHeight() const { return rotate == 90 ? width : height; }
};

struct Atlas
{
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

    // The first region with this name, or nullptr.
    const AtlasRegion* findRegion(std::string_view name) const;
};

// Reads an atlas. Lines that cannot be read are reported through warnOnce with the file name and the
// line number, and skipped; keys the reader does not use are warned about once. A missing file, or
// one with no page, gives nothing (and a warning).
std::optional<Atlas> readAtlas(const std::string& path);
std::optional<Atlas> readAtlasFromMemory(const char* data, std::size_t size,
                                         const std::string& nameForMessages);

} // namespace engine
