/*
 * Records host calls instead of making them: callStatic() appends an entry stamped with the
 * service time, and toJson() lists them oldest first.
 */
#include "engine/platform/Host.h"

#include "engine/platform/Services.h"

namespace engine
{

bool RecordingHost::callStatic(const std::string& classPath, const std::string& method,
                               const std::string& signature, const std::optional<std::string>& arg)
{
    // Fills HostCall by position, so this order must follow its fields; swapped strings would
    // still compile.
    calls_.push_back({serviceTime(), classPath, method, signature, arg});
    return true;
}

nlohmann::json RecordingHost::toJson() const
{
    auto list = nlohmann::json::array();
    for (const auto& c : calls_)
        list.push_back({{"t", c.t},
                        {"class", c.classPath},
                        {"method", c.method},
                        {"signature", c.signature},
                        {"arg", c.arg ? nlohmann::json(*c.arg) : nlohmann::json(nullptr)}});
    return list;
}

} // namespace engine
