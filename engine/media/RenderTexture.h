#pragma once
// Pictures of the running game: render-to-texture saved as PNG with alpha in the writable folder.
// The picture is rendered and written before the call returns. Headless, the renderer makes an EGL
// context when first needed; where none can be made, a warning and a transparent PNG of the size.
#include "engine/core/Node.h"

#include <functional>
#include <string>

namespace engine
{

// Draws `root` and its subtree (as the frame would now, but without the fade) into a w × h picture
// in design space stretched to w × h, and writes it to `path`. Returns false after a warning.
using PictureRenderer = std::function<bool(Node* root, int w, int h, const std::string& path)>;
void setPictureRenderer(PictureRenderer r);

// Renders `root` into a picture and saves it as `fileName` in the writable folder; returns the
// full path, or empty on failure.
std::string saveNodePicture(Node* root, int w, int h, const std::string& fileName);

} // namespace engine
