# Video on the system's FFmpeg libraries (whose headers stay in this folder's .cpp files): the
# decoder of clips, the live camera picture and capture devices (libavdevice), and the clip
# writer that makes sample and test clips.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil libavdevice)
target_sources(Platform PRIVATE
    Video/FFmpegSupport.cpp Video/FFmpegSupport.h
    Video/LiveCamera.cpp Video/LiveCamera.h
    Video/VideoClipWriter.cpp Video/VideoClipWriter.h
    Video/VideoDecoder.cpp Video/VideoDecoder.h)
target_link_libraries(Platform PRIVATE PkgConfig::FFMPEG)
