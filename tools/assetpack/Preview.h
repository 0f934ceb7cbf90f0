#pragma once
// A look at the pack as the game would assemble it: one surgery's patient, tools and panel composed
// at their design points into a 1024x768 picture, to check that the parts line up and read well.
#include <string>

namespace assetpack
{

bool writePreview(const std::string& packDir, const std::string& outPath, std::string* error);

} // namespace assetpack
