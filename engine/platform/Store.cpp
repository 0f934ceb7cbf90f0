/*
 * Implements the in-memory store and the JSON view of a store's entries. Both setters go through
 * set(), which marks the store dirty only on a real change, and flush() hands dirty contents to
 * persist().
 */
#include "engine/platform/Store.h"

namespace engine
{

nlohmann::json Store::toJson() const
{
    auto object = nlohmann::json::object();
    for (const auto& entry : entries())
        std::visit([&](const auto& v) { object[entry.first] = v; }, entry.second);
    return object;
}

void MemoryStore::flush()
{
    ++flushes_;
    // A failed persist() keeps dirty_ set, so the next flush tries again.
    if (dirty_ && persist()) dirty_ = false;
}

int MemoryStore::getInteger(const std::string& key, int defaultValue) const
{
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    // An entry of the other type yields the default; nothing is converted.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string MemoryStore::getString(const std::string& key, const std::string& defaultValue) const
{
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void MemoryStore::setInteger(const std::string& key, int value)
{
    set(key, value);
}
void MemoryStore::setString(const std::string& key, const std::string& value)
{
    set(key, value);
}

void MemoryStore::set(const std::string& key, StoreValue value)
{
    // value is copied, not moved, because it is still needed below. A new entry always equals it,
    // so inserted must be tested too. Integer 1 and string "1" differ, so a change of type counts.
    auto [it, inserted] = entries_.try_emplace(key, value);
    if (!inserted && it->second == value) return;
    it->second = std::move(value);
    dirty_ = true;
}

} // namespace engine
