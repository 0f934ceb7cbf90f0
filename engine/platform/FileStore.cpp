/*
 * Keeps integer and string entries in one JSON file. The constructor reads and parses the file
 * once; after that the entries live in memory, and persist() writes them all out again through a
 * temporary file. parse() and serialize() are the two directions of the format, with small helpers
 * for hex text and system calls. A failure travels as an empty optional or false together with a
 * reason text, which ends up in a log warning. brokenOnDisk_ carries a bad read from the
 * constructor to the next write.
 */
#include "engine/platform/FileStore.h"

#include <utility>

#include "engine/core/Utf8.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine
{
namespace
{
constexpr const char* formatName = "mediplume-store";
constexpr int formatVersion = 1;

// Must run before any other call that can change errno; persist() and readFile() therefore build
// this text before they close or unlink anything.
std::string errnoText(const char* step)
{
    return std::string(step) + ": " + std::strerror(errno);
}

std::string toHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes)
    {
        // Plain char may be signed, so a byte such as 0xE9 could be negative and index outside the
        // table. As unsigned it is 233, giving digits 14 and 9, "e9".
        const auto u = static_cast<unsigned char>(b);
        out += digits[u >> 4];
        out += digits[u & 15];
    }
    return out;
}

// Gives 0 to 15, or -1 for any other character. Upper case is accepted too, although toHex()
// writes only lower case.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> fromHex(std::string_view hex)
{
    // With an odd length refused here, hex[i + 1] below stays in range. Empty input passes and
    // gives an empty string, not a failure.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "4a" gives 4 * 16 + 10 = 74, the byte 'J'.
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

// Reads one text that is stored either plainly under `name` or as hex under `name`_hex.
std::optional<std::string> readText(const nlohmann::json& entry, const std::string& name, std::string& reason)
{
    const auto plain = entry.find(name);
    const auto hex = entry.find(name + "_hex");
    // The two sides are equal both when neither form is present and when both are, so one test
    // refuses either case.
    if ((plain == entry.end()) == (hex == entry.end()))
    {
        reason = "needs exactly one of \"" + name + "\" and \"" + name + "_hex\"";
        return std::nullopt;
    }
    const auto& value = plain != entry.end() ? *plain : *hex;
    if (!value.is_string())
    {
        reason = "\"" + (plain != entry.end() ? name : name + "_hex") + "\" is not a string";
        return std::nullopt;
    }
    if (plain != entry.end()) return value.get<std::string>();
    auto bytes = fromHex(value.get_ref<const std::string&>());
    if (!bytes) reason = "\"" + name + "_hex\" is not an even number of hex digits";
    return bytes;
}

std::optional<StoreValue> readValue(const nlohmann::json& entry, std::string& reason)
{
    const auto integer = entry.find("int");
    if (integer == entry.end())
    {
        auto text = readText(entry, "string", reason);
        if (!text) return std::nullopt;
        return StoreValue{std::move(*text)};
    }
    if (entry.contains("string") || entry.contains("string_hex"))
    {
        reason = "has both an integer and a string";
        return std::nullopt;
    }
    // The JSON library keeps parsed non-negative integers as unsigned and negative ones as signed,
    // hence two branches. The range is checked in 64 bits before narrowing, so 2147483648 is
    // refused instead of wrapping; a fraction such as 3.5 matches neither branch.
    if (integer->is_number_unsigned() && integer->get<std::uint64_t>() <= INT_MAX)
        return StoreValue{static_cast<int>(integer->get<std::uint64_t>())};
    // is_number_integer() is also true for unsigned values, so those are excluded explicitly: a
    // huge one read as int64_t could look negative.
    if (integer->is_number_integer() && !integer->is_number_unsigned() &&
        integer->get<std::int64_t>() >= INT_MIN && integer->get<std::int64_t>() <= INT_MAX)
        return StoreValue{static_cast<int>(integer->get<std::int64_t>())};
    reason = "\"int\" is not an integer in the range of int";
    return std::nullopt;
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty())
    {
        // write() may take only part of the data: if 4096 of 10000 bytes are accepted, the next
        // round starts at byte 4096 with 5904 left.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure as well, so the loop cannot spin without progress.
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// On failure errno still belongs to the last fsync(), so the caller can report it.
int fsyncRetrying(int fd)
{
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// The whole file, or nullopt with `reason`; `missing` is set when there is no file at all.
std::optional<std::string> readFile(const std::filesystem::path& path, bool& missing, std::string& reason)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        // Only ENOENT means missing. A file that exists but may not be opened takes the unreadable
        // path in the constructor.
        missing = errno == ENOENT;
        reason = errnoText("open");
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
        {
            reason = errnoText("read");
            ::close(fd);
            return std::nullopt;
        }
        // Zero is the end of the file. An empty file thus returns an empty string here, and
        // parse() is what refuses it.
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}
} // namespace

// folder_ is declared before path_ and so is initialised first; path_ must be built from the
// member, as the parameter has already been moved from.
FileStore::FileStore(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)), path_(folder_ / fileName)
{
    bool missing = false;
    std::string reason;
    auto bytes = readFile(path_, missing, reason);
    // dirty_ is not set here, so a flush without any change creates no file.
    if (missing) return;
    std::optional<StoreEntries> entries;
    if (bytes) entries = parse(*bytes, reason);
    // Reached by a failed read as well as a failed parse; whichever it was has filled reason.
    if (!entries)
    {
        warnOnce("unreadable store file " + path_.string() + " (" + reason +
                 "): starting empty; it is kept as " + path_.filename().string() +
                 ".broken and replaced at the next flush");
        brokenOnDisk_ = true;
        // Makes flush() call persist() even if no value is changed afterwards.
        dirty_ = true;
        return;
    }
    entries_ = std::move(*entries);
}

