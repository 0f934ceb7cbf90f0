/*
 * Reads the line-based manifest into assets and probes, giving up at the first malformed line.
 * Each line is cut by splitWords; its first word decides between a probe and an asset, and the
 * words after the fixed columns go through parseAttributes. Attribute values stay text until
 * someone asks for a number or a point, so a badly written number is not reported while reading
 * but shows up later as a fallback or a missing value. Assets and probes keep the order of their
 * lines.
 */
#include "Manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace assetpack
{
namespace
{

// A kind that is not in this set makes readManifest reject the whole manifest, so a new kind has
// to be added here first.
const std::set<std::string> kKinds = {"background", "panel",  "button", "tool",   "thumb",   "patient",
                                      "dirt",       "injury", "germ",   "marker", "hint",    "prop",
                                      "text",       "sound",  "music",  "font",   "licence", "particle",
                                      "skeleton",   "atlas",  "page"};

bool parseSize(const std::string& word, int& width, int& height)
{
    // A dash leaves both sizes untouched, so they stay at the 0 that Asset starts with and the
    // entry does not count as a picture.
    if (word == "-") return true;
    const auto x = word.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    width = static_cast<int>(std::strtol(word.c_str(), &end, 10));
    // The number must end exactly at the "x": "64ax48" stops early and fails. "x48" gets past this
    // test with a width of 0 and is refused by the range check below, which allows 1 to 4096.
    if (end != word.c_str() + x) return false;
    height = static_cast<int>(std::strtol(word.c_str() + x + 1, &end, 10));
    return *end == '\0' && width > 0 && height > 0 && width <= 4096 && height <= 4096;
}

bool parseAttributes(const std::vector<std::string>& words, std::size_t first, Attributes& out,
                     std::string& error)
{
    for (std::size_t i = first; i < words.size(); ++i)
    {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0)
        {
            error = "expected key=value, found '" + words[i] + "'";
            return false;
        }
        // Only the first "=" separates, so "a=b=c" stores "b=c" under "a". The value may be empty,
        // and a repeated key keeps its last value.
        out.values[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return true;
}

} // namespace

// The fallback is for a missing key only; a key written with an empty value returns the empty
// text.
std::string Attributes::text(const std::string& key, const std::string& fallback) const
{
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

double Attributes::number(const std::string& key, double fallback) const
{
    const auto it = values.find(key);
    if (it == values.end()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(it->second.c_str(), &end);
    // Only the start of the value has to be a number: "12px" gives 12, while "px" gives the
    // fallback.
    return end == it->second.c_str() ? fallback : value;
}

// Collects numbers and steps over each character that cannot start one, so "10,20;30" gives 10, 20
// and 30. The kind of separator is lost, and callers must do their own grouping. Every turn moves
// p forward, so the loop ends.
std::vector<double> Attributes::numbers(const std::string& key) const
{
    std::vector<double> out;
    const std::string raw = text(key);
    const char* p = raw.c_str();
    while (*p)
    {
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        if (end == p)
        {
            ++p; // a separator
            continue;
        }
        out.push_back(value);
        p = end;
    }
    return out;
}

std::optional<Point> Attributes::point(const std::string& key) const
{
    const auto n = numbers(key);
    if (n.size() != 2) return std::nullopt;
    return Point{n[0], n[1]};
}

// The pointer leads into the assets vector and becomes invalid if that vector grows or is
// destroyed. readManifest refuses repeated names, so in a manifest it returned the first match is
// the sole one.
const Asset* Manifest::find(const std::string& name) const
{
    for (const auto& asset : assets)
        if (asset.name == name) return &asset;
    return nullptr;
}

std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Kept apart from the word's text so that a pair of quotes with nothing between them still
    // yields an empty word.
    bool inWord = false;
    for (const char c : line)
    {
        // Quotes are dropped from the result and may open in mid-word: key="a b" becomes key=a b.
        // An unclosed quote runs to the end of the line.
        if (c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && (c == ' ' || c == '\t'))
        {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::optional<Manifest> readManifest(const std::string& path, std::string* error)
{
    std::ifstream in(path);
    if (!in)
    {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    Manifest manifest;
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    // Captures the line counter by reference, so the message names the line being read at the time
    // of the call.
    const auto fail = [&](const std::string& reason)
    {
        if (error) *error = path + ":" + std::to_string(number) + ": " + reason;
        return std::nullopt;
    };
    while (std::getline(in, line))
    {
        ++number;
        const auto hash = line.find_first_not_of(" \t");
        // Blank and comment lines are skipped after being counted, which keeps reported numbers
        // true to the file. It also guarantees that words[0] exists below.
        if (hash == std::string::npos || line[hash] == '#') continue;
        const auto words = splitWords(line);
        std::string reason;
        // This word is reserved in first position, so no asset can be called "probe".
        if (words[0] == "probe")
        {
            Probe probe;
            probe.line = number;
            if (words.size() < 2) return fail("probe without a tool");
            probe.tool = words[1];
            if (!parseAttributes(words, 2, probe.attributes, reason)) return fail(reason);
            manifest.probes.push_back(std::move(probe));
            continue;
        }
        if (words.size() < 2) return fail("expected <name> <kind> <size>");
        Asset asset;
        asset.line = number;
        asset.name = words[0];
        asset.kind = words[1];
        if (!kKinds.count(asset.kind)) return fail("unknown kind '" + asset.kind + "'");
        // The size column is optional: a third word without "=" is taken as the size, otherwise
        // attributes start there and the sizes stay 0.
        if (words.size() > 2 && words[2].find('=') == std::string::npos)
        {
            if (!parseSize(words[2], asset.width, asset.height)) return fail("bad size '" + words[2] + "'");
            if (!parseAttributes(words, 3, asset.attributes, reason)) return fail(reason);
        }
        else if (!parseAttributes(words, 2, asset.attributes, reason))
            return fail(reason);
        // Names have to be unique among assets; probes are not checked, so several may name the
        // same tool.
        if (!seen.insert(asset.name).second) return fail("'" + asset.name + "' is listed twice");
        // Two dots in a row are refused anywhere in the name, so even "a..b" fails.
        if (asset.name.find('/') != std::string::npos || asset.name.find("..") != std::string::npos)
            return fail("'" + asset.name + "' is not a plain file name");
        manifest.assets.push_back(std::move(asset));
    }
    return manifest;
}

} // namespace assetpack
