// Atlas text from arbitrary bytes: the reader must never crash, hang or read out of bounds.
#include "engine/media/Atlas.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    const auto atlas = engine::readAtlasFromMemory(reinterpret_cast<const char*>(data), size, "fuzz.atlas");
    if (atlas)
        for (const auto& region : atlas->regions)
            if (region.page < 0 || static_cast<std::size_t>(region.page) >= atlas->pages.size())
                __builtin_trap(); // every region must belong to a page that exists
    engine::clearWarnings();
    return 0;
}
