# AprilTag 3 (Debian's libapriltag): the square fiducial markers that the tracker's benchmark
# compares with. Its headers stay in this folder's .cpp file.
pkg_check_modules(APRILTAG REQUIRED IMPORTED_TARGET apriltag)
target_sources(Platform PRIVATE AprilTag/AprilTagDetector.cpp AprilTag/AprilTagDetector.h)
# Debian splits the matrix and image helpers into a library of their own.
find_library(APRILTAG_UTILS_LIBRARY apriltag-utils REQUIRED)
target_link_libraries(Platform PRIVATE PkgConfig::APRILTAG ${APRILTAG_UTILS_LIBRARY})
