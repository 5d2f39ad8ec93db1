#pragma once

#include "App/Widgets/ProgressBarBase.h"
#include "Platform/Core/Ref.h"
#include "Platform/Serialization/EnumNames.h"

class Image;
class RectTransform;

namespace Gaugelet {

/// Shows the normalised value as an image's fill amount, or by stretching a rectangle's anchors
/// in one of four directions.
class ProgressBar : public ProgressBarBase {
public:
    enum class FillMode { FillAmount = 0, Stretch = 1 };
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Axis DirectionToAxis() const;
    Image* FillImage() const;
    RectTransform* FillRect() const;

    FillMode fillMode = FillMode::FillAmount;
    Ref<Image> fillImage;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;

protected:
    void OnValueChangedCore(float value) override;
};

VONTRA_ENUM_NAMES(ProgressBar::FillMode, FillAmount, Stretch)
VONTRA_ENUM_NAMES(ProgressBar::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

}  // namespace Gaugelet
