# The timeline player, the video player and the device camera's texture, on Video's decoder and
# live camera.
target_sources(Platform PRIVATE
    Media/PlayableDirector.cpp Media/PlayableDirector.h
    Media/VideoPlayer.cpp Media/VideoPlayer.h
    Media/WebCamTexture.cpp Media/WebCamTexture.h)
