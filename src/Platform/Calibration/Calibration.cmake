# Lens calibration on OpenCV's calibration modules (core, imgproc, calib3d; Debian's narrow
# -dev packages ship no CMake or pkg-config file). OpenCV's headers stay in this folder's .cpp
# files.
find_path(OPENCV_INCLUDE_DIR opencv2/calib3d.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(_module core imgproc calib3d)
    find_library(OPENCV_${_module}_LIBRARY opencv_${_module} REQUIRED)
    target_link_libraries(Platform PRIVATE ${OPENCV_${_module}_LIBRARY})
endforeach()
target_sources(Platform PRIVATE
    Calibration/ChessboardCalibration.cpp Calibration/ChessboardCalibration.h
    Calibration/LensCalibration.cpp Calibration/LensCalibration.h)
set_source_files_properties(Calibration/ChessboardCalibration.cpp Calibration/LensCalibration.cpp
    PROPERTIES COMPILE_OPTIONS "-isystem;${OPENCV_INCLUDE_DIR}")
# Every pixel of a recorded or rendered distorted picture goes through the lens remap.
vontra_optimise_when_sanitized(Calibration/LensCalibration.cpp)
