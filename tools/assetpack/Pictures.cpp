/*
 * Turns one manifest asset into a finished canvas. drawPicture settles the colours and a default
 * label box, then hands one shared context to the drawer found in the shape table, which may move
 * that box. Decorations go on top, then the optional name, and mirroring comes last. The order
 * matters, because each step paints over or adjusts what the earlier ones left.
 */
#include "Pictures.h"

#include "PictureKit.h"

#include <algorithm>

namespace assetpack
{
namespace
{

// Cuts at the last dot only, so "a.b.png" becomes "a.b"; a name without a dot stays whole.
std::string stem(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

const ShapeTable& shapes()
{
    // Built once, on the first call. The adders shown use insert, which keeps an existing entry,
    // so a shape name must be unique across them.
    static const ShapeTable table = []
    {
        ShapeTable t;
        addCommonShapes(t);
        addScreenShapes(t);
        addPatientShapes(t);
        addToolShapes(t);
        addEarShapes(t);
        addEyeShapes(t);
        addMouthShapes(t);
        addNoseShapes(t);
        return t;
    }();
    return table;
}

} // namespace

Color kindColor(const std::string& kind)
{
    static const std::map<std::string, std::string> colors = {
        {"background", "#A5D8FF"}, {"panel", "#5B7FD6"},   {"button", "#FF9F45"}, {"tool", "#9AD0EC"},
        {"thumb", "#FFE08A"},      {"patient", "#F7CBA4"}, {"dirt", "#9C7A4E"},   {"injury", "#F06262"},
        {"germ", "#7ED957"},       {"marker", "#FF4FA3"},  {"hint", "#FFFFFF"},   {"prop", "#C7A4F2"},
        {"text", "#FFFFFF"},       {"page", "#FFFFFF"}};
    const auto it = colors.find(kind);
    // An unlisted kind gets grey rather than an error.
    return Color::hex(it == colors.end() ? "#CCCCCC" : it->second, {});
}

bool drawLabel(Canvas& canvas, TextPainter& text, const std::string& label, const std::string& note,
               double cx, double cy, double w, double h, int maxSize)
{
    // Pick the split of the name that can be written largest.
    std::vector<std::string> best;
    int bestSize = 0;
    // Each layout is taken by value because the note is appended to it as a last line.
    for (auto lines : labelLayouts(label))
    {
        if (!note.empty()) lines.push_back(note);
        const int size = text.fitSize(lines, w, h, maxSize);
        // Strictly larger, so on a tie the earlier layout stays; a size of 0 means nothing fitted.
        if (size > bestSize)
        {
            bestSize = size;
            best = lines;
        }
    }
    if (bestSize == 0 && !note.empty()) // too small for the note as well: the name alone
        return drawLabel(canvas, text, label, "", cx, cy, w, h, maxSize);
    return bestSize > 0 && text.draw(canvas, best, cx, cy, w, h, bestSize, kInk, kWhite.withAlpha(0.95f));
}

Drawn drawPicture(const Asset& a, TextPainter& text, bool labels)
{
    Drawn out{Canvas(a.width, a.height), false};
    const Color fill = Color::hex(a.attributes.text("color"), kindColor(a.kind));
    // The channels run from 0 to 1, so white sums to 3 and gets a grey outline, as a darkened
    // white would be a plain grey too; the background blue #A5D8FF sums to about 2.49 and gets a
    // darker shade of itself.
    const bool whiteish = fill.r + fill.g + fill.b > 2.7f;
    // The context refers to out.canvas, so all drawing lands in the result directly. The four
    // zeros are the label box, filled in just below.
    Ctx k{a,
          out.canvas,
          text,
          placementOf(a),
          static_cast<double>(a.width),
          static_cast<double>(a.height),
          fill,
          whiteish ? Color::hex("#90A4AE", {}) : fill.darker(0.55f),
          0,
          0,
          0,
          0};
    k.labelX = k.w / 2;
    k.labelY = k.h / 2;
    k.labelW = k.w * 0.9;
    k.labelH = k.h * 0.8;
    // A shorter side of 200 gives 60, capped to 28; one of 20 gives 6, raised to 9.
    k.labelMax = std::clamp(static_cast<int>(std::min(k.w, k.h) * 0.3), 9, 28);

    // Cards, buttons and tools have shapes of their own even without a shape= of the line's.
    static const std::map<std::string, std::string> byKind = {
        {"thumb", "card"}, {"button", "button"}, {"tool", "tool"}};
    const auto kindShape = byKind.find(a.kind);
    // The line's own shape= wins over the kind's default; a name missing from the table falls
    // through to drawByKind.
    const std::string shape = a.attributes.text("shape", kindShape == byKind.end() ? "" : kindShape->second);
    if (const auto it = shapes().find(shape); it != shapes().end())
        it->second(k);
    else
        drawByKind(k);
    drawDecorations(k);
    // Read after the drawer has run, so it overrides a labelMax set there, and the 9 to 28 limits
    // don't apply to it.
    if (a.attributes.has("label")) // a smaller name where the part sits under others
        k.labelMax = static_cast<int>(a.attributes.number("label"));
    if (labels && k.label)
        out.labelled = drawLabel(out.canvas, text, stem(a.name), a.attributes.text("note"), k.labelX,
                                 k.labelY, k.labelW, k.labelH, k.labelMax);
    // Must follow the label, so that the name is mirrored too and reads correctly once turned
    // back.
    if (a.attributes.number("flip", 0) != 0) out.canvas.mirrorHorizontally(); // the game mirrors it back
    return out;
}

} // namespace assetpack
