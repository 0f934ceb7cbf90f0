#pragma once
// How the desktop host draws: the window's frames through the GLES2 renderer (headless frames draw
// nothing), and the pictures (screenshots, the game's share picture).
#include "engine/core/Director.h"
#include "engine/render/RenderTypes.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace desktop
{

// The host's own layer over the game: the simulated ads (a labelled strip at the bottom for the
// banner, a full cover for the interstitial and the rewarded video), in design space.
void drawAdOverlay(engine::RenderBackend& backend, const engine::Director& director);

// A PNG of frameW × frameH at `path` showing what the window shows now: the scene, its fade and the
// ads over it. Headless, through a context made when first needed (or a transparent picture).
bool saveScreenshot(const std::string& path, int frameW, int frameH);
// The same picture, not written: straight RGBA, top row first (each frame of a video).
engine::ImageRGBA screenPicture(int frameW, int frameH);

// The window's GLES2 context and renderer. Null from create() where the window has no GLES2
// (the game still runs; the window stays black).
class WindowRenderer
{
public:
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window, std::string* error);
    ~WindowRenderer();
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    // Draws the current frame at the director's frame size and shows it.
    void present();
    // What an Android app sent to the background may suffer, on purpose: the window's GL context is
    // deleted with everything in it and a new one made; the renderer carries on in it, decoding
    // its pictures from their files again. False (the window then stays black) where no new
    // context can be made.
    bool loseContext();
    engine::RenderBackend* backend();

private:
    WindowRenderer() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Installs engine::setPictureRenderer for render-to-texture and screenshots: through the window's
// renderer when there is one, else through a headless EGL context made when the first picture is
// wanted.
void installPictureRenderer(WindowRenderer* window);

} // namespace desktop
