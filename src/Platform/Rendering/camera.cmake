# Cameras, render targets and textures, the camera feed (picture files or the synthetic world
# of printed codes), recorded debug lines and markers, and the play-script steps that stage
# the synthetic world.
target_sources(Platform PRIVATE
    Rendering/Camera.cpp Rendering/Camera.h
    Rendering/CameraFeed.cpp Rendering/CameraFeed.h
    Rendering/DebugLines.cpp Rendering/DebugLines.h
    Rendering/DebugMarker.cpp Rendering/DebugMarker.h
    Rendering/RenderingTypes.cpp
    Rendering/Screen.cpp Rendering/Screen.h
    Rendering/SyntheticQrPlane.cpp Rendering/SyntheticQrPlane.h
    Rendering/SyntheticWorldSteps.cpp Rendering/SyntheticWorldSteps.h
    Rendering/Texture.cpp Rendering/Texture.h)
target_include_directories(Platform PRIVATE ${STB_INCLUDE_DIR})
# The stb decoder is third-party code: keep its warnings out of the build.
set_source_files_properties(Rendering/CameraFeed.cpp PROPERTIES COMPILE_OPTIONS -Wno-unused-function)
