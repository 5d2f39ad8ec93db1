target_sources(Platform PRIVATE
    Host/FrameOrder.h
    Host/Host.cpp Host/Host.h)
