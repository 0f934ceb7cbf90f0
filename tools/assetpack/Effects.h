#pragma once
// Particle effects (".plist") and skeletal animations (".json" with its ".atlas" and page picture).
#include "Manifest.h"
#include "Text.h"

#include <string>

namespace assetpack
{

bool writeParticles(const Asset& asset, const std::string& outDir, std::string* error);

// Writes the skeleton, its atlas and its page, named by the asset's atlas= and page= entries. With
// `labels` (the labelled variant) only the page, with the skeleton's name on it, and its atlas.
bool writeSkeleton(const Asset& skeleton, const Manifest& manifest, const std::string& outDir,
                   TextPainter& text, bool labels, std::string* error);

} // namespace assetpack
