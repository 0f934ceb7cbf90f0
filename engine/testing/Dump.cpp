/*
 * Builds one ordered JSON object from the director, the services, the warnings and the drawing
 * statistics, then turns it into text or a file. dumpState asks each source for its values as they
 * stand and fixes the key order by the order of its assignments; records that arrive as key-sorted
 * json are rebuilt in a chosen order first. describeTree recurses through the running scene. The
 * only state kept here is the globals callback, which has to be set before a dump that is to show
 * the game's variables.
 */
#include "engine/testing/Dump.h"

#include "engine/core/Decimal.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/media/DrawStats.h"
#include "engine/platform/Services.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace engine
{
namespace
{
using ordered = nlohmann::ordered_json;

std::function<nlohmann::json()>& globalsProvider()
{
    // Made on the first call, so a provider can be set at any time, even while other static
    // objects are still being initialised.
    static std::function<nlohmann::json()> provider;
    return provider;
}

// A float as the shortest decimal that reads back as the same float: 0.1f shows as 0.1, not as the
// 0.10000000149011612 its double would print. Not-a-number and infinities show as null.
ordered number(float f)
{
    if (!std::isfinite(f)) return nullptr;
    // The shortest text is read back as a double, so 0.1f becomes the double 0.1. If the text
    // can't be read, the plainly widened float stands in.
    const double shortest = readDecimal(decimalText(f)).value_or(static_cast<double>(f));
    // Whole values become integers, so 640.0f prints as 640 rather than 640.0, and negative zero
    // prints as 0. The 1e15 limit keeps the cast well inside long long; larger values stay
    // doubles.
    if (shortest == std::floor(shortest) && std::fabs(shortest) < 1e15)
        return static_cast<long long>(shortest);
    return shortest;
}

ordered pair(float a, float b)
{
    return ordered::array({number(a), number(b)});
}

ordered rect(const Rect& r)
{
    return ordered::array(
        {number(r.origin.x), number(r.origin.y), number(r.size.width), number(r.size.height)});
}

// nlohmann::json keeps its keys sorted, so copying it into an ordered object keeps a stable order.
ordered ordered_copy(const nlohmann::json& j)
{
    // The two JSON types store objects differently, so the copy goes through compact text. The
    // replace handler matters: by default dump throws on a string that is not valid UTF-8.
    return ordered::parse(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
// `j` with the keys it documents first, in that order, and any others after them (sorted).
ordered inOrder(const nlohmann::json& j, std::initializer_list<const char*> keys)
{
    // Null, arrays and plain values have no keys to arrange and are copied as they are.
    if (!j.is_object()) return ordered_copy(j);
    ordered out = ordered::object();
    // A listed key that the record lacks is left out, not written as null.
    for (const char* key : keys)
        if (j.contains(key)) out[key] = ordered_copy(j[key]);
    // A field that is not in the list still reaches the dump: with keys t and url, a record
    // holding a, t and url comes out as t, url, a.
    for (const auto& [key, value] : j.items())
        if (!out.contains(key)) out[key] = ordered_copy(value);
    return out;
}

// Applies inOrder to each record and keeps the records' own order; a value that is not an array is
// copied whole.
ordered eachInOrder(const nlohmann::json& records, std::initializer_list<const char*> keys)
{
    if (!records.is_array()) return ordered_copy(records);
    ordered out = ordered::array();
    for (const auto& r : records)
        out.push_back(inOrder(r, keys));
    return out;
}

// The services' sections, each record's fields in the order the dump documents.
ordered servicesSection(const nlohmann::json& sections, const char* name)
{
    // A missing section shows as null, so its key stays in the dump. The check also has to come
    // before the lookup, because operator[] on a const json must not be given an absent key.
    if (!sections.contains(name)) return nullptr;
    const nlohmann::json& s = sections[name];
    // As a string_view the name is compared by its characters; comparing the bare pointers would
    // compare addresses.
    const std::string_view n = name;
    if (n == "audio" && s.is_object())
    {
        // This pass settles the order of the keys. The assignments below replace values under
        // existing keys, which keep their places.
        ordered audio = inOrder(s, {"music", "effects_volume", "effects"});
        if (s.contains("music"))
            audio["music"] = inOrder(s["music"], {"file", "loop", "playing", "paused", "volume"});
        if (s.contains("effects"))
            audio["effects"] = eachInOrder(s["effects"], {"t", "id", "file", "loop", "stopped"});
        return audio;
    }
    if (n == "host_calls") return eachInOrder(s, {"t", "class", "method", "signature", "arg"});
    if (n == "ads") return eachInOrder(s, {"t", "call", "placement"});
    if (n == "review") return eachInOrder(s, {"t", "force"});
    if (n == "message_boxes") return eachInOrder(s, {"t", "title", "message"});
    if (n == "urls") return eachInOrder(s, {"t", "url"});
    // The store section ends here, as does an audio section that is not an object; their keys come
    // out sorted.
    return ordered_copy(s);
}
} // namespace

void setGlobalsProvider(std::function<nlohmann::json()> provider)
{
    globalsProvider() = std::move(provider);
}

ordered describeTree(const Node& node)
{
    ordered out;
    out["type"] = node.typeName();
    if (std::string cls = node.className(); !cls.empty()) out["class"] = cls;

    // Stays null when the node's describe adds nothing, and then no fields are merged.
    nlohmann::json own;
    node.describe(own);
    if (own.is_object())
    {
        // Held in a variable because items() refers to the object it walks; a temporary could be
        // gone before the loop starts.
        const ordered fields = ordered_copy(own);
        for (const auto& [key, value] : fields.items())
            out[key] = value;
    }

    // These are assigned after the kind's own fields, so on an equal name the value here wins.
    out["tag"] = node.tag();
    out["z"] = node.localZOrder();
    out["x"] = number(node.position().x);
    out["y"] = number(node.position().y);
    out["anchor"] = pair(node.anchorPoint().x, node.anchorPoint().y);
    out["scale"] = pair(node.scaleX(), node.scaleY());
    out["rotation"] = number(node.rotation());
    out["skew"] = pair(node.skewX(), node.skewY());
    out["opacity"] = node.opacity();
    out["visible"] = node.isVisible();
    out["size"] = pair(node.contentSize().width, node.contentSize().height);
    out["bbox"] = rect(node.boundingBox());
    out["world"] = rect(node.worldBoundingBox());
    out["actions"] = node.numberOfRunningActions();
    // Starts as an array so that a leaf shows an empty list instead of null.
    ordered children = ordered::array();
    for (const Node* child : node.sortedChildren())
        children.push_back(describeTree(*child));
    out["children"] = std::move(children);
    return out;
}

ordered dumpState()
{
    Director& d = director();
    ordered out;
    out["time"] = d.time();
    out["frame"] = d.frame();
    const Scene* running = d.runningScene();
    // Both branches are wrapped because the conditional operator needs one common type for a
    // string and a null.
    out["scene"] = running ? ordered(running->mainLayerClass()) : ordered(nullptr);
    out["transitioning"] = d.isTransitioning();
    out["dispatcher_enabled"] = d.dispatcher().isEnabled();
    out["window"] = {{"w", number(d.winSize().width)}, {"h", number(d.winSize().height)}};
    out["frame_size"] = {{"w", number(d.frameSize().width)}, {"h", number(d.frameSize().height)}};

    const auto& provider = globalsProvider();
    out["globals"] = provider ? ordered_copy(provider()) : ordered::object();

    // The services' sections in the order the dump documents them.
    const nlohmann::json sections = servicesToJson();
    // This list decides both the order and the choice: a section of servicesToJson that is not
    // named here does not reach the dump.
    for (const char* name : {"store", "audio", "host_calls", "ads", "review", "message_boxes", "urls"})
        out[name] = servicesSection(sections, name);

    ordered warned = ordered::array();
    for (const Warning& w : warnings())
        warned.push_back({{"t", w.t}, {"text", w.text}});
    out["warnings"] = std::move(warned);

    // What drawing holds and costs: decoded pixels on the renderers and in memory, and the last
    // drawn frame (none headless without pictures).
    const HeldSummary held = heldPixels();
    ordered largest = ordered::array();
    for (const HeldPicture& p : held.largest)
        largest.push_back({{"file", p.name}, {"bytes", p.bytes}});
    out["textures"] = {{"count", held.count}, {"bytes", held.bytes}, {"largest", std::move(largest)}};
    const FrameCost cost = lastFrameDrawn();
    out["render"] = {{"draw_calls", cost.drawCalls}, {"quads", cost.quads}};

    out["tree"] = running ? describeTree(*running) : ordered(nullptr);
    return out;
}

std::string dumpStateText()
{
    return dumpState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool writeDump(const std::string& path, std::string* error)
{
    // The text is finished before the file is opened and truncated, so an exception while building
    // it leaves an earlier dump intact.
    const std::string text = dumpStateText();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing pushes buffered bytes out now, so a write that fails late, on a full disk for
    // instance, is seen by the check below instead of being lost in the destructor.
    if (file) file.flush();
    if (!file)
    {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace engine
