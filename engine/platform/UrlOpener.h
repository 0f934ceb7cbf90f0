#pragma once
// Opens web pages in the system's browser.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // Opens `url` when it is an http or https address (scheme in any case, something after "//");
    // anything else (file:, javascript:, an empty text, a text that a launcher would take for an
    // option) is refused with a log line. Returns whether it was handed on.
    bool open(const std::string& url);

    // True for the addresses open() hands on.
    static bool isWebAddress(std::string_view url);

    // This service's section of the state dump: [{t, url}], the addresses handed on.
    virtual nlohmann::json toJson() const = 0;

protected:
    // Opens an address that passed the check; returns whether that worked.
    virtual bool openWebAddress(const std::string& url) = 0;
};

struct UrlRecord
{
    double t = 0;
    std::string url;
};

// Opens nothing and records the addresses that passed the check.
class RecordingUrlOpener : public UrlOpener
{
public:
    nlohmann::json toJson() const override;
    const std::vector<UrlRecord>& urls() const { return urls_; }

    // Records `url` as opened; for openers that wrap this one.
    void record(const std::string& url);

protected:
    bool openWebAddress(const std::string& url) override;

private:
    std::vector<UrlRecord> urls_;
};

} // namespace engine
