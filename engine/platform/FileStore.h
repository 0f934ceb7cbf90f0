#pragma once
// The store kept in one file in the writable folder.
#include "engine/platform/Store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

// Reads its file once when made and rewrites it whole on flush, atomically: the new contents go to a
// temporary file in the same folder, which is synced and renamed over the old one before the folder
// is synced, so a crash or power cut leaves the old file or the new one, never a mix.
//
// The file is JSON: {"format": "mediplume-store", "version": 1, "entries": [...]}, each entry
// {"key": K, "int": N} or {"key": K, "string": S}. Keys and strings that are not valid UTF-8 are
// written as "key_hex" / "string_hex" instead, so any bytes round-trip.
//
// A missing file is an empty store. An unreadable or broken one is reported once (with its name and
// what is wrong) and treated as empty; the next flush renames it to "<name>.broken" and writes a
// good one in its place.
class FileStore : public MemoryStore
{
public:
    static constexpr const char* defaultFileName = "store.json";

    // The folder is made at the first flush if it does not exist.
    explicit FileStore(std::filesystem::path folder, std::string fileName = defaultFileName);

    const std::filesystem::path& path() const { return path_; }

    // The entries held in a store file's bytes, or nullopt with `reason` saying what is wrong.
    static std::optional<StoreEntries> parse(std::string_view bytes, std::string& reason);
    // The file contents for these entries; parse() reads them back exactly.
    static std::string serialize(const StoreEntries& entries);

protected:
    // Writes the entries (flush() calls it when any changed since they were read or last written, or
    // the file on disk was broken).
    bool persist() override;

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    bool brokenOnDisk_ = false; // the file read at start was broken: set it aside at the next write
    bool failing_ = false;      // the last write failed (and said so)
};

} // namespace engine
