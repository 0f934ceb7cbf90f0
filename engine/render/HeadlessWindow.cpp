#include "engine/render/HeadlessWindow.h"

#include "engine/core/Director.h"

#include <GLES2/gl2.h>

namespace engine
{

HeadlessWindow::~HeadlessWindow()
{
    // The walk gives its text pictures back while their renderer is current.
    renderer_.backend();
    walk_.reset();
}

bool HeadlessWindow::draw(int frameW, int frameH, ImageRGBA* picture)
{
    RenderBackend* b = renderer_.backend();
    if (!b) return false;
    const Size design = director().winSize();
    const bool drawn = b->beginOffscreenFrame(frameW, frameH, design.width, design.height);
    if (!walk_) walk_ = std::make_unique<SceneDrawer>(*b);
    walk_->drawShown(director());
    b->endFrame();
    if (picture) *picture = b->readPixels();
    // As a window's swap does: the driver runs what it was given and lets go of the frame's buffers
    // (without it, they pile up frame after frame).
    glFlush();
    return drawn;
}

void HeadlessWindow::finish()
{
    if (!renderer_.backend()) return;
    // Reading a pixel back waits for everything drawn before it.
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

} // namespace engine
