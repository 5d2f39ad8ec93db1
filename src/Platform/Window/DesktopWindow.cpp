#include "Platform/Window/DesktopWindow.h"

#include "Platform/Rendering/Texture.h"
#include "Platform/Window/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

struct DesktopWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int textureWidth = 0;
    int textureHeight = 0;

    ~Sdl() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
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
    sdl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!sdl->window)
        return WindowError("cannot open a window");
    // Shown once it can be drawn into: a renderer may replace the window it is made for.
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (!sdl->renderer)
        return WindowError("cannot draw into the window");
    SDL_ShowWindow(sdl->window);
    // Pointer positions come back in screen pixels however the window is sized; a smaller window
    // shows the screen smoothly scaled.
    SDL_RenderSetLogicalSize(sdl->renderer, width, height);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_StartTextInput();
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(sdl)));
}

void DesktopWindow::Poll(WindowInput& input) {
    // Screen pixels count rows from the bottom; the window counts them from the top.
    auto screenPoint = [this](int x, int y) {
        return Vector2{static_cast<float>(x), static_cast<float>(_sdl->height - 1 - y)};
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

void DesktopWindow::Show(const Texture2D& picture) {
    Sdl& sdl = *_sdl;
    if (!sdl.texture || sdl.textureWidth != picture.width() || sdl.textureHeight != picture.height()) {
        if (sdl.texture)
            SDL_DestroyTexture(sdl.texture);
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                        picture.width(), picture.height());
        sdl.textureWidth = picture.width();
        sdl.textureHeight = picture.height();
        if (!sdl.texture)
            return;
        SDL_SetTextureBlendMode(sdl.texture, SDL_BLENDMODE_NONE);  // the screen is shown as drawn
    }
    SDL_UpdateTexture(sdl.texture, nullptr, picture.GetPixels32().data(), picture.width() * 4);
    SDL_RenderClear(sdl.renderer);
    // The picture's first row is the bottom one.
    SDL_RenderCopyEx(sdl.renderer, sdl.texture, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderPresent(sdl.renderer);
}
