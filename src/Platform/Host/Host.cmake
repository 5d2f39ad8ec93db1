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
    Host/RunReportCharts.cpp Host/RunReportCharts.h
    # The play-script steps of the other folders: touches and keys, the UI, XR and the
    # synthetic world.
    Host/InputSteps.cpp Host/InputSteps.h
    Host/SyntheticWorldSteps.cpp Host/SyntheticWorldSteps.h
    Host/UISteps.cpp Host/UISteps.h
    Host/XRSteps.cpp Host/XRSteps.h)
