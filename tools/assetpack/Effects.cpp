/*
 * Writes particle effects as property lists, and animated figures as sets of a PNG page, its atlas
 * and a skeleton in JSON. For an effect, a style row is looked up by name, its small picture is
 * drawn and encoded, and both go into one text. For a figure, a list of regions is packed onto the
 * page, and the positions found steer both the drawing and the atlas, so packing must come first.
 * The region names and sizes appear again in the skeleton builders, and the two must agree.
 * Failures come back as false, with a message in the error string.
 */
#include "Effects.h"

#include "Files.h"
#include "Pictures.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <sstream>

namespace assetpack
{
namespace
{

// The rows in styles() fill this by position: fourteen numbers, two colours, two blend factors and
// the picture. Moving a field, or adding one in the middle, shifts the values after it, and among
// the doubles the compiler would not notice.
struct ParticleStyle
{
    double maxParticles, duration, angle, angleVariance, speed, speedVariance, life, lifeVariance, gravityX,
        gravityY;
    double startSize, finishSize, sourceVarianceX, sourceVarianceY;
    Color start, finish;
    int blendSource, blendDestination;
    const char* texture; // shape of the embedded particle picture
};

// Built on the first call and kept, so references into it stay valid. Speed, life and gravity work
// together: a middling drop falls 140 * 0.45 + 420 * 0.45 * 0.45 / 2, about 106 units, before it
// ends, so changing one of them moves the spot where the drops vanish.
const std::map<std::string, ParticleStyle>& styles()
{
    // GL blend factors: 770 source alpha, 1 one, 771 one minus source alpha.
    static const std::map<std::string, ParticleStyle> s = {{"sparkle",
                                                            {80,
                                                             0.35,
                                                             90,
                                                             180,
                                                             260,
                                                             90,
                                                             0.9,
                                                             0.3,
                                                             0,
                                                             -260,
                                                             34,
                                                             6,
                                                             10,
                                                             10,
                                                             {1, 0.85f, 0.2f, 1},
                                                             {1, 0.3f, 0.7f, 0},
                                                             770,
                                                             1,
                                                             "star"}},
                                                           {"drops", // life: they end in the bowl below
                                                            {40,
                                                             -1,
                                                             270,
                                                             6,
                                                             140,
                                                             30,
                                                             0.45,
                                                             0.05,
                                                             0,
                                                             -420,
                                                             14,
                                                             9,
                                                             4,
                                                             2,
                                                             {0.4f, 0.7f, 1, 1},
                                                             {0.6f, 0.4f, 1, 0.4f},
                                                             770,
                                                             771,
                                                             "round"}},
                                                           {"mist",
                                                            {60,
                                                             -1,
                                                             0,
                                                             14,
                                                             220,
                                                             40,
                                                             0.5,
                                                             0.1,
                                                             0,
                                                             0,
                                                             12,
                                                             44,
                                                             2,
                                                             2,
                                                             {0.5f, 1, 0.5f, 0.9f},
                                                             {0.7f, 1, 0.7f, 0},
                                                             770,
                                                             771,
                                                             "round"}},
                                                           {"dust",
                                                            {50,
                                                             -1,
                                                             180,
                                                             35,
                                                             110,
                                                             30,
                                                             0.8,
                                                             0.2,
                                                             0,
                                                             -220,
                                                             16,
                                                             5,
                                                             3,
                                                             3,
                                                             {0.95f, 0.8f, 0.2f, 1},
                                                             {0.55f, 0.4f, 0.1f, 0},
                                                             770,
                                                             771,
                                                             "round"}}};
    return s;
}

void key(std::ostringstream& out, const std::string& name, double value)
{
    // Rounding to three decimals removes float noise: 0.85f widens to about 0.85000002 and comes
    // out as 0.85. A value that is whole after rounding is written as an integer, so 260 gives 260
    // and 0.35 a real. The 1e9 limit keeps the cast to long long in range.
    const double rounded = std::round(value * 1000) / 1000;
    if (rounded == std::floor(rounded) && std::abs(rounded) < 1e9)
        out << "    <key>" << name << "</key>\n    <integer>" << static_cast<long long>(rounded)
            << "</integer>\n";
    else
        out << "    <key>" << name << "</key>\n    <real>" << rounded << "</real>\n";
}

// The picture each particle is drawn with: a white star or a soft white dot, tinted by the effect.
Canvas particlePicture(const std::string& shape)
{
    Canvas dot(32, 32);
    if (shape == "star")
    {
        // A tall triangle pointing up and a wide one pointing down overlap, and the disc fills out
        // the middle.
        dot.triangle(16, 31, 10, 8, 22, 8, {1, 1, 1, 1});
        dot.triangle(1, 19, 31, 19, 16, 4, {1, 1, 1, 1});
        dot.ellipse(16, 16, 6, 6, {1, 1, 1, 1});
    }
    else
    {
        // A half-clear halo round a solid core makes the soft edge. Radius 15 about the centre 16
        // leaves a pixel free at the border.
        dot.ellipse(16, 16, 15, 15, {1, 1, 1, 0.55f});
        dot.ellipse(16, 16, 10, 10, {1, 1, 1, 1});
    }
    return dot;
}

} // namespace

// The text is built whole in memory, and an unknown style or a failed PNG returns before the
// output file is touched. The error pointer may be null for the style message.
bool writeParticles(const Asset& asset, const std::string& outDir, std::string* error)
{
    const auto it = styles().find(asset.attributes.text("style"));
    if (it == styles().end())
    {
        if (error) *error = asset.name + ": unknown particle style '" + asset.attributes.text("style") + "'";
        return false;
    }
    const ParticleStyle& s = it->second;
    // The particle picture travels inside the file, gzip'd and in base64, so the file stands alone.
    const Canvas dot = particlePicture(s.texture);
    std::vector<std::uint8_t> png;
    if (!encodePng(dot, png, error)) return false;

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n  <dict>\n";
    out << "    <key>configName</key>\n    <string>" << asset.name << " (placeholder)</string>\n";
    key(out, "emitterType", 0);
    key(out, "maxParticles", s.maxParticles);
    key(out, "duration", s.duration);
    key(out, "angle", s.angle);
    key(out, "angleVariance", s.angleVariance);
    key(out, "speed", s.speed);
    key(out, "speedVariance", s.speedVariance);
    key(out, "particleLifespan", s.life);
    key(out, "particleLifespanVariance", s.lifeVariance);
    key(out, "gravityx", s.gravityX);
    key(out, "gravityy", s.gravityY);
    key(out, "sourcePositionx", 0);
    key(out, "sourcePositiony", 0);
    key(out, "sourcePositionVariancex", s.sourceVarianceX);
    key(out, "sourcePositionVariancey", s.sourceVarianceY);
    key(out, "radialAcceleration", 0);
    key(out, "radialAccelVariance", 0);
    key(out, "tangentialAcceleration", 0);
    key(out, "tangentialAccelVariance", 0);
    key(out, "startParticleSize", s.startSize);
    // Derived, not a field of the style: a start size of 34 varies by 10.2.
    key(out, "startParticleSizeVariance", s.startSize * 0.3);
    key(out, "finishParticleSize", s.finishSize);
    key(out, "finishParticleSizeVariance", 0);
    key(out, "rotationStart", 0);
    // A spread of 180 around 0 covers the full circle. Start and end angles each have their own
    // spread, so particles turn by different amounts.
    key(out, "rotationStartVariance", 180);
    key(out, "rotationEnd", 0);
    key(out, "rotationEndVariance", 180);
    const auto color = [&](const char* prefix, Color c)
    {
        key(out, std::string(prefix) + "Red", c.r);
        key(out, std::string(prefix) + "Green", c.g);
        key(out, std::string(prefix) + "Blue", c.b);
        key(out, std::string(prefix) + "Alpha", c.a);
    };
    color("startColor", s.start);
    // Red, green and blue vary by 0.1, but alpha does not, so particles of one effect begin
    // equally opaque.
    color("startColorVariance", {0.1f, 0.1f, 0.1f, 0});
    color("finishColor", s.finish);
    color("finishColorVariance", {0, 0, 0, 0});
    key(out, "maxRadius", 0);
    key(out, "maxRadiusVariance", 0);
    key(out, "minRadius", 0);
    key(out, "minRadiusVariance", 0);
    key(out, "rotatePerSecond", 0);
    key(out, "rotatePerSecondVariance", 0);
    key(out, "blendFuncSource", s.blendSource);
    key(out, "blendFuncDestination", s.blendDestination);
    out << "    <key>textureFileName</key>\n    <string></string>\n";
    out << "    <key>textureImageData</key>\n    <string>" << base64(gzip(png)) << "</string>\n";
    out << "  </dict>\n</plist>\n";
    return writeText(outDir + "/" + asset.name, out.str(), error);
}

namespace
{

// The caller gives name and size; x and y mean nothing until packRegions has set them. The name is
// also the key that drawPage, the atlas and the skeleton's attachments share.
struct Region
{
    std::string name;
    int width, height;
    int x = 0, y = 0; // in the page, from its top-left
};

using json = nlohmann::ordered_json;

// Builds one timeline. Each frame starts with its time and then takes in the given values, so
// {0.25, angle 8} becomes an object with time 0.25 and angle 8. Frames keep the order they are
// given in, so callers list them by rising time.
json keys(std::initializer_list<std::pair<double, json>> frames)
{
    json out = json::array();
    for (const auto& [time, values] : frames)
    {
        json frame = {{"time", time}};
        frame.update(values);
        out.push_back(frame);
    }
    return out;
}

// One attachment under its region's name, placed by its centre relative to the bone. The width and
// height must match the region's size in writeSkeleton, or the picture is drawn stretched.
json attach(const std::string& region, double ax, double ay, int w, int h)
{
    return json{{region, {{"x", ax}, {"y", ay}, {"width", w}, {"height", h}}}};
}

// Shelf packing, left to right, with 2 pixels between pictures.
bool packRegions(std::vector<Region>& regions, const Asset& page, std::string* error)
{
    // x and y are the next free spot, and shelf is the tallest picture in the current row. On a
    // page 256 wide the germ's body goes to 2,2. The dead body would need 406, so it starts a row
    // at y 2 + 160 + 2 = 164, and the antenna fits beside it at 204,164. That page must be at
    // least 326 high.
    int x = 2, y = 2, shelf = 0;
    for (auto& r : regions)
    {
        if (x + r.width + 2 > page.width)
        {
            x = 2;
            y += shelf + 2;
            shelf = 0;
        }
        r.x = x;
        r.y = y;
        x += r.width + 2;
        shelf = std::max(shelf, r.height);
        // Checked for each region rather than once per row, because a taller picture later in a
        // row can be the one that runs over.
        if (y + r.height + 2 > page.height)
        {
            if (error)
                *error = page.name + ": the pictures do not fit " + std::to_string(page.width) + "x" +
                         std::to_string(page.height);
            return false;
        }
    }
    return true;
}

// Region pictures are drawn in page pixels; the page's y runs down, the canvas's up.
struct RegionBox
{
    double left, bottom, w, h, cx, cy;
};

RegionBox boxOf(const Region& r, const Asset& page)
{
    // Turns the packed top edge into a bottom edge: on a page 512 high, a region 160 tall at y 2
    // has its bottom at 350 and its centre at 430. The atlas keeps the unturned y.
    const double bottom = page.height - r.y - r.height;
    return {
        double(r.x), bottom, double(r.width), double(r.height), r.x + r.width / 2.0, bottom + r.height / 2.0};
}

// A germ: a round body with bumps, and either lively eyes and an open mouth, or (dead) grey with
// crossed eyes and a flat mouth.
void drawGermBody(Canvas& canvas, const RegionBox& b, Color body, bool dead)
{
    const Color ink = Color::hex("#1B2A41", {});
    // A dead germ is grey whatever colour its asset asks for.
    const Color skin = dead ? Color::hex("#9E9E9E", {}) : body;
    for (int i = 0; i < 10; ++i)
    {
        // Ten bumps, 36 degrees apart, are drawn before the body, which hides their inner halves.
        // In a box 200 wide they reach 80 + 12 = 92 from the centre, beyond the body's 84 but
        // inside the box's 100.
        const double a = i * M_PI / 5;
        canvas.ellipse(b.cx + std::cos(a) * b.w * 0.4, b.cy + std::sin(a) * b.h * 0.4, 12, 12,
                       skin.darker(0.75f));
    }
    canvas.ellipseOutlined(b.cx, b.cy, b.w * 0.42, b.h * 0.42, skin, skin.darker(0.5f), 4);
    for (const double ex : {b.cx - 30, b.cx + 30})
    {
        if (dead)
        {
            canvas.capsule(ex - 10, b.cy + 22, ex + 10, b.cy + 2, 3.5, ink);
            canvas.capsule(ex - 10, b.cy + 2, ex + 10, b.cy + 22, 3.5, ink);
        }
        else
        {
            canvas.ellipseOutlined(ex, b.cy + 12, 16, 18, {1, 1, 1, 1}, ink, 3);
            canvas.ellipse(ex + 4, b.cy + 10, 7, 8, ink);
        }
    }
    if (dead)
        canvas.capsule(b.cx - 16, b.cy - 22, b.cx + 16, b.cy - 22, 3, ink);
    else
    {
        canvas.ellipse(b.cx, b.cy - 22, 16, 10, Color::hex("#8E1B2E", {}));
        canvas.ellipse(b.cx - 8, b.cy - 18, 4, 3, {1, 1, 1, 1}); // a tooth: cheeky, alive
    }
}

// Draws the page; in the labelled variant the skeleton's name goes on its body or torso.
Canvas drawPage(const Asset& skeleton, const Asset& page, const std::vector<Region>& regions,
                TextPainter& text, bool labels)
{
    // The colour falls back to the one for germs when the attribute gives none. It tints the
    // germ's living body and its antennae; the patient's parts have fixed colours.
    const Color body = Color::hex(skeleton.attributes.text("color"), kindColor("germ"));
    const std::string stem = skeleton.name.substr(0, skeleton.name.rfind('.'));
    const Color ink = Color::hex("#1B2A41", {});
    Canvas canvas(page.width, page.height);
    for (const auto& r : regions)
    {
        const RegionBox b = boxOf(r, page);
        // The branches go by region name, so a new region in writeSkeleton needs one here too, or
        // its place on the page stays empty.
        if (r.name == "body" || r.name == "body_dead")
        {
            drawGermBody(canvas, b, body, r.name == "body_dead");
            if (labels) drawLabel(canvas, text, stem, "", b.cx, b.cy - 46, b.w * 0.6, 24, 18);
        }
        else if (r.name == "antenna")
            canvas.ellipseOutlined(b.cx, b.cy, b.w / 2 - 2, b.h / 2 - 2, body.lighter(0.3f),
                                   body.darker(0.5f), 3);
        else if (r.name == "torso")
        {
            canvas.roundRectOutlined(b.left + 4, b.bottom + 2, b.left + b.w - 4, b.bottom + b.h - 2, 70,
                                     Color::hex("#E86FA8", {}), Color::hex("#9C3D6B", {}), 5);
            canvas.ellipse(b.cx, b.cy + b.h * 0.3, b.w * 0.18, b.h * 0.1, Color::hex("#F7CBA4", {}));
            if (labels) drawLabel(canvas, text, stem, "title patient", b.cx, b.cy, b.w * 0.8, b.h * 0.5, 30);
        }
        else if (r.name == "head")
        {
            // The face is drawn over this larger ellipse and set 20 lower. In a box 280 high the
            // ellipse reaches 138 above the centre and the face 106, so a band shows on top, while
            // the chin covers it below.
            canvas.ellipse(b.cx, b.cy + 10, b.w / 2 - 2, b.h / 2 - 12, Color::hex("#F2C14E", {}));
            canvas.ellipseOutlined(b.cx, b.cy - 10, b.w / 2 - 24, b.h / 2 - 24, Color::hex("#F7CBA4", {}),
                                   Color::hex("#C98E68", {}), 4);
            canvas.ellipse(b.cx - 40, b.cy, 12, 16, ink);
            canvas.ellipse(b.cx + 40, b.cy, 12, 16, ink);
            canvas.capsule(b.cx - 40, b.cy - 60, b.cx, b.cy - 75, 5, Color::hex("#C0392B", {}));
            canvas.capsule(b.cx, b.cy - 75, b.cx + 40, b.cy - 60, 5, Color::hex("#C0392B", {}));
        }
        else if (r.name == "arm")
            canvas.capsuleOutlined(b.cx, b.bottom + 30, b.cx, b.bottom + b.h - 30, 26,
                                   Color::hex("#F7CBA4", {}), Color::hex("#C98E68", {}), 4);
    }
    return canvas;
}

// Positions are written from the page's top-left, just as packRegions left them. Regions are
// packed neither turned nor trimmed, so rotate is false, the original size equals the packed one
// and the offset is zero.
std::string atlasText(const Asset& page, const std::vector<Region>& regions)
{
    std::ostringstream atlas;
    atlas << "\n"
          << page.name << "\nsize: " << page.width << "," << page.height
          << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& r : regions)
        atlas << r.name << "\n  rotate: false\n  xy: " << r.x << ", " << r.y << "\n  size: " << r.width
              << ", " << r.height << "\n  orig: " << r.width << ", " << r.height
              << "\n  offset: 0, 0\n  index: -1\n";
    return atlas.str();
}

// A germ wobbles (Animation_1) or bobs (Animation_2); in the animations named by dead= it lies dead.
json germSkeleton(const std::string& stem, const std::string& deadIn)
{
    // Only when both animations are named is the dead body also the setup pose, the one shown
    // before an animation plays. The names are searched for as plain text, so the separator
    // between them does not matter.
    const bool alwaysDead =
        deadIn.find("Animation_1") != std::string::npos && deadIn.find("Animation_2") != std::string::npos;
    json doc;
    // Attachment hull: x -100..100, y -100..100 in the skeleton's own space.
    doc["skeleton"] = {{"hash", stem}, {"spine", "3.8.99"}, {"x", -100},
                       {"y", -100},    {"width", 200},      {"height", 200}};
    // Parents come before their children, as a reader resolves each parent by name. The antennae
    // hang from the body and follow its wobble. Their bones stand at y 60, and a picture 40 tall
    // centred 20 higher tops out at 100, the upper edge of the hull.
    doc["bones"] = json::array({{{"name", "root"}},
                                {{"name", "body"}, {"parent", "root"}},
                                {{"name", "antenna_l"}, {"parent", "body"}, {"x", -55}, {"y", 60}},
                                {{"name", "antenna_r"}, {"parent", "body"}, {"x", 55}, {"y", 60}}});
    // Slots are drawn in this order, so the body ends up on top.
    doc["slots"] = json::array(
        {{{"name", "antenna_l"}, {"bone", "antenna_l"}, {"attachment", "antenna"}},
         {{"name", "antenna_r"}, {"bone", "antenna_r"}, {"attachment", "antenna"}},
         {{"name", "body"}, {"bone", "body"}, {"attachment", alwaysDead ? "body_dead" : "body"}}});
    // Both bodies belong to one slot, with the same offset and size, so swapping them by name does
    // not make the germ jump. They span y -100 to 60.
    json bodies = attach("body", 0, -20, 200, 160);
    bodies.update(attach("body_dead", 0, -20, 200, 160));
    // The array form of skins (newer files); the title skeleton uses the object form.
    doc["skins"] = json::array({{{"name", "default"},
                                 {"attachments",
                                  {{"body", bodies},
                                   {"antenna_l", attach("antenna", 0, 20, 40, 40)},
                                   {"antenna_r", attach("antenna", 0, 20, 40, 40)}}}}});
    // First and last frames are equal, so the one-second loop has no jerk. The body widens as it
    // flattens, and the antennae bend in opposite directions.
    doc["animations"]["Animation_1"] = {
        {"bones",
         {{"body",
           {{"rotate", keys({{0, {{"angle", 0}}},
                             {0.25, {{"angle", 8}}},
                             {0.75, {{"angle", -8}}},
                             {1, {{"angle", 0}}}})},
            {"scale", keys({{0, {{"x", 1}, {"y", 1}}},
                            {0.5, {{"x", 1.08}, {"y", 0.94}}},
                            {1, {{"x", 1}, {"y", 1}}}})}}},
          {"antenna_l",
           {{"rotate", keys({{0, {{"angle", 0}}}, {0.5, {{"angle", 25}}}, {1, {{"angle", 0}}}})}}},
          {"antenna_r",
           {{"rotate", keys({{0, {{"angle", 0}}}, {0.5, {{"angle", -25}}}, {1, {{"angle", 0}}}})}}}}}};
    // A stepped frame holds its value until the next one, so the antennae snap over at 0.4 and
    // back at 0.8 while the body moves smoothly.
    doc["animations"]["Animation_2"] = {
        {"bones",
         {{"body",
           {{"translate",
             keys({{0, {{"x", 0}, {"y", 0}}}, {0.4, {{"x", 0}, {"y", 14}}}, {0.8, {{"x", 0}, {"y", 0}}}})},
            {"rotate", keys({{0, {{"angle", -5}}}, {0.4, {{"angle", 5}}}, {0.8, {{"angle", -5}}}})}}},
          {"antenna_l",
           {{"rotate", keys({{0, {{"angle", 0}, {"curve", "stepped"}}},
                             {0.4, {{"angle", 20}, {"curve", "stepped"}}},
                             {0.8, {{"angle", 0}}}})}}},
          {"antenna_r",
           {{"rotate", keys({{0, {{"angle", 0}, {"curve", "stepped"}}},
                             {0.4, {{"angle", -20}, {"curve", "stepped"}}},
                             {0.8, {{"angle", 0}}}})}}}}}};
    // Must follow the two assignments above, which set each animation as a whole and would wipe
    // this out. Both animations name their body at time 0, even the living one, so changing from a
    // dead animation to a living one puts the right picture back.
    for (const char* name : {"Animation_1", "Animation_2"})
        doc["animations"][name]["slots"]["body"]["attachment"] =
            keys({{0, {{"name", deadIn.find(name) != std::string::npos ? "body_dead" : "body"}}}});
    return doc;
}

// The title's patient waves (Animation_1) and breathes (Animation_2).
json titleSkeleton(const std::string& stem)
{
    json doc;
    // Attachment hull: x -180..180, y 0..530, standing on the skeleton's origin.
    doc["skeleton"] = {{"hash", stem}, {"spine", "3.7.94"}, {"x", -180},
                       {"y", 0},       {"width", 360},      {"height", 530}};
    // The torso bone at y 130 carries a picture 260 tall, from 0 to 260. The head bone is at 130 +
    // 240 = 370, its picture is centred 20 higher and is 280 tall, so it spans 250 to 530 and
    // overlaps the torso by 10. Arms 60 wide at x -150 and 150 give the hull's 180 on each side.
    doc["bones"] = json::array({{{"name", "root"}},
                                {{"name", "torso"}, {"parent", "root"}, {"y", 130}},
                                {{"name", "head"}, {"parent", "torso"}, {"y", 240}},
                                {{"name", "arm_l"}, {"parent", "torso"}, {"x", -150}, {"y", 110}},
                                {{"name", "arm_r"}, {"parent", "torso"}, {"x", 150}, {"y", 110}}});
    // Arms come first and so lie behind the torso, and the head covers both. The two arm slots
    // share one region.
    doc["slots"] = json::array({{{"name", "arm_l"}, {"bone", "arm_l"}, {"attachment", "arm"}},
                                {{"name", "arm_r"}, {"bone", "arm_r"}, {"attachment", "arm"}},
                                {{"name", "torso"}, {"bone", "torso"}, {"attachment", "torso"}},
                                {{"name", "head"}, {"bone", "head"}, {"attachment", "head"}}});
    // The arm's picture hangs 70 below its bone, which puts the pivot 30 from the picture's top.
    // That is the centre of the upper round end drawn in drawPage, so the arm turns at the
    // shoulder.
    doc["skins"] = {{"default",
                     {{"torso", attach("torso", 0, 0, 300, 260)},
                      {"head", attach("head", 0, 20, 260, 280)},
                      {"arm_l", attach("arm", 0, -70, 60, 200)},
                      {"arm_r", attach("arm", 0, -70, 60, 200)}}}};
    // The arms swing up to 150 degrees, dip to 120 and rise again before they drop. Opposite signs
    // make both go outwards, since positive angles turn counter-clockwise.
    doc["animations"]["Animation_1"] = {
        {"bones",
         {{"arm_l",
           {{"rotate", keys({{0, {{"angle", 0}}},
                             {0.5, {{"angle", -150}}},
                             {0.8, {{"angle", -120}}},
                             {1.1, {{"angle", -150}}},
                             {1.6, {{"angle", 0}}}})}}},
          {"arm_r",
           {{"rotate", keys({{0, {{"angle", 0}}},
                             {0.5, {{"angle", 150}}},
                             {0.8, {{"angle", 120}}},
                             {1.1, {{"angle", 150}}},
                             {1.6, {{"angle", 0}}}})}}},
          {"head",
           {{"rotate", keys({{0, {{"angle", 0}}}, {0.8, {{"angle", 8}}}, {1.6, {{"angle", 0}}}})}}}}}};
    // The head is the torso's child, so a stretch of 3% already lifts it by 240 * 0.03 = 7.2, and
    // its own 6 comes on top. The left arm has no timeline here and rests in its setup pose.
    doc["animations"]["Animation_2"] = {
        {"bones",
         {{"torso",
           {{"scale",
             keys({{0, {{"x", 1}, {"y", 1}}}, {1, {{"x", 1}, {"y", 1.03}}}, {2, {{"x", 1}, {"y", 1}}}})}}},
          {"head",
           {{"rotate", keys({{0, {{"angle", -4}}}, {1, {{"angle", 4}}}, {2, {{"angle", -4}}}})},
            {"translate",
             keys({{0, {{"x", 0}, {"y", 0}}}, {1, {{"x", 0}, {"y", 6}}}, {2, {{"x", 0}, {"y", 0}}}})}}},
          {"arm_r",
           {{"rotate", keys({{0, {{"angle", 10}}}, {1, {{"angle", 30}}}, {2, {{"angle", 10}}}})}}}}}};
    return doc;
}

} // namespace

