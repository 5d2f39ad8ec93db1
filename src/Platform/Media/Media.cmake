# The device's live camera picture and capture devices (libavdevice), the timeline player, and the video player on the system's FFmpeg libraries (whose headers stay
# in this folder's .cpp files); the clip writer makes sample and test clips with them.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil libavdevice)
target_sources(Platform PRIVATE
    Media/FFmpegSupport.cpp Media/FFmpegSupport.h
    Media/LiveCamera.cpp Media/LiveCamera.h
    Media/PlayableDirector.cpp Media/PlayableDirector.h
    Media/VideoClipWriter.cpp Media/VideoClipWriter.h
    Media/VideoDecoder.cpp Media/VideoDecoder.h
    Media/VideoPlayer.cpp Media/VideoPlayer.h
    Media/WebCamTexture.cpp Media/WebCamTexture.h)
target_link_libraries(Platform PRIVATE PkgConfig::FFMPEG)
