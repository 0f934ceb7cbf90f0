/*
 * Turns atlas text into pages and regions, one line at a time. readAtlas loads the file and hands
 * it to readAtlasFromMemory, which refuses empty or binary input and feeds the lines to an
 * AtlasReader. The reader is a small state machine: a line without a colon is a name that opens a
 * page or region, and a line with one sets a value on whichever is open. An open region is stored
 * only at the next name, a blank line or finish(), so finish() must follow the last line.
 */
#include "engine/media/Atlas.h"

#include "engine/media/AssetFile.h"
#include "engine/media/AssetWarnings.h"
#include "engine/media/NumberText.h"

namespace engine
{
namespace
{
constexpr std::size_t kMaxFileBytes = 16u * 1024 * 1024;
constexpr std::size_t kMaxPages = 1000;
constexpr std::size_t kMaxRegions = 100000;
constexpr int kMaxCoordinate = 1 << 20; // far beyond any texture

// The comma-separated values after "key:", trimmed.
std::vector<std::string_view> splitValues(std::string_view text)
{
    std::vector<std::string_view> values;
    while (true)
    {
        const auto comma = text.find(',');
        values.push_back(trimText(text.substr(0, comma)));
        // Stops at nine values, so a garbage line cannot build a long list. Empty text still gives
        // one empty value, so callers can use values[0] without a check.
        if (comma == std::string_view::npos || values.size() > 8) break;
        text.remove_prefix(comma + 1);
    }
    return values;
}

// Reads exactly count whole numbers within ±kMaxCoordinate (not below low).
bool readInts(const std::vector<std::string_view>& values, std::size_t count, int low, int* out)
{
    if (values.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto v = parseWhole(values[i], low, kMaxCoordinate);
        if (!v) return false;
        // Values ahead of a bad one are already written when this returns false, so callers copy
        // from out only after true.
        out[i] = *v;
    }
    return true;
}

// Gives nothing for any other word, which lets regionKey go on to try the value as degrees.
std::optional<bool> readBool(std::string_view text)
{
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// While region_ is set, keys go to it; otherwise they go to the last page, unless a blank line has
// ended that page.
class AtlasReader
{
public:
    explicit AtlasReader(AssetWarnings& report) : report_(report) {}

    void line(int number, std::string_view text)
    {
        number_ = number;
        text = trimText(text);
        if (text.empty())
        {
            // A blank line ends a page; the next name starts a new one.
            finishRegion();
            expectPage_ = true;
            return;
        }
        const auto colon = text.find(':');
        if (colon == std::string_view::npos)
        {
            finishRegion();
            // The lines "a.png", "size: 64,64", "hero", "xy: 2,2" give a page a.png of 64x64, then
            // a region hero at 2,2 in it.
            if (expectPage_ || atlas_.pages.empty())
                startPage(text);
            else
                startRegion(text);
            return;
        }
        const std::string_view key = trimText(text.substr(0, colon));
        const auto values = splitValues(text.substr(colon + 1));
        if (region_)
            regionKey(key, values);
        else if (!atlas_.pages.empty() && !expectPage_)
            pageKey(key, values);
        else
            problem("'" + shownName(key) + "' before any page name");
    }

    Atlas finish()
    {
        finishRegion();
        return std::move(atlas_);
    }

private:
    void problem(const std::string& text) { report_.warn("line " + std::to_string(number_) + ": " + text); }
    void badValue(std::string_view key) { problem("unreadable value for '" + shownName(key) + "'"); }

    void startPage(std::string_view name)
    {
        expectPage_ = false;
        if (atlas_.pages.size() >= kMaxPages)
        {
            problem("too many pages");
            // Without this, the names and keys after the refused page would be added to the last
            // accepted one.
            skipping_ = true;
            return;
        }
        skipping_ = false;
        AtlasPage page;
        page.name = std::string(name);
        atlas_.pages.push_back(std::move(page));
    }

    void startRegion(std::string_view name)
    {
        if (skipping_) return;
        if (atlas_.regions.size() >= kMaxRegions)
        {
            problem("too many regions");
            // region_ is empty here, so the refused region's keys reach pageKey, which drops them
            // while skipping_ is set. Otherwise its "size" would overwrite the page's.
            skipping_ = true;
            return;
        }
        region_ = AtlasRegion{};
        region_->name = std::string(name);
        // Regions start only after a page exists, so the index is never negative.
        region_->page = static_cast<int>(atlas_.pages.size()) - 1;
        hasOriginal_ = false;
    }

    void finishRegion()
    {
        if (!region_) return;
        // With no original size given, nothing was stripped: a size of 30,20 also gives an
        // original of 30x20. This waits until the region ends because its keys may come in any
        // order.
        if (!hasOriginal_)
        {
            region_->originalWidth = region_->width;
            region_->originalHeight = region_->height;
        }
        atlas_.regions.push_back(std::move(*region_));
        // A moved-from optional still counts as set; without the reset, later keys would go to a
        // region already stored.
        region_.reset();
    }

    // A value that cannot be read leaves the page's field as it was. Unknown keys are reported
    // without a line number, so the text is the same each time and AssetWarnings logs it once.
    void pageKey(std::string_view key, const std::vector<std::string_view>& values)
    {
        if (skipping_) return;
        AtlasPage& page = atlas_.pages.back();
        if (key == "size")
        {
            int v[2];
            if (!readInts(values, 2, 0, v)) return badValue(key);
            page.width = v[0];
            page.height = v[1];
        }
        else if (key == "format")
            page.format = std::string(values[0]);
        else if (key == "filter")
        {
            if (values.size() != 2 || values[0].empty() || values[1].empty()) return badValue(key);
            page.minFilter = std::string(values[0]);
            page.magFilter = std::string(values[1]);
        }
        else if (key == "repeat")
        {
            const std::string_view r = values[0];
            if (r != "none" && r != "x" && r != "y" && r != "xy") return badValue(key);
            // The value is one of four known words by now, so looking for letters is enough: "xy"
            // sets both, "x" only repeatX, "none" neither.
            page.repeatX = r.find('x') != std::string_view::npos;
            page.repeatY = r.find('y') != std::string_view::npos;
        }
        else if (key == "pma")
        {
            const auto b = readBool(values[0]);
            if (!b) return badValue(key);
            page.premultipliedAlpha = *b;
        }
        else
            report_.warn("atlas page key '" + shownName(key) + "' is not read");
    }

    void regionKey(std::string_view key, const std::vector<std::string_view>& values)
    {
        AtlasRegion& r = *region_;
        int v[4];
        if (key == "rotate")
        {
            // Takes both spellings: "true" and "90" give 90, "false" and "0" give 0. Another angle
            // such as 180 is warned about and stored as 0, since packedWidth() and packedHeight()
            // know only a quarter turn.
            if (const auto b = readBool(values[0]))
                r.rotate = *b ? 90 : 0;
            else if (const auto degrees = parseWhole(values[0], -360, 360); degrees && values.size() == 1)
            {
                if (*degrees != 0 && *degrees != 90)
                    problem("rotate " + std::to_string(*degrees) + " is not read; taken as 0");
                r.rotate = *degrees == 90 ? 90 : 0;
            }
            else
                badValue(key);
        }
        else if (key == "xy")
        {
            if (!readInts(values, 2, 0, v)) return badValue(key);
            r.x = v[0];
            r.y = v[1];
        }
        else if (key == "size")
        {
            if (!readInts(values, 2, 0, v)) return badValue(key);
            r.width = v[0];
            r.height = v[1];
        }
        else if (key == "bounds")
        {
            // Position and size in one line: 2,4,30,20 sets x 2, y 4, width 30 and height 20.
            if (!readInts(values, 4, 0, v)) return badValue(key);
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
        }
        else if (key == "orig")
        {
            if (!readInts(values, 2, 0, v)) return badValue(key);
            r.originalWidth = v[0];
            r.originalHeight = v[1];
            hasOriginal_ = true;
        }
        else if (key == "offset")
        {
            if (!readInts(values, 2, -kMaxCoordinate, v)) return badValue(key);
            r.offsetX = v[0];
            r.offsetY = v[1];
        }
        else if (key == "offsets")
        {
            // readInts has one lower bound for all four numbers, so the sizes are checked apart:
            // -3,2,40,30 is accepted, -3,2,-1,30 is not.
            if (!readInts(values, 4, -kMaxCoordinate, v) || v[2] < 0 || v[3] < 0) return badValue(key);
            r.offsetX = v[0];
            r.offsetY = v[1];
            r.originalWidth = v[2];
            r.originalHeight = v[3];
            hasOriginal_ = true;
        }
        else if (key == "index")
        {
            if (!readInts(values, 1, -1, v)) return badValue(key);
            r.index = v[0];
        }
        else
            report_.warn("atlas region key '" + shownName(key) + "' is not read");
    }

    AssetWarnings& report_;
    Atlas atlas_;
    std::optional<AtlasRegion> region_;
    // Whether the open region gave its own original size; startRegion clears it for each new
    // region.
    bool hasOriginal_ = false;
    bool expectPage_ = true;
    bool skipping_ = false; // past a limit: lines are dropped until the next page
    int number_ = 0;
};
} // namespace

// Searches from the front, so the cost grows with the number of regions. The pointer leads into
// the regions vector and is valid only while that vector is unchanged.
const AtlasRegion* Atlas::findRegion(std::string_view name) const
{
    for (const auto& region : regions)
        if (region.name == name) return &region;
    return nullptr;
}

std::optional<Atlas> readAtlasFromMemory(const char* data, std::size_t size,
                                         const std::string& nameForMessages)
{
    AssetWarnings report(nameForMessages);
    if (!data || size == 0)
    {
        report.warn("empty atlas file");
        return std::nullopt;
    }
    std::string_view text(data, size);
    // One zero byte is enough to refuse the input before any line is read, rather than warn about
    // line after line of garbage.
    if (text.find('\0') != std::string_view::npos)
    {
        report.warn("not an atlas (binary data)");
        return std::nullopt;
    }
    // A UTF-8 byte order mark would otherwise become part of the first page's name.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    AtlasReader reader(report);
    int number = 0;
    while (!text.empty())
    {
        const auto end = text.find('\n');
        reader.line(++number, text.substr(0, end));
        // The last line may lack a newline; substr has then taken all that was left.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    Atlas atlas = reader.finish();
    if (atlas.pages.empty())
    {
        report.warn("not an atlas (no page)");
        return std::nullopt;
    }
    return atlas;
}

std::optional<Atlas> readAtlas(const std::string& path)
{
    const auto bytes = readAssetFile(path, kMaxFileBytes);
    // readAssetFile has already warned with the reason.
    if (!bytes) return std::nullopt;
    return readAtlasFromMemory(bytes->data(), bytes->size(), path);
}

} // namespace engine
