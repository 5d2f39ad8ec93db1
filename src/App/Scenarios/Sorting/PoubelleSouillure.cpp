/*
 * Works in two passes over the soiled objects: the matching ones are first gathered as references,
 * then each is told to dispose of itself. A second search decides from the trashed flags whether
 * the event is due.
 */
#include "App/Scenarios/Sorting/PoubelleSouillure.h"

#include "Platform/Core/Find.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <vector>

void PoubelleSouillure::Trash() {
    // By reference: an object thrown away outside a frame is destroyed at once, with its children.
    std::vector<Ref<SouilledObject>> toTrash;
    for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true))
        if (object->IsSelected() && object->GetFamilly1() == p_familly)
            toTrash.emplace_back(object);
    for (const Ref<SouilledObject>& object : toTrash)
        if (object)
            object->Trash();
    // An object whose disposal is still playing may be found here, but its flag is already set.
    // With no object left at all, the event fires on each call.
    for (SouilledObject* object : FindObjectsOfType<SouilledObject>(true))
        if (!object->IsTrashed())
            return;
    NoTrashLeft.Invoke();
}

void RegisterPoubelleSouillure(TypeRegistry& registry) {
    registry.Register<PoubelleSouillure>("PoubelleSouillure")
        .Describe("A bin for one family: `Trash` throws away the selected objects of its family (each plays its disposal and disappears) and invokes `NoTrashLeft`, before the disposals end, once every soiled object of the loaded scenes is thrown away (a stored object is not).")
        .Fields(VONTRA_FIELDS(p_familly, NoTrashLeft))
        .Method("Trash", &PoubelleSouillure::Trash);
}
