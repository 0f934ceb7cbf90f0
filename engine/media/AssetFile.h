#pragma once
// Loads a whole asset text file for the readers, with one way of reporting why it cannot be read, and
// the one way every reader falls back from a broken copy of a file to the next folder's.
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

// The file's bytes, or nothing after a warnOnce "<path>: <reason>" (not found, cannot open, read
// error, larger than maxBytes).
std::optional<std::string> readAssetFile(const std::string& path, std::size_t maxBytes);

template <class T> struct FoundAsset
{
    T value;
    std::string path; // the copy it was read from
};

// The first copy of `name`, in search order, that `read(path, reason)` accepts. A broken copy in one
// folder falls back to the same name in the next (a real pack over the generated one): the copy
// refused is warned about once, naming the copy tried next. Nothing when there is no good copy
// (warned "<name>: file not found" when there is none at all). A reader that warns by itself leaves
// `reason` empty.
template <class T, class Read>
std::optional<FoundAsset<T>> readFirstGood(const std::string& name, Read&& read)
{
    const std::vector<std::string> paths = fileUtils().allPathsFor(name);
    if (paths.empty()) warnOnce(name + ": file not found");
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        std::string reason;
        if (std::optional<T> value = read(paths[i], reason))
            return FoundAsset<T>{std::move(*value), paths[i]};
        const bool next = i + 1 < paths.size();
        if (reason.empty() && !next) continue; // the reader has said why
        std::string text = name + ": " + (reason.empty() ? paths[i] + " cannot be used" : reason);
        if (!reason.empty() && paths.size() > 1) text += " (" + paths[i] + ")";
        if (next) text += "; falling back to " + paths[i + 1];
        warnOnce(text);
    }
    return std::nullopt;
}

} // namespace engine
