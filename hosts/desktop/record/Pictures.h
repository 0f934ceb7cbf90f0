#pragma once
// What the recordings do to pictures of the screen.
#include "engine/media/Image.h"

#include <cstdint>
#include <span>

namespace record
{

// The picture as the window shows it: over black, opaque.
engine::ImageRGBA overBlack(engine::ImageRGBA image);
// The same in place, on straight RGBA pixels.
void overBlack(std::span<std::uint8_t> pixels);

// `image` scaled to fit a box of w × h, keeping its shape (at least one pixel each way).
engine::ImageRGBA fitInto(const engine::ImageRGBA& image, int w, int h);

} // namespace record
