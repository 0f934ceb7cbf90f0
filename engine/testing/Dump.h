#pragma once
// The state dump: one JSON object with the engine's time, the running scene's tree, the game's
// globals, the services' records, the warnings, and what drawing holds and costs. Tests, scripted runs and
// the autoplay player all read this one structure.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine
{

class Node;

// The game's globals for the dump's "globals" section, by name. Until a provider is set the section
// is an empty object; an empty function removes the provider.
void setGlobalsProvider(std::function<nlohmann::json()> provider);

// One node and its subtree as the dump's "tree" shows it: {type, class (game classes only), the
// kind's own fields, tag, z, x, y, anchor, scale, rotation, skew, opacity, visible, size, bbox,
// world, actions, children in drawing order}.
nlohmann::ordered_json describeTree(const Node& node);

// The whole dump of the engine as it is now. Keys come in a fixed order and numbers print the same
// way on every run, so the same state always gives the same text.
nlohmann::ordered_json dumpState();

// dumpState() as text, two-space indented, ending in a newline. Text that is not valid UTF-8 is
// shown with replacement characters.
std::string dumpStateText();

// Writes dumpStateText() to `path`; false with `error` set when the file cannot be written.
bool writeDump(const std::string& path, std::string* error = nullptr);

} // namespace engine
