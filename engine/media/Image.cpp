/*
 * Decodes PNG data to 8-bit RGBA, reads just its size, and writes RGBA pictures back, using
 * libpng. Each read passes through parseHeader first, so the size limits hold before libpng starts
 * or pixel memory is allocated. libpng reports errors by longjmp, so the steps that can jump sit
 * in small functions with their own setjmp, while decode and writePng own the vectors and strings.
 * Failures give an empty optional or false, with a reason in *error if the caller passed one.
 * Writing goes to a temporary file that takes the real name only when complete.
 */
#include "engine/media/Image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace engine
{
namespace
{
// Largest picture we accept: the largest texture phones commonly hold, small enough that a forged header
// cannot make us allocate gigabytes.
constexpr std::uint32_t kMaxSide = 8192;
// Equal to kMaxSide squared, so 8192x8192 just passes; at four bytes a pixel that is 256 MiB
// decoded.
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
// Whole PNG files above this are refused before reading them.
constexpr long kMaxFileBytes = 512l * 1024 * 1024;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// 33 bytes in all, which is also as much as readPngSize reads from the start of a file.
constexpr std::size_t kHeaderBytes = 8 + 8 + 13 + 4; // signature, IHDR length and type, IHDR data, CRC

void setError(std::string* error, std::string text)
{
    if (error) *error = std::move(text);
}

// PNG stores numbers with the highest byte first: 00 00 01 00 is 256. The caller makes sure that
// four bytes are there.
std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The depths PNG allows for each colour type. Depths below 8 exist only for grey and palette
// pictures, which have one value per pixel.
bool validDepth(int colourType, int depth)
{
    switch (colourType)
    {
    case 0: // grey
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: // RGB
    case 4: // grey + alpha
    case 6: // RGBA
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// Checks the signature and the IHDR chunk, which a PNG file must begin with.
std::optional<ImageSize> parseHeader(const std::uint8_t* data, std::size_t size, std::string* error)
{
    // The size is tested first, so memcmp never reads past a short buffer.
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
    {
        // Eight bytes that start like the signature are a PNG cut short, not something else.
        if (size < 8 && size > 0 && std::memcmp(data, kSignature, size) == 0)
            setError(error, "truncated");
        else
            setError(error, "not a PNG file");
        return std::nullopt;
    }
    if (size < kHeaderBytes)
    {
        setError(error, "truncated");
        return std::nullopt;
    }
    // Offsets from here: length 0, type 4, width 8, height 12, depth 16, colour type 17,
    // compression 18, filter 19, interlace 20, checksum 21.
    const std::uint8_t* chunk = data + 8;
    if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0)
    {
        setError(error, "corrupt header: the file does not begin with an IHDR chunk");
        return std::nullopt;
    }
    // A chunk's checksum covers its type and data but not its length, hence 4 + 13 bytes from the
    // type on.
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk + 4, 4 + 13);
    if (crc != bigEndian32(chunk + 8 + 13))
    {
        setError(error, "corrupt header: bad checksum");
        return std::nullopt;
    }
    const std::uint32_t width = bigEndian32(chunk + 8);
    const std::uint32_t height = bigEndian32(chunk + 12);
    const int depth = chunk[16];
    const int colourType = chunk[17];
    // PNG limits each side to 2^31 - 1. A size beyond that is a corrupt header, while a valid one
    // that is merely over our limits is reported below as too large.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
    {
        setError(error,
                 "corrupt header: invalid size " + std::to_string(width) + "x" + std::to_string(height));
        return std::nullopt;
    }
    // PNG defines only method 0 for compression and filtering, and 0 or 1 for interlacing.
    if (!validDepth(colourType, depth) || chunk[18] != 0 || chunk[19] != 0 || chunk[20] > 1)
    {
        setError(error, "corrupt header: invalid colour type, depth or method");
        return std::nullopt;
    }
    // The product is taken in 64 bits so that it cannot wrap around.
    if (width > kMaxSide || height > kMaxSide || std::uint64_t{width} * height > kMaxPixels)
    {
        setError(error, "image too large (" + std::to_string(width) + "x" + std::to_string(height) + ")");
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// Reads at most maxBytes of a file; an empty optional when it cannot be opened.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes,
                                                  std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        setError(error,
                 errno == ENOENT ? "file not found" : std::string("cannot open: ") + std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    while (bytes.size() < maxBytes)
    {
        // Never asks for more than is left, so a longer file gives just its first maxBytes;
        // readPngSize gets the header alone this way.
        const std::size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
        const std::size_t got = std::fread(buffer, 1, want, f);
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A short read means the end of the file or an error; ferror below tells which.
        if (got < want) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
    {
        setError(error, "read error");
        return std::nullopt;
    }
    return bytes;
}

// A whole PNG file ends with its IEND chunk (some tools add bytes after it); one cut short does not.
// Checked from the last bytes alone, so a picture is known to be broken before anything draws it.
bool endsWithImageEnd(const std::string& path)
{
    // The chunk's type and checksum. IEND carries no data, so these eight bytes are the same in
    // every PNG.
    constexpr std::uint8_t kEnd[8] = {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The window allows up to 1016 bytes after the end chunk.
    std::uint8_t tail[1024] = {};
    std::size_t got = 0;
    if (std::fseek(f, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(f);
        const long from = std::max(0l, size - static_cast<long>(sizeof tail));
        if (size > 0 && std::fseek(f, from, SEEK_SET) == 0) got = std::fread(tail, 1, sizeof tail, f);
    }
    std::fclose(f);
    // Tries each start from the last possible one back to 0: with 10 bytes read, 2, 1, 0. Fewer
    // than 8 bytes give no start at all.
    for (std::size_t i = got >= 8 ? got - 8 + 1 : 0; i-- > 0;)
        if (std::memcmp(tail + i, kEnd, 8) == 0) return true;
    return false;
}

// What the libpng call-backs share. Plain data only: libpng leaves through longjmp.
struct ReadState
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    // Empty until libpng reports an error; decode relies on that to tell an error from an
    // unexpected row layout.
    char message[160] = {};
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap, as pos + count might. png_error does
    // not return, so nothing is copied after it.
    if (count > s->size - s->pos) png_error(png, "truncated");
    std::memcpy(out, s->data + s->pos, count);
    s->pos += count;
}

// libpng requires that an error handler not return. The message is copied first, cut to fit, and
// the jump lands in readHeaderRgba or readRows, whichever is running.
void onError(png_structp png, png_const_charp message)
{
    auto* s = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

// Ignores warnings; without a handler libpng would print them to stderr.
void onWarning(png_structp, png_const_charp) {}

// Sets up the conversions to 8-bit RGBA. No objects with destructors live here: an error jumps out.
bool readHeaderRgba(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    // These are the file's own type and depth, before conversion, and they decide which
    // conversions are asked for. A 4-bit grey picture is widened to 8 bits, turned into RGB and
    // given alpha 255.
    png_get_IHDR(png, info, width, height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER); // only acts on pictures that have no alpha yet
    png_set_interlace_handling(png);
    // Makes png_get_rowbytes count the conversions asked for above.
    png_read_update_info(png, info);
    // decode lays out its rows at four bytes a pixel, so a width of 100 must give 400 bytes;
    // longer rows would run past the buffer.
    return png_get_rowbytes(png, info) == std::size_t{*width} * 4;
}

bool readRows(png_structp png, png_bytepp rows)
{
    // A new jump target is needed: the one set in readHeaderRgba belongs to a call that has
    // returned.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

std::optional<ImageRGBA> decode(const std::uint8_t* data, std::size_t size, std::string* error)
{
    const auto header = parseHeader(data, size, error);
    if (!header) return std::nullopt;

    ReadState state;
    state.data = data;
    state.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        // png itself may be null here, which libpng accepts.
        png_destroy_read_struct(&png, nullptr, nullptr);
        setError(error, "out of memory");
        return std::nullopt;
    }
    png_set_read_fn(png, &state, readBytes);

    std::optional<ImageRGBA> result;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (readHeaderRgba(png, info, &width, &height))
    {
        ImageRGBA image;
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        image.pixels.resize(std::size_t{width} * height * 4);
        // libpng writes straight into the pixels through these pointers, top row first and without
        // padding. The vector lives here, not in readRows, so a jump out of there cannot skip its
        // destructor.
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = image.pixels.data() + std::size_t{y} * width * 4;
        if (readRows(png, rows.data())) result = std::move(image);
    }
    else if (state.message[0] == 0)
        std::snprintf(state.message, sizeof state.message, "unsupported pixel layout");
    png_destroy_read_struct(&png, &info, nullptr);

    if (!result)
    {
        // Must match the text readBytes passes to png_error, so that a cut file is not reported as
        // a corrupt one.
        const bool cut = std::strcmp(state.message, "truncated") == 0;
        setError(error, cut ? "truncated" : std::string("corrupt image data: ") + state.message);
    }
    return result;
}

void onWriteError(png_structp png, png_const_charp message)
{
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message ? message : "unknown error";
    png_longjmp(png, 1);
}

struct WriteState
{
    std::FILE* file = nullptr;
    bool failed = false;
};

// A short write, as on a full disk, ends the encoding by jumping back to writeRows.
void writeBytes(png_structp png, png_bytep data, png_size_t count)
{
    auto* s = static_cast<WriteState*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, count, s->file) != count)
    {
        s->failed = true;
        png_error(png, "write failed");
    }
}

// Hands the buffered bytes to the system only; writePng calls fsync to get them onto the disk.
void flushBytes(png_structp png)
{
    auto* s = static_cast<WriteState*>(png_get_io_ptr(png));
    std::fflush(s->file);
}

bool writeRows(png_structp png, png_infop info, const ImageRGBA& image, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}
} // namespace

std::optional<ImageSize> readPngSize(const std::uint8_t* data, std::size_t size, std::string* error)
{
    // Null data counts as empty, which parseHeader reports as not a PNG file.
    if (!data) size = 0;
    return parseHeader(data, size, error);
}

// Looks only at the header and the last bytes, so it is cheap, but damage in between shows up only
// in decodePng.
std::optional<ImageSize> readPngSize(const std::string& path, std::string* error)
{
    const auto bytes = readFile(path, kHeaderBytes, error);
    if (!bytes) return std::nullopt;
    if (bytes->empty())
    {
        setError(error, "empty file");
        return std::nullopt;
    }
    auto size = parseHeader(bytes->data(), bytes->size(), error);
    if (size && !endsWithImageEnd(path))
    {
        setError(error, "truncated");
        return std::nullopt;
    }
    return size;
}

std::optional<ImageRGBA> decodePng(const std::uint8_t* data, std::size_t size, std::string* error)
{
    if (!data) size = 0;
    return decode(data, size, error);
}

std::optional<ImageRGBA> decodePng(const std::string& path, std::string* error)
{
    const auto bytes = readFile(path, kMaxFileBytes, error);
    if (!bytes) return std::nullopt;
    if (bytes->empty())
    {
        setError(error, "empty file");
        return std::nullopt;
    }
    return decode(bytes->data(), bytes->size(), error);
}

bool writePng(const std::string& path, const ImageRGBA& image, std::string* error)
{
    if (image.width <= 0 || image.height <= 0)
    {
        setError(error, "empty image");
        return false;
    }
    // The same side limit as for reading, so a written picture can be read back.
    if (static_cast<std::uint32_t>(image.width) > kMaxSide ||
        static_cast<std::uint32_t>(image.height) > kMaxSide)
    {
        setError(error, "image too large");
        return false;
    }
    // The row pointers are computed from the size alone, so a short buffer would be read past its
    // end. A 2x3 picture needs 24 bytes.
    if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
    {
        setError(error, "pixel buffer does not match the image size");
        return false;
    }

    // Beside the target, so the rename stays within one file system and replaces an old picture in
    // one step.
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
    {
        setError(error, "cannot create " + temp + ": " + std::strerror(errno));
        return false;
    }

    std::string message;
    WriteState state{file, false};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, onWriteError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok)
    {
        png_set_write_fn(png, &state, writeBytes, flushBytes);
        std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
        for (std::size_t y = 0; y < rows.size(); ++y)
            // libpng's row type is not const, but writing only reads it.
            rows[y] = const_cast<png_bytep>(image.pixels.data() + y * std::size_t(image.width) * 4);
        ok = writeRows(png, info, image, rows.data());
    }
    else
        message = "out of memory";
    png_destroy_write_struct(&png, &info);

    // The picture must be on the disk before the rename makes it visible under its name.
    ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose comes first in the expression so that the file is closed even after a failure. It can
    // fail too, and then the picture does not count as written.
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
    {
        message = std::string("cannot rename to ") + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok)
    {
        // The half-made file goes away and whatever was under path before stays as it was. The
        // message is still empty when flushing, syncing or closing failed, hence the general text.
        std::remove(temp.c_str());
        setError(error, message.empty() ? "write failed" : message);
    }
    return ok;
}

} // namespace engine
