/*
 * Saves a node's picture as a PNG through a replaceable renderer. setPictureRenderer installs the
 * callback; saveNodePicture checks the size, builds the path and calls it, or writes a blank
 * picture itself when none is installed.
 */
#include "engine/media/RenderTexture.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"

namespace engine
{
namespace
{
PictureRenderer& pictureRenderer()
{
    // Built on first use, so it exists even if another file's static initialiser installs a
    // renderer.
    static PictureRenderer r;
    return r;
}

// Larger pictures are refused rather than tried: a blank one this size is already 256 MB.
constexpr int kMaxPictureSide = 8192;
} // namespace

void setPictureRenderer(PictureRenderer r)
{
    pictureRenderer() = std::move(r);
}

std::string saveNodePicture(Node* root, int w, int h, const std::string& fileName)
{
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
    {
        warnOnce(fileName + ": cannot make a picture of " + std::to_string(w) + "x" + std::to_string(h));
        return {};
    }
    const std::string path = fileUtils().writablePath() + fileName;
    // An empty std::function tests false and falls through to the blank picture.
    if (const PictureRenderer& render = pictureRenderer())
        return render(root, w, h, path) ? path : std::string();

    warnOnce(fileName + ": no renderer, the picture is blank");
    ImageRGBA blank;
    blank.width = w;
    blank.height = h;
    blank.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    std::string error;
    if (!writePng(path, blank, &error))
    {
        warnOnce(path + ": " + error);
        return {};
    }
    return path;
}

} // namespace engine
