/*
 * Gathers the selected objects of one family and scatters them by random draws until each finds a
 * free spot. Start connects the first-select event to Insert, which can also be called directly.
 * Each insertion replaces the public list, while a private list builds up across insertions so
 * that new objects keep clear of earlier ones.
 */
#include "App/Scenarios/Sorting/StoreSouilled.h"

#include "Platform/Core/Find.h"
#include "Platform/Log/Debug.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Random.h"
#include "Platform/XR/XRBaseInteractable.h"

#include <algorithm>

void StoreSouilled::Start() {
    auto* interactable = GetNode().GetComponent<XRBaseInteractable>();
    if (!interactable) {
        Debug::LogWarning("The storage place " + GetNode().GetName() + " has no select-interactable: it can't be selected", this);
        return;
    }
    interactable->firstSelectEntered.AddListener(this, &StoreSouilled::OnFirstSelect);
}

void StoreSouilled::OnFirstSelect(SelectEnterEventArgs) { Insert(); }

void StoreSouilled::Insert() {
    p_souilleds.clear();
    for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true))
        if (object->IsSelected() && object->GetFamilly1() == p_familly)
            p_souilleds.emplace_back(object);
    // References that have gone empty are dropped first. The search below then keeps an object
    // that is selected and taken in again from being listed twice.
    std::erase_if(_laidOut, [](const Ref<SouilledObject>& object) { return !object; });
    for (const Ref<SouilledObject>& object : p_souilleds)
        if (std::find(_laidOut.begin(), _laidOut.end(), object) == _laidOut.end())
            _laidOut.push_back(object);

    for (const Ref<SouilledObject>& ref : p_souilleds) {
        SouilledObject* object = ref.get();
        if (!object)
            continue;
        object->IsStored = true;
        // With a place no larger than the object the range is reversed; it is drawn all the same.
        const float a = object->GetSize() - size;
        const float b = size - object->GetSize();
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        // The position is tested before the first draw, so an object already on a free spot inside
        // the disc stays where it is.
        for (int tries = 0; !ValidPosition(*object) && tries < kMaxTries; ++tries) {
            // With a place of 0.125 and an object of 0.025, both coordinates run from -0.1 to 0.1.
            // That is a square: in an unscaled place the corner (0.1, 0, 0.1) lies about 0.141
            // from the centre, and ValidPosition refuses it.
            const Vector3 local(Random::Range(low, high), 0.0f, Random::Range(low, high));
            object->GetNode().SetPosition(GetNode().TransformPoint(local));
        }
        object->SetSelected(false);
    }
}

bool StoreSouilled::ValidPosition(const SouilledObject& object) const {
    const Vector3 position = object.GetNode().GetPosition();
    for (const Ref<SouilledObject>& other : _laidOut) {
        if (!other || other.get() == &object || other->IsDestroyPending())
            continue;
        // The negated comparison also refuses a distance that is not a number.
        if (!(Vector3::Distance(other->GetNode().GetPosition(), position) > other->GetSize() + object.GetSize()))
            return false;
    }
    // For an object as large as the place the limit is 0, which no distance is below, so it uses
    // up all its draws.
    return Vector3::Distance(position, GetNode().GetPosition()) < size - object.GetSize();
}

void RegisterStoreSouilled(TypeRegistry& registry) {
    registry.Register<StoreSouilled>("StoreSouilled")
        .Describe("A storage place for one family, beside a select-interactable: selecting it (from no selection) takes in the selected objects of its family, lays them out on its disc of radius `size` about its node, apart from each other and from what it took in before, and deselects them.")
        .Fields(VONTRA_FIELDS(p_familly, p_souilleds, size))
        .Method("Insert", &StoreSouilled::Insert);
}
