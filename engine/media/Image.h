#pragma once
// PNG images: size from the header alone (no GL, no full decode), decoding to RGBA and writing RGBA.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

struct ImageSize
{
    int width = 0;
    int height = 0;
};

// Straight (not premultiplied) 8-bit RGBA, rows top to bottom.
struct ImageRGBA
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4
};

// Reads only the PNG header (and, from a file, its last chunk: a file cut short is refused as
// "truncated"). On failure returns nothing and sets *error to the reason.
std::optional<ImageSize> readPngSize(const std::string& path, std::string* error = nullptr);
std::optional<ImageSize> readPngSize(const std::uint8_t* data, std::size_t size,
                                     std::string* error = nullptr);

// Decodes any PNG colour type to RGBA.
std::optional<ImageRGBA> decodePng(const std::string& path, std::string* error = nullptr);
std::optional<ImageRGBA> decodePng(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

// Writes RGBA with alpha; through a temporary file and rename, so a reader never sees half a file.
bool writePng(const std::string& path, const ImageRGBA& image, std::string* error = nullptr);

} // namespace engine