// Every early exit returns false, which leaves dirty_ set in flush() so that the next flush tries
// the whole write again. The new contents appear under path_ only at the final rename.
bool FileStore::persist()
{
    const auto fail = [&](const std::string& what)
    {
        // Said once while the writes keep failing (the reason may change from one flush to the next).
        if (std::exchange(failing_, true)) return false;
        warnOnce("store file " + path_.string() + " could not be written (" + what +
                 "): its values are kept in memory until a flush succeeds");
        return false;
    };

    std::error_code error;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(folder_, error);
    if (error) return fail("making the folder: " + error.message());

    // A broken file is set aside rather than lost, in case someone wants to look at it.
    if (brokenOnDisk_)
    {
        auto broken = path_;
        broken += ".broken";
        // ENOENT means the broken file has gone in the meantime, so nothing needs setting aside.
        // An earlier ".broken" file is replaced.
        if (::rename(path_.c_str(), broken.c_str()) != 0 && errno != ENOENT)
            return fail(errnoText("setting the broken file aside"));
        // Cleared only once the rename is settled; left set, it would make a later flush move a
        // good file aside.
        brokenOnDisk_ = false;
    }

    auto temporary = path_;
    temporary += ".tmp";
    // O_TRUNC drops whatever an interrupted write left behind. A newly created file is readable
    // and writable by its owner only.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(errnoText("open"));
    const std::string data = serialize(entries_);
    if (!writeAll(fd, data))
    {
        auto why = errnoText("write");
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(why);
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // incomplete contents.
    if (fsyncRetrying(fd) != 0)
    {
        auto why = errnoText("fsync");
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(why);
    }
    // close() can still report a write error. The descriptor must not be closed a second time, so
    // this branch only unlinks.
    if (::close(fd) != 0)
    {
        auto why = errnoText("close");
        ::unlink(temporary.c_str());
        return fail(why);
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0)
    {
        auto why = errnoText("rename");
        ::unlink(temporary.c_str());
        return fail(why);
    }
    // The rename itself lives in the folder: sync it so the new name survives a power cut.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so trouble here does not fail the flush. EINVAL is
    // tolerated because some file systems cannot sync a folder.
    if (dir >= 0)
    {
        if (fsyncRetrying(dir) != 0 && errno != EINVAL)
            warnOnce("store folder " + folder_.string() + " could not be synced (" + errnoText("fsync") +
                     ")");
        ::close(dir);
    }
    failing_ = false;
    return true;
}

// All or nothing: the first problem rejects the whole file, so a caller never gets part of the
// entries.
std::optional<StoreEntries> FileStore::parse(std::string_view bytes, std::string& reason)
{
    if (bytes.empty())
    {
        reason = "the file is empty";
        return std::nullopt;
    }
    nlohmann::json doc;
    try
    {
        doc = nlohmann::json::parse(bytes.begin(), bytes.end());
    }
    catch (const nlohmann::json::exception& e)
    {
        reason = std::string("not JSON: ") + e.what();
        return std::nullopt;
    }
    if (!doc.is_object())
    {
        reason = "not a JSON object";
        return std::nullopt;
    }
    const auto format = doc.find("format");
    // Comparing a JSON value of another type gives unequal rather than throwing, so "format": 5 is
    // refused here too.
    if (format == doc.end() || *format != formatName)
    {
        reason = std::string("not a store file (no \"format\": \"") + formatName + "\")";
        return std::nullopt;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || *version != formatVersion)
    {
        reason = "unsupported version " + (version == doc.end() ? std::string("(none)") : version->dump());
        return std::nullopt;
    }
    const auto list = doc.find("entries");
    if (list == doc.end() || !list->is_array())
    {
        reason = "\"entries\" is not a list";
        return std::nullopt;
    }

    StoreEntries entries;
    std::size_t index = 0;
    for (const auto& entry : *list)
    {
        std::string why;
        const auto problem = [&](const std::string& what)
        {
            reason = "entry " + std::to_string(index) + " " + what;
            return std::nullopt;
        };
        if (!entry.is_object()) return problem("is not an object");
        // Extra members are refused: a key, an int and a note make three.
        if (entry.size() != 2) return problem("must have exactly a key and a value");
        auto key = readText(entry, "key", why);
        if (!key) return problem(why);
        auto value = readValue(entry, why);
        if (!value) return problem(why);
        // emplace() does not overwrite, so a repeat is reported instead of one value winning. Keys
        // are compared decoded: "key": "a" and "key_hex": "61" are the same key.
        if (!entries.emplace(std::move(*key), std::move(*value)).second) return problem("repeats a key");
        ++index;
    }
    return entries;
}

std::string FileStore::serialize(const StoreEntries& entries)
{
    auto list = nlohmann::json::array();
    for (const auto& [key, value] : entries)
    {
        nlohmann::json entry;
        // dump() throws on strings that are not valid UTF-8, so such bytes must become hex first:
        // the single byte 0xFF is stored as "ff".
        if (utf8IsValid(key))
            entry["key"] = key;
        else
            entry["key_hex"] = toHex(key);
        if (const int* integer = std::get_if<int>(&value))
            entry["int"] = *integer;
        else if (const auto& text = std::get<std::string>(value); utf8IsValid(text))
            entry["string"] = text;
        else
            entry["string_hex"] = toHex(text);
        list.push_back(std::move(entry));
    }
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    const nlohmann::json doc = {
        {"format", formatName}, {"version", formatVersion}, {"entries", std::move(list)}};
    return doc.dump(2) + "\n";
}

} // namespace engine
