#pragma once

class BitMatrix;

namespace QrScan {

/// A quick look for what a code's finder patterns give in a black-and-white picture: three
/// places apart, with module sizes alike, where a row crosses dark, light, dark, light, dark runs
/// in about the proportions 1 : 1 : 3 : 1 : 1 and the middle column crosses the same. Generous
/// with the proportions (blur and perspective bend them); a picture without a code rarely
/// shows three such places.
/// With `lightOnDark` the colours are taken the other way round as well.
class FinderCandidates {
public:
    static bool Any(const BitMatrix& matrix, bool lightOnDark);
};

}  // namespace QrScan
