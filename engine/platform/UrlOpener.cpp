/*
 * Hands an address on to the system-specific openWebAddress() only after isWebAddress() has
 * accepted its scheme. The recording opener appends each address it gets, with the service time,
 * to the list that toJson() dumps in order.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"
#include "engine/platform/Services.h"

#include <algorithm>
#include <cctype>

namespace engine
{

bool UrlOpener::isWebAddress(std::string_view url)
{
    const auto separator = url.find("://");
    if (separator == std::string_view::npos || separator + 3 == url.size()) return false;
    std::string scheme(url.substr(0, separator));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}

bool UrlOpener::open(const std::string& url)
{
    if (!isWebAddress(url))
    {
        log(LogLevel::Warning, "refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    return openWebAddress(url);
}

void RecordingUrlOpener::record(const std::string& url)
{
    urls_.push_back({serviceTime(), url});
}

bool RecordingUrlOpener::openWebAddress(const std::string& url)
{
    record(url);
    return true;
}

nlohmann::json RecordingUrlOpener::toJson() const
{
    auto list = nlohmann::json::array();
    for (const auto& u : urls_)
        list.push_back({{"t", u.t}, {"url", u.url}});
    return list;
}

} // namespace engine
