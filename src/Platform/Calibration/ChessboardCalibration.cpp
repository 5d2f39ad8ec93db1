/*
 * Measures a lens from pictures of a flat chessboard with OpenCV. Each picture is turned to grey
 * and searched for the board; where it is found, its refined corners are paired with the same
 * ideal board points. Once at least three pictures have given corners, one calibration over all
 * pairs yields the pinhole, the distortion and the error. A bad board size, pictures of unequal
 * size or too few boards end it with an error instead.
 */
#include "Platform/Calibration/ChessboardCalibration.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

Result<ChessboardCalibration> ChessboardCalibration::FromPictures(const std::vector<CalibrationPicture>& pictures,
                                                                  int columns, int rows) {
    if (columns < 2 || rows < 2)
        return Error{ErrorCode::InvalidInput, "a chessboard has at least 2 × 2 inner corners", ""};
    ChessboardCalibration result;
    // The board's points are counted in squares, row by row and flat at z = 0. The printed size
    // would only scale the board's distances, which are not kept, so it need not be known.
    std::vector<cv::Point3f> board;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            board.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
    std::vector<std::vector<cv::Point3f>> objectPoints;
    std::vector<std::vector<cv::Point2f>> imagePoints;
    cv::Size size;
    for (const CalibrationPicture& picture : pictures) {
        ++result.picturesTried;
        // The first picture sets the size that the others must match, as one camera matrix serves
        // them all.
        if (size.width == 0)
            size = cv::Size(picture.width, picture.height);
        if (picture.width != size.width || picture.height != size.height)
            return Error{ErrorCode::InvalidInput,
                         "the pictures differ in size (" + std::to_string(size.width) + " x " + std::to_string(size.height) +
                             " and " + std::to_string(picture.width) + " x " + std::to_string(picture.height) + ")",
                         ""};
        cv::Mat grey(picture.height, picture.width, CV_8UC1);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Color32& c = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
                // The integer weights add up to 1000, so the result stays within 0 to 255: (200,
                // 100, 50) gives 124200 / 1000 = 124.
                grey.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>((c.r * 299 + c.g * 587 + c.b * 114) / 1000);
            }
        std::vector<cv::Point2f> corners;
        // A picture without the whole board is passed over but still counts as tried.
        if (!cv::findChessboardCorners(grey, cv::Size(columns, rows), corners,
                                       cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
            continue;
        // Moves each corner to a sub-pixel place within 5 pixels to each side, stopping after 40
        // rounds or a shift below 0.001.
        cv::cornerSubPix(grey, corners, cv::Size(5, 5), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 40, 0.001));
        // Both lists grow together, so entry i of each belongs to the same picture.
        imagePoints.push_back(std::move(corners));
        objectPoints.push_back(board);
    }
    result.picturesUsed = static_cast<int>(imagePoints.size());
    // An empty list of pictures also ends here, before OpenCV is called.
    if (result.picturesUsed < 3)
        return Error{ErrorCode::InvalidInput,
                     "the chessboard of " + std::to_string(columns) + " x " + std::to_string(rows) +
                         " inner corners was found in " + std::to_string(result.picturesUsed) + " of " +
                         std::to_string(result.picturesTried) + " pictures; at least 3 are needed",
                     ""};
    cv::Mat camera, coefficients;
    std::vector<cv::Mat> rotations, translations;
    const double rms = cv::calibrateCamera(objectPoints, imagePoints, size, camera, coefficients, rotations, translations);
    LensCalibration& lens = result.lens;
    lens.fx = camera.at<double>(0, 0);
    lens.fy = camera.at<double>(1, 1);
    lens.cx = camera.at<double>(0, 2);
    lens.cy = camera.at<double>(1, 2);
    // OpenCV orders the coefficients k1, k2, p1, p2, k3, so the tangential pair sits before k3.
    lens.k1 = coefficients.at<double>(0);
    lens.k2 = coefficients.at<double>(1);
    lens.p1 = coefficients.at<double>(2);
    lens.p2 = coefficients.at<double>(3);
    lens.k3 = coefficients.at<double>(4);
    lens.width = size.width;
    lens.height = size.height;
    lens.reprojectionError = rms;
    return result;
}
