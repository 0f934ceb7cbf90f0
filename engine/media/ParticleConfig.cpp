/*
 * Reads the settings of a particle effect from an XML property list. The document is parsed, its
 * dictionary is walked as pairs of key and value elements, and each pair is stored in the field
 * its name stands for. A picture embedded in the file goes through three steps: base64,
 * decompression, PNG decoding. An unusable value costs a warning and leaves the remaining keys to
 * be read; the result is empty only when the input cannot be loaded or holds no dictionary.
 */
#include "engine/media/ParticleConfig.h"

#include "engine/media/AssetFile.h"
#include "engine/media/AssetWarnings.h"
#include "engine/media/NumberText.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine
{
namespace
{
// A particle file is a few kilobytes; an embedded picture a few hundred. Beyond these it is not one.
constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;
// Needed besides the file limit, because deflate can pack data about a thousandfold, so a small
// file may hold a huge picture.
constexpr std::size_t kMaxInflatedBytes = 64u * 1024 * 1024;
// Unknown keys and keys without a value count towards this too.
constexpr int kMaxKeys = 1000;

// Ties a key name to a function giving the field's address. A function can reach a nested member
// such as gravity.x, which a plain member pointer cannot. Two names may lead to one field, as
// radialAccelVariance and radialAccelerationVariance do.
struct FloatKey
{
    const char* name;
    float* (*field)(ParticleConfig&);
};

// The file's key names and where each lands.
const FloatKey kFloatKeys[] = {
    {"duration", [](ParticleConfig& c) { return &c.duration; }},
    {"angle", [](ParticleConfig& c) { return &c.angle; }},
    {"angleVariance", [](ParticleConfig& c) { return &c.angleVariance; }},
    {"speed", [](ParticleConfig& c) { return &c.speed; }},
    {"speedVariance", [](ParticleConfig& c) { return &c.speedVariance; }},
    {"particleLifespan", [](ParticleConfig& c) { return &c.particleLifespan; }},
    {"particleLifespanVariance", [](ParticleConfig& c) { return &c.particleLifespanVariance; }},
    {"gravityx", [](ParticleConfig& c) { return &c.gravity.x; }},
    {"gravityy", [](ParticleConfig& c) { return &c.gravity.y; }},
    {"sourcePositionx", [](ParticleConfig& c) { return &c.sourcePosition.x; }},
    {"sourcePositiony", [](ParticleConfig& c) { return &c.sourcePosition.y; }},
    {"sourcePositionVariancex", [](ParticleConfig& c) { return &c.sourcePositionVariance.x; }},
    {"sourcePositionVariancey", [](ParticleConfig& c) { return &c.sourcePositionVariance.y; }},
    {"radialAcceleration", [](ParticleConfig& c) { return &c.radialAcceleration; }},
    {"radialAccelVariance", [](ParticleConfig& c) { return &c.radialAccelVariance; }},
    {"radialAccelerationVariance", [](ParticleConfig& c) { return &c.radialAccelVariance; }},
    {"tangentialAcceleration", [](ParticleConfig& c) { return &c.tangentialAcceleration; }},
    {"tangentialAccelVariance", [](ParticleConfig& c) { return &c.tangentialAccelVariance; }},
    {"tangentialAccelerationVariance", [](ParticleConfig& c) { return &c.tangentialAccelVariance; }},
    {"startParticleSize", [](ParticleConfig& c) { return &c.startParticleSize; }},
    {"startParticleSizeVariance", [](ParticleConfig& c) { return &c.startParticleSizeVariance; }},
    {"finishParticleSize", [](ParticleConfig& c) { return &c.finishParticleSize; }},
    {"finishParticleSizeVariance", [](ParticleConfig& c) { return &c.finishParticleSizeVariance; }},
    {"rotationStart", [](ParticleConfig& c) { return &c.rotationStart; }},
    {"rotationStartVariance", [](ParticleConfig& c) { return &c.rotationStartVariance; }},
    {"rotationEnd", [](ParticleConfig& c) { return &c.rotationEnd; }},
    {"rotationEndVariance", [](ParticleConfig& c) { return &c.rotationEndVariance; }},
    {"startColorRed", [](ParticleConfig& c) { return &c.startColor.r; }},
    {"startColorGreen", [](ParticleConfig& c) { return &c.startColor.g; }},
    {"startColorBlue", [](ParticleConfig& c) { return &c.startColor.b; }},
    {"startColorAlpha", [](ParticleConfig& c) { return &c.startColor.a; }},
    {"startColorVarianceRed", [](ParticleConfig& c) { return &c.startColorVariance.r; }},
    {"startColorVarianceGreen", [](ParticleConfig& c) { return &c.startColorVariance.g; }},
    {"startColorVarianceBlue", [](ParticleConfig& c) { return &c.startColorVariance.b; }},
    {"startColorVarianceAlpha", [](ParticleConfig& c) { return &c.startColorVariance.a; }},
    {"finishColorRed", [](ParticleConfig& c) { return &c.finishColor.r; }},
    {"finishColorGreen", [](ParticleConfig& c) { return &c.finishColor.g; }},
    {"finishColorBlue", [](ParticleConfig& c) { return &c.finishColor.b; }},
    {"finishColorAlpha", [](ParticleConfig& c) { return &c.finishColor.a; }},
    {"finishColorVarianceRed", [](ParticleConfig& c) { return &c.finishColorVariance.r; }},
    {"finishColorVarianceGreen", [](ParticleConfig& c) { return &c.finishColorVariance.g; }},
    {"finishColorVarianceBlue", [](ParticleConfig& c) { return &c.finishColorVariance.b; }},
    {"finishColorVarianceAlpha", [](ParticleConfig& c) { return &c.finishColorVariance.a; }},
    {"maxRadius", [](ParticleConfig& c) { return &c.maxRadius; }},
    {"maxRadiusVariance", [](ParticleConfig& c) { return &c.maxRadiusVariance; }},
    {"minRadius", [](ParticleConfig& c) { return &c.minRadius; }},
    {"minRadiusVariance", [](ParticleConfig& c) { return &c.minRadiusVariance; }},
    {"rotatePerSecond", [](ParticleConfig& c) { return &c.rotatePerSecond; }},
    {"rotatePerSecondVariance", [](ParticleConfig& c) { return &c.rotatePerSecondVariance; }},
};

// The number a value element holds: <real>, <integer>, a numeric <string>, <true/> (1) or <false/> (0).
std::optional<double> numberValue(const pugi::xml_node& value)
{
    const std::string_view type = value.name();
    if (type == "true") return 1.0;
    if (type == "false") return 0.0;
    // An element without text gives an empty string here, which parseNumber refuses.
    if (type == "real" || type == "integer" || type == "string") return parseNumber(value.child_value());
    return std::nullopt;
}

std::optional<std::string> stringValue(const pugi::xml_node& value)
{
    // Numbers and other elements are refused rather than taken as text. An empty <string> is valid
    // and gives empty text.
    if (std::string_view(value.name()) != "string") return std::nullopt;
    return std::string(value.child_value());
}

// Gives 0 to 63, or -1 for a character outside the alphabet. Both the standard pair '+' '/' and
// the URL-safe pair '-' '_' are accepted.
int decodeBase64Digit(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Base64 with or without padding; blanks (the file wraps long data) are skipped.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text, std::string* error)
{
    std::vector<std::uint8_t> out;
    // Four digits make three bytes; the extra 3 cover an unfinished last group.
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=')
        {
            // Once a '=' is seen, only blanks and more '=' may follow. How many there are is not
            // checked.
            padding = true;
            continue;
        }
        const int digit = decodeBase64Digit(c);
        if (digit < 0 || padding)
        {
            *error = "embedded image data is not base64";
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        // Four digits of 6 bits fill 24 bits, sent out from the highest byte: "TWFu" is 19, 22, 5,
        // 46 and gives the bytes 77, 97, 110.
        if (++count == 4)
        {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single digit left over carries 6 bits, too few for a byte.
    if (count == 1)
    {
        *error = "embedded image data is cut short";
        return std::nullopt;
    }
    // Two digits hold 12 bits, of which the lowest 4 are filler: "TQ" is 19 and 16, so 1232 >> 4
    // gives 77. Three digits hold 18 bits with 2 of filler and give two bytes.
    if (count == 2)
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    else if (count == 3)
    {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

// Inflates gzip or zlib data (the header tells which).
std::optional<std::vector<std::uint8_t>> inflateBytes(const std::vector<std::uint8_t>& in, std::string* error)
{
    z_stream zs{};
    // 15 is the largest window, so it suits streams packed with a smaller one; adding 32 makes
    // zlib detect the header type.
    if (inflateInit2(&zs, 15 + 32) != Z_OK)
    {
        *error = "cannot start decompression";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    // The cast is for zlib's non-const field; inflate only reads its input.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc == Z_OK)
    {
        zs.next_out = buffer;
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        // The buffer is reused each round, so just the part filled this time is copied. This comes
        // before the result is judged, since the call that reaches the end of the stream may also
        // deliver bytes.
        out.insert(out.end(), buffer, buffer + (sizeof buffer - zs.avail_out));
        // Checked after each block, so the output passes the limit by at most 65536 bytes. The
        // error code serves as the mark for "too large" below.
        if (out.size() > kMaxInflatedBytes)
        {
            rc = Z_MEM_ERROR;
            break;
        }
        // No progress with input left means the stream is cut short.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0))
        {
            // The input is used up while the buffer still has room, so inflate stopped for want of
            // data and not of space.
            rc = Z_BUF_ERROR;
            break;
        }
    }
    // Each way out of the loop is a break or its condition, so zlib's state is released here in
    // all cases.
    inflateEnd(&zs);
    // Just this code means that the end of the stream was reached and its checksum matched;
    // whatever was inflated before another outcome is discarded.
    if (rc == Z_STREAM_END) return out;
    if (rc == Z_BUF_ERROR)
        *error = "embedded image data is truncated";
    else if (rc == Z_MEM_ERROR)
        *error = "embedded image data is too large";
    else
        *error = "embedded image data is not gzip data";
    return std::nullopt;
}

std::optional<ImageRGBA> decodeEmbeddedImage(std::string_view base64, std::string* error)
{
    const auto packed = decodeBase64(base64, error);
    if (!packed) return std::nullopt;
    // Text of nothing but '=' gets here. Without this check it would be reported as truncated.
    if (packed->empty())
    {
        *error = "embedded image data is empty";
        return std::nullopt;
    }
    const auto bytes = inflateBytes(*packed, error);
    if (!bytes) return std::nullopt;
    // decodePng gets its own string, so its reason can be put behind a prefix; the two steps
    // before write to *error directly.
    std::string reason;
    auto image = decodePng(bytes->data(), bytes->size(), &reason);
    if (!image) *error = "embedded image: " + reason;
    return image;
}

void applyKey(ParticleConfig& config, const std::string& key, const pugi::xml_node& value,
              AssetWarnings& report)
{
    // Warns and changes nothing, so the field keeps its default or the value from an earlier key
    // of the same name.
    const auto unusable = [&] { report.warn("particle key '" + shownName(key) + "' has no usable value"); };

    // Names must match exactly, including case. toFloat saturates, so 1e300 is stored as 3e38.
    for (const auto& entry : kFloatKeys)
    {
        if (key != entry.name) continue;
        if (const auto number = numberValue(value))
            *entry.field(config) = toFloat(*number);
        else
            unusable();
        return;
    }

    if (key == "maxParticles")
    {
        const auto number = numberValue(value);
        if (!number) return unusable();
        // Fractions are dropped and negatives become 0: 12.7 gives 12, -5 gives 0.
        const double wanted = std::max(0.0, std::floor(*number));
        if (wanted > ParticleConfig::kMaxParticles)
            report.warn("maxParticles " + std::to_string(static_cast<long long>(std::min(wanted, 1e15))) +
                        " is capped at " + std::to_string(ParticleConfig::kMaxParticles));
        // The cap is applied while the value is still a double, because a number like 1e12 does
        // not fit an int. For the same reason the message above limits the value before converting
        // it.
        config.maxParticles = static_cast<int>(std::min<double>(wanted, ParticleConfig::kMaxParticles));
    }
    else if (key == "emitterType")
    {
        const auto number = numberValue(value);
        if (!number) return unusable();
        // Compared exactly, so 0.5 or 2 is reported and the emitter type stays as it was.
        if (*number == 0 || *number == 1)
            config.emitterType = *number == 0 ? ParticleEmitterType::Gravity : ParticleEmitterType::Radius;
        else
            report.warn("emitterType " + shownName(value.child_value()) + " is not read");
    }
    else if (key == "blendFuncSource" || key == "blendFuncDestination")
    {
        const auto number = numberValue(value);
        // The range check comes before the conversion to int, which drops a fraction: 1.5 is
        // stored as 1.
        if (!number || *number < 0 || *number > 0xffff) return unusable();
        (key == "blendFuncSource" ? config.blendFuncSource : config.blendFuncDestination) =
            static_cast<int>(*number);
    }
    else if (key == "textureFileName")
    {
        if (auto text = stringValue(value))
            config.textureFileName = std::move(*text);
        else
            unusable();
    }
    else if (key == "textureImageData")
    {
        const auto text = stringValue(value);
        if (!text) return unusable();
        // Blank data means that no picture is embedded, which is no cause for a warning.
        if (trimText(*text).empty()) return;
        std::string reason;
        // The result is assigned even on failure, so bad data also clears a picture read from an
        // earlier key of this name.
        config.textureImage = decodeEmbeddedImage(*text, &reason);
        if (!config.textureImage) report.warn(reason);
    }
    else if (key != "configName") // the editor's label for the effect, nothing to draw
        report.warn("particle key '" + shownName(key) + "' is not read");
}
} // namespace

std::optional<ParticleConfig> readParticlePlistFromMemory(const char* data, std::size_t size,
                                                          const std::string& nameForMessages)
{
    AssetWarnings report(nameForMessages);
    // Checked ahead of the parser, so empty input gets a message of its own.
    if (!data || size == 0)
    {
        report.warn("empty particle file");
        return std::nullopt;
    }
    pugi::xml_document doc;
    // load_buffer parses a private copy, so the caller's bytes are left unchanged. The nodes used
    // below belong to doc and are valid only while it lives.
    const auto parsed = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
    {
        report.warn(std::string("not a property list (") + parsed.description() + " at byte " +
                    std::to_string(parsed.offset) + ")");
        return std::nullopt;
    }
    // Looking up a child of a missing node gives another empty node, so the chain needs no check
    // in between. A <dict> at the top without <plist> is accepted too.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict)
    {
        report.warn("not a property list (no <plist><dict>)");
        return std::nullopt;
    }

    ParticleConfig config;
    int keys = 0;
    // Keys and values are siblings in a property list, a key followed by its value, so the loop
    // steps from pair to pair.
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling())
    {
        if (node.type() != pugi::node_element || std::string_view(node.name()) != "key") continue;
        if (++keys > kMaxKeys)
        {
            report.warn("more than " + std::to_string(kMaxKeys) + " particle keys; the rest are not read");
            break;
        }
        // Comments or text may stand between a key and its value, so the search goes on to the
        // next element.
        pugi::xml_node value = node.next_sibling();
        while (value && value.type() != pugi::node_element)
            value = value.next_sibling();
        const std::string key = node.child_value();
        // In <key>a</key><key>b</key><real>1</real> the key a is reported. The position stays on
        // a, so the next round reads b with its 1 instead of taking b for a value.
        if (!value || std::string_view(value.name()) == "key")
        {
            report.warn("particle key '" + shownName(key) + "' has no value");
            continue;
        }
        applyKey(config, key, value, report);
        // Moves onto the value, so the loop's own step carries on behind it.
        node = value;
    }
    // A dictionary without usable keys is no failure: the result then holds the defaults.
    return config;
}

std::optional<ParticleConfig> readParticlePlist(const std::string& path)
{
    const auto bytes = readAssetFile(path, kMaxFileBytes);
    if (!bytes) return std::nullopt;
    // The path doubles as the name shown in warnings.
    return readParticlePlistFromMemory(bytes->data(), bytes->size(), path);
}

} // namespace engine
