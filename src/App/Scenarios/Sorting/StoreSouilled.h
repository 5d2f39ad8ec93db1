#pragma once

#include "App/Scenarios/Sorting/SouilledObject.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/XR/InteractionEventArgs.h"

#include <vector>

/// A storage place for one family, beside a select-interactable: selecting it (from no selection)
/// takes in the selected objects of its family, lays them out on its disc of radius `size` about
/// its node, apart from each other and from what it took in before, and deselects them.
class StoreSouilled : public Component {
public:
    /// Draws of a position for one object before it is left at the last one.
    static constexpr int kMaxTries = 10000;

    /// The objects taken in by the last insertion.
    const std::vector<Ref<SouilledObject>>& GetP_souilleds() const { return p_souilleds; }
    void SetP_souilleds(std::vector<Ref<SouilledObject>> souilleds) { p_souilleds = std::move(souilleds); }
    void Insert();

    SouilledObject::Familly p_familly = SouilledObject::Familly::Type1;
    std::vector<Ref<SouilledObject>> p_souilleds;
    float size = 0.125f;

protected:
    void Start() override;

private:
    void OnFirstSelect(SelectEnterEventArgs args);
    /// Inside the disc and farther than the sum of the radii from every other object laid out
    /// here; the bounds are strict.
    bool ValidPosition(const SouilledObject& object) const;

    /// Everything this place has taken in, the last insertion included.
    std::vector<Ref<SouilledObject>> _laidOut;
};
