#pragma once
// What the recordings do to pictures of the screen.
#include "engine/media/Image.h"

namespace record
{

// The picture as the window shows it: over black, opaque.
engine::ImageRGBA overBlack(engine::ImageRGBA image);

// `image` scaled to fit a box of w × h, keeping its shape (at least one pixel each way).
engine::ImageRGBA fitInto(const engine::ImageRGBA& image, int w, int h);

} // namespace record
