#pragma once
// A headless OpenGL ES 2 context through EGL (Mesa's surfaceless platform first, then the device
// platform, then the default display), drawing into a framebuffer object of a given size with a
// stencil buffer. No window and no display server needed.
#include <memory>
#include <string>

namespace engine
{

class GlFramebuffer;

class EglContext
{
public:
    // Makes the context current with its framebuffer bound. Returns null and sets *error to the
    // reason where no context can be made (no EGL, no GLES2 driver, no stencil).
    static std::unique_ptr<EglContext> create(int width, int height, std::string* error = nullptr);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes this context current again and binds its framebuffer (after another was used).
    bool makeCurrent();

    int width() const { return width_; }
    int height() const { return height_; }
    // Which EGL platform was used, for logs: "surfaceless", "device" or "default".
    const std::string& platform() const { return platform_; }

private:
    EglContext() = default;
    void destroy();

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr; // a 1x1 pbuffer where surfaceless contexts are not supported
    std::unique_ptr<GlFramebuffer> framebuffer_;
    int width_ = 0, height_ = 0;
    std::string platform_;
};

} // namespace engine
