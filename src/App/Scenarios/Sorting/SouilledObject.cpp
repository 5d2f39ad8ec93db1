/*
 * Keeps the selection and filter state in the active flags of marker nodes rather than in fields
 * of its own, so whatever switches those nodes changes the state too. Start hooks the select event
 * of the interactable on the same node, and that event flips the marker. Disposal sets a flag
 * first, then destroys the node, either at once or from a routine that waits for the animation.
 */
#include "App/Scenarios/Sorting/SouilledObject.h"

#include "Platform/Animation/Animator.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/XR/XRBaseInteractable.h"

std::string SouilledObject::FamillyName(Familly familly) {
    for (const EnumName& name : NamesOfEnum<Familly>())
        if (name.value == static_cast<int>(familly))
            return std::string(name.name);
    // A value without a name falls back to its number, so 7 gives "7".
    return std::to_string(static_cast<int>(familly));
}

// Without a marker the object reads as unselected whatever SetSelected is given, so neither a bin
// nor a storage place takes it.
bool SouilledObject::IsSelected() const { return _selectHightlight && _selectHightlight->ActiveSelf(); }

void SouilledObject::SetSelected(bool selected) {
    if (_selectHightlight)
        _selectHightlight->SetActive(selected);
}

bool SouilledObject::IsFilterHighlighted() const { return _filterHightlight && _filterHightlight->ActiveSelf(); }

void SouilledObject::SetFilterHighlighted(bool highlighted) {
    // The two looks switch in opposite directions and each is optional. With only a normal look,
    // highlighting hides it and IsFilterHighlighted still answers false.
    if (_defaultObject)
        _defaultObject->SetActive(!highlighted);
    if (_filterHightlight)
        _filterHightlight->SetActive(highlighted);
}

void SouilledObject::Start() {
    auto* interactable = GetNode().GetComponent<XRBaseInteractable>();
    if (!interactable) {
        Debug::LogWarning("The soiled object " + GetNode().GetName() + " has no select-interactable: it can't be selected", this);
        return;
    }
    interactable->selectEntered.AddListener(this, &SouilledObject::ToggleSelection);
}

void SouilledObject::ToggleSelection(SelectEnterEventArgs) { SetSelected(!IsSelected()); }

void SouilledObject::Trash() {
    if (_isTrashed)
        return;
    // Set before the disposal starts, so that a second call during the animation returns early
    // instead of starting another routine, and a bin looking for what remains already passes over
    // this object.
    _isTrashed = true;
    // An inactive node can't run the disposal: it goes at once, as does one without an animation.
    if (GetNode().GetComponent<Animator>() && GetNode().ActiveInHierarchy()) {
        StartRoutine(TrashRoutine());
        return;
    }
    Object::Destroy(&GetNode());  // outside a frame this destroys the object itself: nothing after it
}

Routine SouilledObject::TrashRoutine() {
    // Stays 0 without an animator, and the destruction then follows a wait of no length.
    float length = 0.0f;
    if (auto* animator = GetNode().GetComponent<Animator>()) {
        animator->Play("Destroy");
        length = animator->GetCurrentAnimatorStateInfo(0).length;
    }
    co_await WaitForSeconds(length);
    Object::Destroy(&GetNode());
}

void RegisterSouilledObject(TypeRegistry& registry) {
    registry.Register<SouilledObject>("SouilledObject")
        .Describe("A soiled object to sort, beside a select-interactable: each select toggles its selection marker, a filter shows its highlight look instead of its normal look, a storage place takes it in (`IsStored`) and a bin throws it away (`Trash`: its \"Destroy\" animation plays, then the node is destroyed).")
        .Fields(VONTRA_FIELDS(_defaultObject, _filterHightlight, _selectHightlight, _familly, _size, IsStored))
        .Method("Trash", &SouilledObject::Trash)
        .Method("SetSelected", &SouilledObject::SetSelected)
        .Method("SetFilterHighlighted", &SouilledObject::SetFilterHighlighted)
        .Property("IsSelected", &SouilledObject::IsSelected)
        .Property("IsFilterHighlighted", &SouilledObject::IsFilterHighlighted)
        .Property("Familly1", &SouilledObject::GetFamilly1)
        .Property("Size", &SouilledObject::GetSize)
        .Property("IsTrashed", &SouilledObject::IsTrashed);
}
