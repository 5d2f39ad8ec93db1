target_sources(Platform PRIVATE Time/Time.cpp Time/Time.h)
