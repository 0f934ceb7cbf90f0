/*
 * Turns canvases into PNG files or PNG bytes, and writes, copies, compresses and encodes the
 * pack's other output. Both PNG functions take their pixels from the canvas and their header from
 * imageFor, so the two must agree on size and layout. Functions that can report failure return
 * false and fill the error text only if the caller passed a place for it. gzip and base64 work
 * purely in memory, and the bytes of the first can go straight into the second.
 */
#include "Files.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetpack
{
namespace
{

// libpng requires the structure to be zeroed and its version set before use. The format means four
// bytes per pixel, which the buffer passed along with it must match.
png_image imageFor(const Canvas& canvas)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width());
    image.height = static_cast<png_uint_32>(canvas.height());
    image.format = PNG_FORMAT_RGBA;
    return image;
}

} // namespace

bool writePng(const std::string& path, const Canvas& canvas, std::string* error)
{
    const auto pixels = canvas.toRGBA();
    png_image image = imageFor(canvas);
    // Written beside the target and renamed, so a reader never sees half a picture.
    const std::string temporary = path + ".part";
    // The row stride of 0 tells libpng that the rows are packed without gaps.
    if (!png_image_write_to_file(&image, temporary.c_str(), 0, pixels.data(), 0, nullptr))
    {
        if (error) *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // The suffix keeps both names in one directory, and on POSIX systems the rename replaces an
    // existing target in one step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        if (error) *error = path + ": cannot rename the written file";
        return false;
    }
    return true;
}

bool encodePng(const Canvas& canvas, std::vector<std::uint8_t>& out, std::string* error)
{
    const auto pixels = canvas.toRGBA();
    png_image image = imageFor(canvas);
    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size needed; the second call then fills a buffer
    // of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
    {
        if (error) *error = image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
    {
        if (error) *error = image.message;
        return false;
    }
    out.resize(size);
    return true;
}

std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& data)
{
    z_stream stream{};
    // 15 + 16: a gzip wrapper rather than a bare zlib stream, as particle files carry.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings chosen above, so it is asked for after the initialisation.
    // Output space of at least that size lets one deflate call with Z_FINISH do the whole job
    // without a loop.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Three bytes form a 24-bit number that is cut into four 6-bit digits; missing bytes count as zero
// and their digits become "=". The single byte 0x4D gives 19 and 16, hence "TQ==".
std::string base64(const std::vector<std::uint8_t>& data)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3)
    {
        const unsigned v = (data[i] << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0) |
                           (i + 2 < data.size() ? data[i + 2] : 0);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[v & 63] : '=';
    }
    return out;
}

bool writeText(const std::string& path, const std::string& text, std::string* error)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // This also catches a file that could not be opened, since writing to a failed stream leaves
    // it failed.
    if (!out)
    {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool copyFile(const std::string& from, const std::string& to, const std::string& header, std::string* error)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
    {
        if (error) *error = "cannot read " + from;
        return false;
    }
    // The source is read completely before the target is opened. An empty source yields a file
    // with just the header.
    std::ostringstream body;
    body << in.rdbuf();
    return writeText(to, header + body.str(), error);
}

} // namespace assetpack
