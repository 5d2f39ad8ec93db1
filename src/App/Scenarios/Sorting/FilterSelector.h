#pragma once

#include "App/Scenarios/Sorting/SouilledObject.h"
#include "Platform/Core/Component.h"

/// The family filter: the objects of the current family show their highlight look, the others
/// their normal look, and the control's text label names the family. Stepping is clamped to the
/// families (no wrap-around); while the control is disabled every object shows its normal look.
class FilterSelector : public Component {
public:
    SouilledObject::Familly GetCurrentFilter() const { return _currentFilter; }
    void SetCurrentFilter(SouilledObject::Familly filter);
    /// Moves the filter by `incr` families, stopping at the first and the last.
    void IncrementValue(int incr);

    SouilledObject::Familly _currentFilter = SouilledObject::Familly::Type1;

protected:
    /// Applies `_currentFilter`: the one time the filter is applied without a call.
    void Start() override;
    /// Every soiled object back to its normal look; enabling again applies nothing until the
    /// filter is set.
    void OnDisable() override;
};