// Writes the page, then the atlas, then the skeleton, and stops at the first failure, so files
// written before it stay on disk. A style other than germ gives the title's patient.
bool writeSkeleton(const Asset& skeleton, const Manifest& manifest, const std::string& outDir,
                   TextPainter& text, bool labels, std::string* error)
{
    const Asset* page = manifest.find(skeleton.attributes.text("page"));
    const std::string atlasName = skeleton.attributes.text("atlas");
    // The null test on page must come before isPicture(). The atlas only has to be listed; its
    // entry is not used further.
    if (!manifest.find(atlasName) || !page || !page->isPicture())
    {
        if (error) *error = skeleton.name + ": its atlas and page must be listed, the page with a size";
        return false;
    }
    const bool germ = skeleton.attributes.text("style") == "germ";
    // These sizes are repeated in the attach calls of germSkeleton and titleSkeleton; change both
    // places together.
    std::vector<Region> regions;
    if (germ)
        regions = {{"body", 200, 160}, {"body_dead", 200, 160}, {"antenna", 40, 40}};
    else
        regions = {{"torso", 300, 260}, {"head", 260, 280}, {"arm", 60, 200}};
    // Sets the positions that drawPage and atlasText read, and fails before a file is written.
    if (!packRegions(regions, *page, error)) return false;
    if (!writePng(outDir + "/" + page->name, drawPage(skeleton, *page, regions, text, labels), error))
        return false;
    // The atlas goes with its page (a reader looks for the page beside the atlas it found).
    if (!writeText(outDir + "/" + atlasName, atlasText(*page, regions), error)) return false;
    if (labels) return true; // the labelled variant replaces the page and its atlas only
    const std::string stem = skeleton.name.substr(0, skeleton.name.rfind('.'));
    const json doc = germ ? germSkeleton(stem, skeleton.attributes.text("dead")) : titleSkeleton(stem);
    return writeText(outDir + "/" + skeleton.name, doc.dump(1) + "\n", error);
}

} // namespace assetpack
