# The QR decoder adapter: our own luminance source, binarizer and bit matrix in front of
# zxing-cpp, which stays out of every header.
target_sources(Platform PRIVATE
    Qr/BitMatrix.cpp Qr/BitMatrix.h
    Qr/FinderPatternSearch.cpp Qr/FinderPatternSearch.h
    Qr/GlobalHistogramBinarizer.cpp Qr/GlobalHistogramBinarizer.h
    Qr/LocalAverageBinarizer.cpp Qr/LocalAverageBinarizer.h
    Qr/LuminanceSource.cpp Qr/LuminanceSource.h
    Qr/QrDecoder.cpp Qr/QrDecoder.h
    Qr/QrEncoder.cpp Qr/QrEncoder.h)
target_link_libraries(Platform PRIVATE ZXing::ZXing)
