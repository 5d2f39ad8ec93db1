# The desktop window that plays a scene in real time: it shows the screen as the screen renderer
# draws it and feeds the mouse and the keyboard to the host's input. SDL2's headers stay in
# DesktopWindow.cpp.
target_sources(Platform PRIVATE
    Window/DesktopWindow.cpp Window/DesktopWindow.h
    Window/WindowInput.cpp Window/WindowInput.h
    Window/WindowPlayer.cpp Window/WindowPlayer.h)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(Platform PRIVATE PkgConfig::SDL2)
