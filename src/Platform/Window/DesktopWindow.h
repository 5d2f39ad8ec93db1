#pragma once

#include "Platform/Core/Error.h"

#include <memory>
#include <string>

class WindowInput;

/// A window on the desktop (SDL2) that shows the screen as the screen renderer draws it, with the
/// window's OpenGL ES 3 context, and reports what the mouse and the keyboard do in it. It stands
/// for a screen of `width` × `height` pixels whatever size the window has: the picture is scaled
/// into it and pointer positions are scaled back. It opens
/// at the screen's size, or at a half, a third… of it when that doesn't fit on the desktop.
class DesktopWindow {
public:
    /// Opens the window; the error tells why it can't (no display, for one).
    static Result<std::unique_ptr<DesktopWindow>> Open(const std::string& title, int width, int height);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Takes every event that has happened in the window since the last call into `input`.
    void Poll(WindowInput& input);
    /// Shows the frame the screen renderer drew last.
    void Present();

private:
    struct Sdl;
    explicit DesktopWindow(std::unique_ptr<Sdl> sdl);
    std::unique_ptr<Sdl> _sdl;
};
