#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Routines/Routine.h"
#include "Platform/Serialization/EnumNames.h"
#include "Platform/XR/InteractionEventArgs.h"

#include <string>

class Node;

/// A soiled object to sort, beside a select-interactable: each select toggles its selection
/// marker, a filter shows its highlight look instead of its normal look, a storage place takes it
/// in (`IsStored`) and a bin throws it away (`Trash`: its "Destroy" animation plays, then the node
/// is destroyed).
class SouilledObject : public Component {
public:
    enum class Familly { Type1 = 0, Type2 = 1, Type3 = 2 };
    static constexpr int kFamillyCount = 3;
    /// The family's name as the learner reads it ("Type1", "Type2", "Type3").
    static std::string FamillyName(Familly familly);

    /// Selected exactly while the selection marker is active (itself, whatever its parents).
    bool IsSelected() const;
    void SetSelected(bool selected);
    /// The highlight look is shown instead of the normal look.
    bool IsFilterHighlighted() const;
    void SetFilterHighlighted(bool highlighted);
    Familly GetFamilly1() const { return _familly; }
    void SetFamilly1(Familly familly) { _familly = familly; }
    /// The object's radius in scene units.
    float GetSize() const { return _size; }
    void SetSize(float size) { _size = size; }
    bool IsTrashed() const { return _isTrashed; }
    /// Marks the object thrown away and starts its disposal; an object already thrown away is
    /// left to the disposal under way.
    void Trash();

    Ref<Node> _defaultObject;
    Ref<Node> _filterHightlight;
    Ref<Node> _selectHightlight;
    Familly _familly = Familly::Type1;
    float _size = 0.025f;
    bool IsStored = false;

protected:
    void Start() override;

private:
    void ToggleSelection(SelectEnterEventArgs args);
    Routine TrashRoutine();

    bool _isTrashed = false;
};

VONTRA_ENUM_NAMES(SouilledObject::Familly, Type1, Type2, Type3)
