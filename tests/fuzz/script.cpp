// The script reader on arbitrary bytes: never crashes, either reads commands or names a line and
// says what is wrong with it; what it reads, written back out, reads the same again.
#include "hosts/desktop/cli/Script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const desktop::ParsedScript parsed = desktop::parseScript(text);
    if (parsed.error)
    {
        if (parsed.error->line < 1 || parsed.error->message.empty() || !parsed.commands.empty()) std::abort();
        return 0;
    }
    std::string again;
    for (const desktop::Command& c : parsed.commands)
        again += desktop::formatCommand(c) + "\n";
    const desktop::ParsedScript reread = desktop::parseScript(again);
    if (reread.error || reread.commands.size() != parsed.commands.size()) std::abort();
    for (std::size_t i = 0; i < parsed.commands.size(); ++i)
    {
        const auto &a = parsed.commands[i], &b = reread.commands[i];
        if (a.kind != b.kind || a.text != b.text || a.frames != b.frames || !(a.at == b.at) ||
            a.finger != b.finger)
            std::abort();
    }
    return 0;
}
