#pragma once
// An offscreen picture in the current GLES2 context: a colour texture with a stencil buffer (packed
// with depth where the driver has it). Used for headless frames and screenshots.
#include <string>

namespace engine
{

class GlFramebuffer
{
public:
    GlFramebuffer() = default;
    ~GlFramebuffer() { destroy(); }
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // Makes (or remakes) it at width x height and leaves it bound. On failure returns false, sets
    // *error and leaves nothing behind; the framebuffer that was bound is bound again.
    bool create(int width, int height, std::string* error = nullptr);
    // Deletes its GL objects; the context that made them must be current.
    void destroy();
    // Forgets its GL objects without deleting them: their context is gone.
    void abandon()
    {
        framebuffer_ = colour_ = stencil_ = 0;
        width_ = height_ = 0;
    }
    void bind() const;

    bool valid() const { return framebuffer_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned framebuffer_ = 0, colour_ = 0, stencil_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace engine
