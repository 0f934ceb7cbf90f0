/*
 * Flattens pictures over black and scales them to fit a box; an image whose size and pixel count
 * disagree gives a blank result, not a failure.
 */
#include "hosts/desktop/record/Pictures.h"

extern "C"
{
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace record
{

void overBlack(std::span<std::uint8_t> pixels)
{
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        const unsigned a = pixels[i + 3];
        if (a == 255) continue;
        // Straight alpha weighs the colour, and adding 127 rounds the division to nearest: 201 at
        // alpha 128 is 25855 / 255 = 101.
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
        pixels[i + 3] = 255;
    }
}

engine::ImageRGBA overBlack(engine::ImageRGBA image)
{
    overBlack(std::span<std::uint8_t>(image.pixels));
    return image;
}

engine::ImageRGBA fitInto(const engine::ImageRGBA& image, int w, int h)
{
    // The tighter side sets the scale: 1920 x 1080 into 640 x 480 takes min(0.333, 0.444), hence
    // 640 x 360. The max with 1 avoids dividing by zero.
    const double k = std::min(double(w) / std::max(image.width, 1), double(h) / std::max(image.height, 1));
    engine::ImageRGBA out;
    out.width = std::max(1, static_cast<int>(std::lround(image.width * k)));
    out.height = std::max(1, static_cast<int>(std::lround(image.height * k)));
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
    // swscale would read past a buffer shorter than the stated size, so a mismatch returns the
    // zeroed picture instead.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        return out;
    SwsContext* scale = sws_getContext(image.width, image.height, AV_PIX_FMT_RGBA, out.width, out.height,
                                       AV_PIX_FMT_RGBA, SWS_AREA | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!scale) return out;
    const std::uint8_t* from[1] = {image.pixels.data()};
    const int fromStride[1] = {image.width * 4};
    std::uint8_t* to[1] = {out.pixels.data()};
    const int toStride[1] = {out.width * 4};
    sws_scale(scale, from, fromStride, 0, image.height, to, toStride);
    sws_freeContext(scale);
    return out;
}

} // namespace record
