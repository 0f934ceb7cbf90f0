/*
 * Builds a framebuffer object from a colour texture and a stencil renderbuffer, and tears it down
 * again. create() starts by destroying what an earlier call made, and records the size only once
 * GL reports the result complete. The names are 0 while nothing is held, which is what destroy()
 * goes by. Creating, binding and deleting must happen with the same GL context current.
 */
#include "engine/render/GlFramebuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

namespace engine
{
namespace
{

// Compares whole names, so that a longer extension name beginning with `name` does not count.
// Without a current context the list is null and the answer is false.
bool hasGlExtension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == '\0' || p[length] == ' ')) return true;
    return false;
}

} // namespace

bool GlFramebuffer::create(int width, int height, std::string* error)
{
    // Comes before the binding is read: if the old framebuffer was bound, destroy() binds 0, so
    // `previous` cannot be a name that was just deleted.
    destroy();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
    {
        if (error)
            *error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is outside 1.." + std::to_string(maxSize);
        return false;
    }
    // Empties the queue of errors left by earlier GL calls; otherwise the check at the end would
    // blame them on this framebuffer.
    while (glGetError() != GL_NO_ERROR)
    {
    }

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    // ES 2 samples textures whose sides are not powers of two only with clamped edges and no
    // mipmaps, and the picture may have any size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);

    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    // One packed renderbuffer serves as both depth and stencil attachment. Without the extension
    // there is a stencil only.
    if (hasGlExtension("GL_OES_packed_depth_stencil"))
    {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    }
    else
    {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    // Both checks are needed: an allocation that ran out of memory shows up as a GL error.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const GLenum glError = glGetError();
    if (status != GL_FRAMEBUFFER_COMPLETE || glError != GL_NO_ERROR)
    {
        if (error)
        {
            char codes[64];
            std::snprintf(codes, sizeof codes, "status 0x%04X, GL error 0x%04X", status, glError);
            *error = "framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
                     " incomplete (" + codes + ")";
        }
        destroy();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

// With all names at 0 this makes no GL call, so it can be repeated, or follow abandon(), without a
// context.
void GlFramebuffer::destroy()
{
    if (framebuffer_)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (static_cast<GLuint>(bound) == framebuffer_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
    }
    if (colour_) glDeleteTextures(1, &colour_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    framebuffer_ = colour_ = stencil_ = 0;
    width_ = height_ = 0;
}

void GlFramebuffer::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

} // namespace engine
