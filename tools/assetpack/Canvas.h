#pragma once
// A small anti-aliased rasteriser: filled shapes described by signed distance, composited "over" onto
// a premultiplied RGBA canvas. Coordinates are pixels with the origin at the bottom-left, y up, the
// way the game places children inside a picture.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetpack
{

struct Color
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    static Color hex(const std::string& text, Color fallback);
    Color darker(float f) const { return {r * f, g * f, b * f, a}; }
    Color lighter(float f) const { return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a}; }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

class Canvas
{
public:
    Canvas(int width, int height);

    int width() const { return w; }
    int height() const { return h; }

    // Fills where distance(x, y) < 0, with one pixel of soft edge; only pixels in the box are visited.
    void fill(double x0, double y0, double x1, double y1,
              const std::function<double(double, double)>& distance, Color color);
    // Clears where distance(x, y) < 0 (soft edged): cuts holes into what is drawn.
    void erase(double x0, double y0, double x1, double y1,
               const std::function<double(double, double)>& distance);
    // Covers a pixel (x, y up) with colour at the given coverage 0-1.
    void blend(int x, int y, Color color, float coverage);

    void fillRect(double x0, double y0, double x1, double y1, Color color);
    void roundRect(double x0, double y0, double x1, double y1, double radius, Color color);
    void ellipse(double cx, double cy, double rx, double ry, Color color);
    void capsule(double ax, double ay, double bx, double by, double radius, Color color);
    void triangle(double ax, double ay, double bx, double by, double cx, double cy, Color color);
    // A closed polygon through the points (x0, y0, x1, y1, ...), any winding, even-odd filled.
    void polygon(const std::vector<double>& xy, Color color);

    // The same shapes with an outline of the given width in the outline colour.
    void roundRectOutlined(double x0, double y0, double x1, double y1, double radius, Color fill,
                           Color outline, double width);
    void ellipseOutlined(double cx, double cy, double rx, double ry, Color fill, Color outline, double width);
    void capsuleOutlined(double ax, double ay, double bx, double by, double radius, Color fill, Color outline,
                         double width);
    void ring(double cx, double cy, double radius, double thickness, Color color);

    // Top-to-bottom gradient over the whole canvas.
    void verticalGradient(Color top, Color bottom);
    void boxBlur(int radius);
    void mirrorHorizontally();
    // Straight (not premultiplied) RGBA, rows top to bottom.
    std::vector<std::uint8_t> toRGBA() const;

private:
    int w;
    int h;
    std::vector<float> px; // premultiplied RGBA, row 0 at the top
};

// Distance helpers in the same coordinates (negative inside).
double ellipseDistance(double x, double y, double cx, double cy, double rx, double ry);
double roundRectDistance(double x, double y, double x0, double y0, double x1, double y1, double radius);
double segmentDistance(double x, double y, double ax, double ay, double bx, double by);

} // namespace assetpack
