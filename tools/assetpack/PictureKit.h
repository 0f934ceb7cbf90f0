#pragma once
// What every drawing of the pack shares: the picture being drawn, where it sits in its scene, its
// colours, where its label goes (in the labelled variant), and small drawing helpers. The shapes
// live in one file per concern (menus and signs, the patient, the tools, each surgery's props); each
// file adds its shapes to the table that `shape=` names pick from.
#include "Canvas.h"
#include "Manifest.h"
#include "Text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace assetpack
{

inline const Color kInk = Color::hex("#1B2A41", {});
inline const Color kWhite{1, 1, 1, 1};
inline const Color kSkin = Color::hex("#F7CBA4", {});
inline const Color kSkinLine = Color::hex("#C98E68", {});
inline const Color kRed = Color::hex("#E74C3C", {});
// The colour of every tool's working end: the one hot pink in the pack, so a child learns where a
// tool works.
inline const Color kWorkingEnd = Color::hex("#FF2E63", {});
inline const Color kGlow = Color::hex("#FFE14D", {});

// Where a design point of the scene falls inside the picture, from where the picture is placed.
struct Placement
{
    double atX = 0, atY = 0, anchorX = 0.5, anchorY = 0.5, scale = 1;
    double w = 0, h = 0;
    bool known = false;

    Point local(double x, double y) const
    {
        return {(x - atX) / scale + anchorX * w, (y - atY) / scale + anchorY * h};
    }
    Point anchor() const { return {anchorX * w, anchorY * h}; }
};

Placement placementOf(const Asset& a);

// One picture being drawn. Shapes draw on `c` (pixels, origin bottom-left, y up) and may move the
// label's box where their drawing leaves room.
struct Ctx
{
    const Asset& a;
    Canvas& c;
    TextPainter& text;
    Placement place;
    double w, h;
    Color fill, line;
    double labelX, labelY, labelW, labelH;
    int labelMax = 28;
    bool label = true; // false: too small or too busy for a name
};

using Drawer = std::function<void(Ctx&)>;
using ShapeTable = std::map<std::string, Drawer>;

// Each concern adds its shapes (keyed by their `shape=` name).
void addCommonShapes(ShapeTable& shapes);  // backgrounds, panels, cards, dirt, markers
void addScreenShapes(ShapeTable& shapes);  // buttons and pictograms, hospitals, ambulance, card, hand
void addPatientShapes(ShapeTable& shapes); // face, hair, eyes, brows, lips, body, ears, portraits
void addToolShapes(ShapeTable& shapes);    // every dragged tool and the cards that show them
void addEarShapes(ShapeTable& shapes);
void addEyeShapes(ShapeTable& shapes);
void addMouthShapes(ShapeTable& shapes);
void addNoseShapes(ShapeTable& shapes);

// The drawing of a kind without a shape= of its own.
void drawByKind(Ctx& k);
// What any picture may carry on top of its shape, at design points: boards= (boxes for names and
// numbers), shelves=, slots= (where marks land), organs= (pictograms) and words= (text).
void drawDecorations(Ctx& k);

Color hue(int index); // ten friendly colours, 1-based, wrapping
std::uint32_t nameHash(const std::string& text);
// A polyline of capsules through y = f(x) from x0 to x1.
void curve(Canvas& c, double x0, double x1, const std::function<double(double)>& f, double radius,
           Color color);
// Straight line segments of capsules through the points.
void polyline(Canvas& c, const std::vector<Point>& points, double radius, Color color);

// The organ pictograms of the hospital signs and the report card, centred on (cx, cy), size s.
enum class Organ
{
    Ear,
    Mouth,
    Eye,
    Nose
};
void drawOrgan(Canvas& c, Organ organ, double cx, double cy, double s);
bool organNamed(const std::string& name, Organ& out);

} // namespace assetpack
