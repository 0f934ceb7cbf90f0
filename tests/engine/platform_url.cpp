// Only web addresses leave the game: anything else could open a local file, run script or be taken
// for an option by the launcher.
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(UrlOpener, OpensHttpAndHttpsOnlyAndLogsEveryRefusal)
{
    std::vector<std::string> lines;
    engine::setLogSink(
        [&](engine::LogLevel level, std::string_view text)
        {
            if (level == engine::LogLevel::Warning) lines.emplace_back(text);
        });
    const struct
    {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://example.org/", true},
        {"https://play.example.com/store/apps?id=1&x=%20", true},
        {"HTTPS://EXAMPLE.ORG", true}, // schemes are case-insensitive
        {"HtTp://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"-flag", false},
        {"--help https://example.org", false},
        {"https://", false}, // nothing to open
        {"https:example.org", false},
        {"ftp://example.org", false},
        {" https://example.org", false},
        {"httpx://example.org", false},
    };
    for (const auto& c : cases)
    {
        engine::RecordingUrlOpener opener;
        lines.clear();
        EXPECT_EQ(opener.open(c.url), c.opened) << c.url;
        EXPECT_EQ(opener.urls().size(), c.opened ? 1u : 0u) << c.url;
        ASSERT_EQ(lines.size(), c.opened ? 0u : 1u) << c.url;
        if (!c.opened)
        {
            EXPECT_NE(lines[0].find(std::string("\"") + c.url + "\""), std::string::npos) << lines[0];
        }
    }
    engine::setLogSink({});
}
