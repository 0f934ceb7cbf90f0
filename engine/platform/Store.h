#pragma once
// The persistent key-value store of integers and strings.
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <variant>

namespace engine
{

using StoreValue = std::variant<int, std::string>;
using StoreEntries = std::map<std::string, StoreValue>;

// Per-user values that outlive the process. Keys and string values are byte strings and come back
// exactly as they were set. A key holds one value: setting an integer replaces a string and back.
class Store
{
public:
    virtual ~Store() = default;

    // The integer under `key`, or `defaultValue` when the key is absent or holds a string.
    virtual int getInteger(const std::string& key, int defaultValue = 0) const = 0;
    virtual void setInteger(const std::string& key, int value) = 0;
    // The string under `key`, or `defaultValue` when the key is absent or holds an integer.
    virtual std::string getString(const std::string& key, const std::string& defaultValue = {}) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    // Makes everything set so far persistent before it returns (where the store persists at all).
    // A failure is logged; the values stay in memory and the next flush tries again.
    virtual void flush() = 0;

    // Every entry, for the state dump.
    virtual const StoreEntries& entries() const = 0;
    // This service's section of the state dump: an object key → value.
    nlohmann::json toJson() const;
};

// Keeps its entries in memory only and counts flushes, so tests can tell that a value was flushed.
class MemoryStore : public Store
{
public:
    int getInteger(const std::string& key, int defaultValue = 0) const override;
    void setInteger(const std::string& key, int value) override;
    std::string getString(const std::string& key, const std::string& defaultValue = {}) const override;
    void setString(const std::string& key, const std::string& value) override;
    // Counts the flush; a store that keeps its entries somewhere writes them (persist()) when they
    // changed since they were last written.
    void flush() override;
    const StoreEntries& entries() const override { return entries_; }

    int flushes() const { return flushes_; }

protected:
    // Writes every entry where the store keeps them; false (said on the log) keeps them marked
    // changed, for the next flush to try again. The memory store keeps them nowhere else.
    virtual bool persist() { return true; }

    StoreEntries entries_;
    bool dirty_ = false; // set when an entry changed since the last successful write
    int flushes_ = 0;

private:
    void set(const std::string& key, StoreValue value);
};

} // namespace engine
