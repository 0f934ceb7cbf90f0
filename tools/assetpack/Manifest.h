#pragma once
// The asset pack's manifest: one line per asset the game names, with its kind, its size and how it is
// drawn, plus one line per dragged tool's hit point. Read by the generator and by the pack's tests.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetpack
{

struct Point
{
    double x = 0;
    double y = 0;
};

// Keys and values after the fixed columns, as written.
class Attributes
{
public:
    bool has(const std::string& key) const { return values.count(key) != 0; }
    std::string text(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback = 0) const;
    // "X,Y"; nothing when the key is missing or not two numbers.
    std::optional<Point> point(const std::string& key) const;
    // "X1,Y1,X2,Y2,..." or "X,Y,RX,RY;X,Y,RX,RY": every number, in order.
    std::vector<double> numbers(const std::string& key) const;

    std::map<std::string, std::string> values;
};

struct Asset
{
    std::string name;
    std::string kind;
    int width = 0; // 0 for files that are not pictures
    int height = 0;
    Attributes attributes;
    int line = 0;

    // Skeletons carry a size too (their attachments' hull) but are not pictures.
    bool isPicture() const { return width > 0 && height > 0 && kind != "skeleton"; }
};

struct Probe
{
    std::string tool; // the picture of the dragged tool
    Attributes attributes;
    int line = 0;
};

struct Manifest
{
    std::vector<Asset> assets;
    std::vector<Probe> probes;

    const Asset* find(const std::string& name) const;
};

// Reads the manifest. On a malformed line returns nothing and sets *error to "line N: reason".
std::optional<Manifest> readManifest(const std::string& path, std::string* error);

// Splits a line into words; double quotes keep spaces inside one word (key="a b" or "a b").
std::vector<std::string> splitWords(const std::string& line);

} // namespace assetpack
