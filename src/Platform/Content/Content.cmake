# Content bundles: zip archives of a project folder, opened in place or downloaded.
target_sources(Platform PRIVATE
    Content/BundleRequest.cpp Content/BundleRequest.h
    Content/ContentBundle.cpp Content/ContentBundle.h
    Content/ContentPaths.cpp Content/ContentPaths.h)
target_link_libraries(Platform PUBLIC PkgConfig::LIBZIP)
