#include "App/Widgets/ProgressBar.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"

namespace Gaugelet {

ProgressBar::Axis ProgressBar::DirectionToAxis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? Axis::Horizontal : Axis::Vertical;
}

Image* ProgressBar::FillImage() const { return fillImage.get(); }
RectTransform* ProgressBar::FillRect() const { return fillRect.get(); }

void ProgressBar::OnValueChangedCore(float) {
    // The raw argument is ignored, as both modes need a share between 0 and 1.
    const float a = GetNormalizedValue();
    if (fillMode == FillMode::FillAmount) {
        if (fillImage)
            fillImage->SetFillAmount(a);
        return;
    }
    if (fillMode != FillMode::Stretch || !fillRect)
        return;
    // Anchors are fractions of the parent. At 0.25 the fill spans 0 to 0.25 from left to right but
    // 0.75 to 1 from right to left; the vertical directions do the same in y.
    switch (direction) {
    case Direction::LeftToRight: fillRect->anchorMin = {0, 0}, fillRect->anchorMax = {a, 1}; break;
    case Direction::RightToLeft: fillRect->anchorMin = {1 - a, 0}, fillRect->anchorMax = {1, 1}; break;
    case Direction::BottomToTop: fillRect->anchorMin = {0, 0}, fillRect->anchorMax = {1, a}; break;
    case Direction::TopToBottom: fillRect->anchorMin = {0, 1 - a}, fillRect->anchorMax = {1, 1}; break;
    }
}

}  // namespace Gaugelet

void RegisterProgressBar(TypeRegistry& registry) {
    using Gaugelet::ProgressBar;
    registry.Register<ProgressBar>("ProgressBar", "Gaugelet.ProgressBar")
        .Describe("Shows the normalised value as an image's fill amount, or by stretching a rectangle's anchors in one of four directions.")
        .Base<Gaugelet::ProgressBarBase>()
        .Fields(VONTRA_FIELDS(fillMode, fillImage, direction, fillRect));
}
