#pragma once
// Loads a whole asset text file for the readers, with one way of reporting why it cannot be read.
#include <cstddef>
#include <optional>
#include <string>

namespace engine
{

// The file's bytes, or nothing after a warnOnce "<path>: <reason>" (not found, cannot open, read
// error, larger than maxBytes).
std::optional<std::string> readAssetFile(const std::string& path, std::size_t maxBytes);

} // namespace engine
