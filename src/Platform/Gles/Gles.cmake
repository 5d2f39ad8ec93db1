# The screen renderer on OpenGL ES 3.0: a headless EGL context without a surface (or the desktop
# window's context), the 3D pass, the camera picture behind it and the UI on top. The GL and EGL
# headers stay in this folder.
target_sources(Platform PRIVATE
    Gles/CanvasPainter.cpp Gles/CanvasPainter.h
    Gles/GlesContext.cpp Gles/GlesContext.h
    Gles/GlesShaders.cpp Gles/GlesShaders.h
    Gles/ScreenRenderer.cpp Gles/ScreenRenderer.h)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET egl glesv2)
target_link_libraries(Platform PRIVATE PkgConfig::GLES)
# Tests render many pictures: keep the renderer optimised in debug builds as well.
set_source_files_properties(Gles/ScreenRenderer.cpp PROPERTIES COMPILE_OPTIONS -O2)
# The canvas painter draws the UI with Cairo and the DejaVu fonts through FreeType; their headers stay
# in CanvasPainter.cpp.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2 fontconfig)
target_link_libraries(Platform PRIVATE PkgConfig::CAIRO)
