/*
 * Reads a whole file into a string in 64 KiB pieces and turns each failure into one warnOnce line
 * and an empty result.
 */
#include "engine/media/AssetFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine
{

std::optional<std::string> readAssetFile(const std::string& path, std::size_t maxBytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        warnOnce(path + (errno == ENOENT ? ": file not found"
                                         : std::string(": cannot open: ") + std::strerror(errno)));
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    // Reading stops once the limit is passed, so at most one buffer more than maxBytes is read; a
    // file of exactly maxBytes is accepted.
    while (bytes.size() <= maxBytes && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
    {
        warnOnce(path + ": read error");
        return std::nullopt;
    }
    if (bytes.size() > maxBytes)
    {
        warnOnce(path + ": too large (more than " + std::to_string(maxBytes) + " bytes)");
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine
