/*
 * Chooses which OpenGL ES context the calling thread draws with: the window's, when a function for
 * making it current is registered, else a surfaceless EGL one built on the first request for it.
 * MakeCurrent comes before GL calls, and a caller holding GL names compares Generation with the
 * number it saw when it made them, since names don't carry over to another context.
 */
#include "Platform/Gles/GlesContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace {

struct Headless {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::string failure;
};

Headless& TheHeadless() {
    // Built once, on the first call; a failed attempt is kept with its reason too, so later calls
    // report the same failure without trying again.
    static Headless headless = [] {
        Headless h;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            h.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (h.display == EGL_NO_DISPLAY)
            h.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (h.display == EGL_NO_DISPLAY || !eglInitialize(h.display, &major, &minor)) {
            h.failure = "no EGL display can be opened";
            return h;
        }
        // eglCreateContext makes a context for the API bound at that moment, so this has to come
        // first.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            h.failure = "EGL offers no OpenGL ES";
            return h;
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        h.context = eglCreateContext(h.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (h.context == EGL_NO_CONTEXT)
            h.failure = "EGL can't make an OpenGL ES 3 context";
        return h;
    }();
    return headless;
}

std::function<void()>& WindowContext() {
    static std::function<void()> makeCurrent;
    return makeCurrent;
}

int& TheGeneration() {
    static int generation = 0;
    return generation;
}

}  // namespace

namespace GlesContext {

Error MakeCurrent() {
    if (const std::function<void()>& window = WindowContext()) {
        window();
        return {};
    }
    Headless& h = TheHeadless();
    if (h.context == EGL_NO_CONTEXT)
        return Error{ErrorCode::Unsupported, h.failure, {}};
    // Made current every time: a window's context (GLX or EGL) may have taken the thread's GL
    // calls since, without EGL knowing.
    if (!eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, h.context))
        return Error{ErrorCode::Unsupported, "the OpenGL ES context can't be made current", {}};
    return {};
}

int Generation() { return TheGeneration(); }

void UseWindowContext(std::function<void()> makeCurrent) {
    WindowContext() = std::move(makeCurrent);
    // Counts even when the same function is registered again, so holders of GL names rebuild then
    // too.
    ++TheGeneration();
}

}  // namespace GlesContext
