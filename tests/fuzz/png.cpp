// PNG bytes from anywhere: the header reader and the decoder must never crash, hang, read out of
// bounds or allocate beyond the largest picture we accept, and must agree on the size.
#include "engine/core/Log.h"
#include "engine/media/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    const auto header = engine::readPngSize(data, size);
    const auto image = engine::decodePng(data, size);
    if (image)
    {
        if (!header || header->width != image->width || header->height != image->height)
            __builtin_trap(); // a decoded picture has the size its header says
        if (image->width > 8192 || image->height > 8192 ||
            image->pixels.size() != std::size_t(image->width) * std::size_t(image->height) * 4)
            __builtin_trap();
    }
    return 0;
}
