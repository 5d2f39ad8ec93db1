target_sources(Platform PRIVATE
    Log/Debug.cpp Log/Debug.h
    Log/LogCapture.h
    Log/Logger.h
    Log/LogType.h)
