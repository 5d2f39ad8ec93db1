#pragma once

#include "Platform/Calibration/LensCalibration.h"
#include "Platform/Core/Error.h"
#include "Platform/Math/Color.h"

#include <vector>

/// One picture for a calibration: width × height, top row first.
struct CalibrationPicture {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

/// What a chessboard calibration found.
struct ChessboardCalibration {
    LensCalibration lens;
    int picturesUsed = 0;  // the pictures in which the whole board was found
    int picturesTried = 0;

    /// Calibrates from pictures of a printed chessboard of `columns` × `rows` inner corners
    /// (squares of any printed size); all pictures of one size. Needs the board in at least
    /// three pictures, seen from different sides.
    static Result<ChessboardCalibration> FromPictures(const std::vector<CalibrationPicture>& pictures, int columns,
                                                      int rows);
};
