target_sources(Platform PRIVATE
    Host/FrameOrder.h
    Host/HeadlessRunner.cpp Host/HeadlessRunner.h
    Host/Host.cpp Host/Host.h
    Host/PlatformTypes.cpp Host/PlatformTypes.h
    Host/PlayScript.cpp Host/PlayScript.h
    Host/RunReport.cpp Host/RunReport.h)
