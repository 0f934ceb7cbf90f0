#pragma once
// Draws one picture of the pack: a friendly shape coloured by its kind, with its name written on it.
#include "Canvas.h"
#include "Manifest.h"
#include "Text.h"

namespace assetpack
{

// The colour of a kind, before a line's own colour= (which wins).
Color kindColor(const std::string& kind);

// Draws the asset at its manifest size. The asset must be a picture.
Canvas drawPicture(const Asset& asset, TextPainter& text);

// Writes the name of a file as its label, as large as fits the box (centre cx, cy, size w x h).
void drawLabel(Canvas& canvas, TextPainter& text, const std::string& label, const std::string& note,
               double cx, double cy, double w, double h, int maxSize);

} // namespace assetpack
