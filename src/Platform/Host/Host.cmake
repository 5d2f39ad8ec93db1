target_sources(Platform PRIVATE
    Host/FrameOrder.h
    Host/HeadlessRunner.cpp Host/HeadlessRunner.h
    Host/Host.cpp Host/Host.h
    Host/PlatformTypes.cpp Host/PlatformTypes.h
    Host/PlayScript.cpp Host/PlayScript.h
    Host/PlayScriptSchema.cpp
    Host/ProjectCheck.cpp Host/ProjectCheck.h
    Host/SchemaFiles.cpp Host/SchemaFiles.h
    Host/RunReport.cpp Host/RunReport.h
    Host/RunReportCharts.cpp Host/RunReportCharts.h)
