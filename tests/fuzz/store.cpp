// Store files from outside (a disk, a user, a bad copy) go through the reader: it must never crash, a
// file it refuses must come with a reason, and whatever it accepts must write back and read the same.
#include "engine/platform/FileStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const auto entries = engine::FileStore::parse(bytes, reason);
    if (!entries)
    {
        if (reason.empty()) __builtin_trap();
        return 0;
    }
    std::string again;
    const auto back = engine::FileStore::parse(engine::FileStore::serialize(*entries), again);
    if (!back || *back != *entries) __builtin_trap();
    return 0;
}
