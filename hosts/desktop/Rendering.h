#pragma once
// How the desktop host draws: the window's frames through the GLES2 renderer (headless frames draw
// nothing), and the pictures (screenshots, the game's share picture).
#include "engine/core/Director.h"
#include "engine/render/RenderTypes.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace desktop
{

// Draws the tree under `root` into a frame that has begun (the renderer's tree walk plugs in here).
// Until one is set, frames show only what the host draws itself and pictures come out blank.
using SceneDrawer = std::function<void(engine::RenderBackend&, engine::Node* root)>;
void setSceneDrawer(SceneDrawer drawer);
const SceneDrawer& sceneDrawer();

// The host's own layer over the scene: the scene fade and the simulated ads (a labelled strip at the
// bottom for the banner, a full cover for the interstitial and the rewarded video).
void drawHostOverlay(engine::RenderBackend& backend, const engine::Director& director);

// The window's GLES2 context and renderer. Null from create() where the window has no GLES2
// (the game still runs; the window stays black).
class WindowRenderer
{
public:
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window, std::string* error);
    ~WindowRenderer();
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    // Draws the current frame at the drawable size and shows it.
    void present();
    engine::RenderBackend* backend();

private:
    WindowRenderer() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Installs engine::setPictureRenderer for render-to-texture and screenshots once a scene drawer is
// set: through the window's renderer when there is one, else through a headless EGL context made
// when the first picture is wanted.
void installPictureRenderer(WindowRenderer* window);

} // namespace desktop
