/*
 * Makes an OpenGL ES 2 context without a window by trying several EGL displays in turn and keeping
 * the first that gets as far as a complete framebuffer. Each attempt builds a half-filled object
 * whose destructor releases what it had obtained, while its failure text joins a list that is
 * reported if no display works. The finished context is current when create() returns;
 * makeCurrent() brings it back after another one was used. In a browser build creation fails with
 * a reason and the other methods have nothing to do.
 */
#include "engine/render/EglContext.h"

#include "engine/render/GlFramebuffer.h"

#ifdef __EMSCRIPTEN__

namespace engine
{

// A browser has no headless EGL: the web host draws pictures offscreen in its page's WebGL context.
std::unique_ptr<EglContext> EglContext::create(int, int, std::string* error)
{
    if (error) *error = "a browser has no headless EGL contexts";
    return nullptr;
}

bool EglContext::makeCurrent()
{
    return false;
}

EglContext::~EglContext() = default;

void EglContext::destroy()
{
    display_ = context_ = surface_ = nullptr;
}

} // namespace engine

#else

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace engine
{
namespace
{

// Matches whole names in a space-separated list, since strstr also finds prefixes:
// "EGL_EXT_platform" must not be found in "EGL_EXT_platform_base". A null list counts as empty.
bool hasExtension(const char* list, const char* name)
{
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
    {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// Must run directly after the failed call, because eglGetError reports on the latest EGL call in
// this thread and resets the code when read. A code of 0x3001 gives "eglInitialize failed (EGL
// error 0x3001)".
std::string eglErrorText(const char* what)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

struct Candidate
{
    EGLDisplay display;
    const char* platform;
};

// Displays to try in order; none is initialised yet.
std::vector<Candidate> candidateDisplays()
{
    std::vector<Candidate> found;
    // Asking without a display yields the client extensions, or null where EGL has no such list;
    // hasExtension then finds nothing and only the default display is tried.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        found.push_back(
            {getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), "surfaceless"});
    if (getPlatformDisplay && hasExtension(clientExtensions, "EGL_EXT_platform_device"))
    {
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        // At most eight devices are taken; each becomes a candidate of its own, so a device
        // without a usable driver does not stop the next one from being tried.
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (queryDevices && queryDevices(8, devices, &count))
            for (EGLint i = 0; i < count; ++i)
                found.push_back({getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr), "device"});
    }
    found.push_back({eglGetDisplay(EGL_DEFAULT_DISPLAY), "default"});
    return found;
}

} // namespace

// Walks the candidates until one passes each step. A step that fails adds its reason and continues
// with the next display.
std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string* error)
{
    auto fail = [error](std::string reason) -> std::unique_ptr<EglContext>
    {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    if (width <= 0 || height <= 0)
        return fail("frame size " + std::to_string(width) + "x" + std::to_string(height) + " is empty");

    // Collects one entry per failed candidate, such as "surfaceless: no display; default:
    // eglInitialize failed (EGL error 0x3001); ".
    std::string reasons;
    std::unique_ptr<EglContext> made;
    for (const Candidate& candidate : candidateDisplays())
    {
        const std::string prefix = std::string(candidate.platform) + ": ";
        if (candidate.display == EGL_NO_DISPLAY)
        {
            reasons += prefix + "no display; ";
            continue;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(candidate.display, &major, &minor))
        {
            reasons += prefix + eglErrorText("eglInitialize") + "; ";
            continue;
        }
        // From here on a `continue` destroys this object, and its destructor frees whatever was
        // made so far. The display is stored first because destroy() returns at once without one.
        auto context = std::unique_ptr<EglContext>(new EglContext());
        context->display_ = candidate.display;
        context->platform_ = candidate.platform;
        context->width_ = width;
        context->height_ = height;

        // The bound API decides which kind of context eglCreateContext makes, so this has to come
        // before it.
        if (!eglBindAPI(EGL_OPENGL_ES_API))
        {
            reasons += prefix + eglErrorText("eglBindAPI") + "; ";
            continue;
        }
        // Display extensions can be queried only once the display is initialised. Without this
        // one, a context needs some surface to become current, so the configuration must support
        // pbuffers.
        const bool surfaceless =
            hasExtension(eglQueryString(candidate.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
        // Colour depth does not matter: the picture is a framebuffer object of our own.
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                           surfaceless ? EGL_DONT_CARE : EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        // The call also succeeds when nothing matches, hence the separate check of the count.
        if (!eglChooseConfig(candidate.display, configAttributes, &config, 1, &configs) || configs == 0)
        {
            reasons += prefix + "no OpenGL ES 2 configuration; ";
            continue;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context->context_ = eglCreateContext(candidate.display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context->context_ == EGL_NO_CONTEXT)
        {
            context->context_ = nullptr;
            reasons += prefix + eglErrorText("eglCreateContext") + "; ";
            continue;
        }
        // The pbuffer is never the picture; it only gives eglMakeCurrent a surface, so one pixel
        // is enough.
        if (!surfaceless)
        {
            const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            context->surface_ = eglCreatePbufferSurface(candidate.display, config, pbufferAttributes);
            if (context->surface_ == EGL_NO_SURFACE)
            {
                context->surface_ = nullptr;
                reasons += prefix + eglErrorText("eglCreatePbufferSurface") + "; ";
                continue;
            }
        }
        // Where surfaceless contexts are supported, surface_ is still null here, which is
        // EGL_NO_SURFACE.
        if (!eglMakeCurrent(candidate.display, context->surface_, context->surface_, context->context_))
        {
            reasons += prefix + eglErrorText("eglMakeCurrent") + "; ";
            continue;
        }

        // GL calls need a current context, so the framebuffer can be made only after
        // eglMakeCurrent.
        context->framebuffer_ = std::make_unique<GlFramebuffer>();
        std::string framebufferError;
        if (!context->framebuffer_->create(width, height, &framebufferError))
        {
            reasons += prefix + framebufferError + "; ";
            continue;
        }
        // A new context takes its viewport from its first surface, here one pixel or none, so the
        // picture's size has to be set.
        glViewport(0, 0, width, height);
        made = std::move(context);
        break;
    }
    if (!made) return fail("no OpenGL ES 2 context could be made (" + reasons + ")");
    return made;
}

// Leaves GL untouched and returns false when EGL refuses the switch.
bool EglContext::makeCurrent()
{
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) return false;
    framebuffer_->bind();
    glViewport(0, 0, width_, height_);
    return true;
}

EglContext::~EglContext()
{
    destroy();
}

// The display is left initialised: EGL displays are shared by everyone in the process who asks
// for the same one (SDL too), so terminating it would end their contexts, and Mesa unloads its
// driver on the last terminate. Whatever was current before is made current again.
void EglContext::destroy()
{
    if (!display_) return;
    // Read before the switch below, which would replace them.
    const EGLDisplay previousDisplay = eglGetCurrentDisplay();
    const EGLContext previousContext = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    if (context_)
    {
        // The framebuffer's GL names belong to this context, so it has to be current while they
        // are deleted. destroy() zeroes the names, which leaves the following reset() nothing to
        // delete.
        if (framebuffer_ && eglMakeCurrent(display_, surface_, surface_, context_)) framebuffer_->destroy();
        framebuffer_.reset();
        // EGL puts off destroying a context that is still current, so it is released first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (surface_) eglDestroySurface(display_, surface_);
    // If this context was the current one, there is nothing to return to and the thread is left
    // without a context.
    if (previousContext != EGL_NO_CONTEXT && previousContext != context_)
        eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
    display_ = context_ = surface_ = nullptr;
}

} // namespace engine

#endif
