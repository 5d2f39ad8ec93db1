target_sources(Platform PRIVATE
    Content/ContentBundle.cpp Content/ContentBundle.h)
target_link_libraries(Platform PUBLIC PkgConfig::LIBZIP)
