#include "Platform/Window/DesktopWindow.h"

#include "Platform/Gles/GlesContext.h"
#include "Platform/Gles/ScreenRenderer.h"
#include "Platform/Window/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

struct DesktopWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;

    ~Sdl() {
        if (context) {
            GlesContext::UseWindowContext({});
            SDL_GL_DeleteContext(context);
        }
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

/// The key at a place of the keyboard (a physical key, whatever the layout prints on it).
std::optional<Key> KeyAt(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    default: return std::nullopt;
    }
}

int MouseButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

/// The window's size for a screen of width × height: the largest whole fraction of it (up to an
/// eighth) that fits the desktop's usable area, room left for the window's frame.
SDL_Point WindowSize(int width, int height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return {width, height};
    int divisor = 1;
    while (divisor < 8 && (width / divisor > usable.w - 32 || height / divisor > usable.h - 64))
        ++divisor;
    return {std::max(1, width / divisor), std::max(1, height / divisor)};
}

Error NoDisplay() {
    return Error{ErrorCode::Unsupported, "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)", {}};
}

Error WindowError(const std::string& what) {
    return Error{ErrorCode::Unsupported, what + ": " + SDL_GetError(), {}};
}

}  // namespace

DesktopWindow::DesktopWindow(std::unique_ptr<Sdl> sdl) : _sdl(std::move(sdl)) {}

DesktopWindow::~DesktopWindow() = default;

Result<std::unique_ptr<DesktopWindow>> DesktopWindow::Open(const std::string& title, int width, int height) {
    // With no display named, SDL's drivers would only print their own complaints (a missing
    // XDG_RUNTIME_DIR) before finding none; the same answer comes without them.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        return NoDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return WindowError("cannot open a window");
    auto sdl = std::make_unique<Sdl>();
    // Without a display SDL falls back on drivers that show nothing; only someone who asks for
    // one by name gets it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER"))
        return NoDisplay();
    sdl->width = width;
    sdl->height = height;
    const SDL_Point size = WindowSize(width, height);
    // The screen renderer draws with the window's OpenGL ES 3 context, as on a phone.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    sdl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!sdl->window)
        return WindowError("cannot open a window");
    sdl->context = SDL_GL_CreateContext(sdl->window);
    if (!sdl->context)
        return WindowError("cannot draw into the window (no OpenGL ES 3 context)");
    SDL_GL_SetSwapInterval(0);  // the frame loop keeps its own pace
    SDL_Window* window = sdl->window;
    SDL_GLContext context = sdl->context;
    GlesContext::UseWindowContext([window, context] { SDL_GL_MakeCurrent(window, context); });
    SDL_ShowWindow(sdl->window);
    SDL_StartTextInput();
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(sdl)));
}

void DesktopWindow::Poll(WindowInput& input) {
    // Screen pixels count rows from the bottom; the window counts them from the top.
    auto screenPoint = [this](int x, int y) {
        // Pointer positions come back in screen pixels however the window is sized.
        int w = 0, h = 0;
        SDL_GetWindowSize(_sdl->window, &w, &h);
        const float sx = w > 0 ? static_cast<float>(_sdl->width) / w : 1.0f, sy = h > 0 ? static_cast<float>(_sdl->height) / h : 1.0f;
        return Vector2{std::floor((x + 0.5f) * sx), static_cast<float>(_sdl->height - 1) - std::floor((y + 0.5f) * sy)};
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        WindowEvent out;
        switch (event.type) {
        case SDL_QUIT:
            out.kind = WindowEvent::Kind::Close;
            break;
        case SDL_MOUSEMOTION:
            out.kind = WindowEvent::Kind::PointerMove;
            out.position = screenPoint(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = event.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::ButtonDown : WindowEvent::Kind::ButtonUp;
            out.position = screenPoint(event.button.x, event.button.y);
            out.button = MouseButton(event.button.button);
            if (out.button < 0)
                continue;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = KeyAt(event.key.keysym.scancode);
            if (!key || event.key.repeat)
                continue;
            out.kind = event.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            out.key = *key;
            break;
        }
        case SDL_TEXTINPUT:
            out.kind = WindowEvent::Kind::Text;
            out.text = event.text.text;
            break;
        default:
            continue;
        }
        input.Push(std::move(out));
    }
}

void DesktopWindow::Present() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_sdl->window, &w, &h);
    ScreenRenderer::Present(w, h);
    SDL_GL_SwapWindow(_sdl->window);
}
