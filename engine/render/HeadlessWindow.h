#pragma once
// Frames drawn the way a window draws them, without one: a headless renderer and one tree walk kept
// for the run, drawing what the director shows now into an offscreen picture. For tests and
// benchmarks that need the real renderer's textures and costs frame after frame.
#include "engine/render/SceneDrawer.h"
#include "engine/render/Screenshot.h"

#include <memory>

namespace engine
{

class HeadlessWindow
{
public:
    HeadlessWindow() = default;
    ~HeadlessWindow();
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // False where no headless context can be made (failure() says why); it then draws nothing.
    bool available() { return renderer_.backend() != nullptr; }
    const std::string& failure() const { return renderer_.failure(); }

    // Draws one frame of frameW × frameH: the scene, its fade; its picture into *picture when given.
    // Returns false when nothing could be drawn.
    bool draw(int frameW, int frameH, ImageRGBA* picture = nullptr);
    // Finishes what the GPU was given (for timing a frame whole).
    void finish();
    // The renderer, its context current; null where none can be made.
    RenderBackend* backend() { return renderer_.backend(); }
    // Loses the context and carries on in a new one (see HeadlessRenderer::loseContext).
    ContextLoss loseContext() { return renderer_.loseContext(); }

private:
    HeadlessRenderer renderer_;
    std::unique_ptr<SceneDrawer> walk_;
};

} // namespace engine
