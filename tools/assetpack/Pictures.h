#pragma once
// Draws one picture of the pack from its manifest line: a shape that says what it is without words.
// The labelled variant, for developers, also writes the file's name on it.
#include "Canvas.h"
#include "Manifest.h"
#include "Text.h"

namespace assetpack
{

// The colour of a kind, before a line's own colour= (which wins).
Color kindColor(const std::string& kind);

struct Drawn
{
    Canvas canvas;
    bool labelled = false; // a name was written on it
};

// Draws the asset at its manifest size, with its name on it when `labels` is set and it has room.
// The asset must be a picture.
Drawn drawPicture(const Asset& asset, TextPainter& text, bool labels);

// Writes the name of a file as its label, as large as fits the box (centre cx, cy, size w x h).
// False when it does not fit.
bool drawLabel(Canvas& canvas, TextPainter& text, const std::string& label, const std::string& note,
               double cx, double cy, double w, double h, int maxSize);

} // namespace assetpack
