# The device's live camera picture.
target_sources(Platform PRIVATE Media/WebCamTexture.cpp Media/WebCamTexture.h)
