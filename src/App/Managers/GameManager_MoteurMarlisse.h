#pragma once

#include "App/Managers/AGameManager.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Color.h"

#include <vector>

class UILineRenderer;

/// The motor-room scene's game manager: on its first frame it deals the colours out to the
/// voltage curves at random and marks the curve with the lowest voltage as the faulty one.
class GameManager_MoteurMarlisse : public AGameManager {
public:
    /// Consumed by the dealing: empty afterwards.
    std::vector<Color> curvesColor;
    /// The curves; each node also carries a `CurveData`.
    std::vector<Ref<UILineRenderer>> lineRenderers;

protected:
    /// With as many colours as curves: deals them and marks the faulty curve. Otherwise logs an
    /// error and leaves the curves' colours and marks as they are.
    void Start() override;

private:
    /// Each curve in list order takes a colour drawn uniformly from those left.
    void RandomizeCurvesColor();
    /// The first curve of the smallest `LowestVoltage` is marked not correct; the others keep
    /// their marks. Curves without a `CurveData` are passed over.
    void SetIncorrectCurve();
};
