# The screen renderer; cameras, render targets and textures, materials and renderers, the camera feed (picture files or the synthetic world
# of printed codes, with its ground truth), recorded debug lines and markers (the play-script
# steps that stage the synthetic world are the host's).
target_sources(Platform PRIVATE
    Rendering/Camera.cpp Rendering/Camera.h
    Rendering/CameraFeed.cpp Rendering/CameraFeed.h
    Rendering/DebugLines.cpp Rendering/DebugLines.h
    Rendering/DebugMarker.cpp Rendering/DebugMarker.h
    Rendering/DecalProjector.cpp Rendering/DecalProjector.h
    Rendering/Light.cpp Rendering/Light.h
    Rendering/Material.cpp Rendering/Material.h Rendering/MaterialCodec.h
    Rendering/Mesh.cpp Rendering/Mesh.h
    Rendering/MeshFilter.cpp Rendering/MeshFilter.h
    Rendering/MeshRenderer.cpp Rendering/MeshRenderer.h
    Rendering/Renderer.h
    Rendering/PictureDecoder.cpp Rendering/PictureDecoder.h
    Rendering/PictureHeader.cpp Rendering/PictureHeader.h
    Rendering/Screen.cpp Rendering/Screen.h
    Rendering/SyntheticFootage.cpp Rendering/SyntheticFootage.h
    Rendering/SyntheticQrPicture.cpp Rendering/SyntheticQrPicture.h
    Rendering/SyntheticQrPlane.cpp Rendering/SyntheticQrPlane.h
    Rendering/Texture.cpp Rendering/Texture.h
    Rendering/TouchPainter.cpp Rendering/TouchPainter.h)
target_include_directories(Platform PRIVATE ${STB_INCLUDE_DIR})
pkg_check_modules(LIBWEBP REQUIRED IMPORTED_TARGET libwebp)
target_link_libraries(Platform PRIVATE PkgConfig::LIBWEBP)

# Per-file flags:
# - the stb decoder is third-party code: keep its warnings out of the build;
# - tests render many pictures: keep the renderer optimised in debug builds as well.
set_source_files_properties(Rendering/PictureDecoder.cpp PROPERTIES COMPILE_OPTIONS -Wno-unused-function)
set_source_files_properties(Rendering/SyntheticQrPicture.cpp Rendering/SyntheticFootage.cpp PROPERTIES COMPILE_OPTIONS -O2)
