#pragma once

#include "App/Scenarios/Sorting/SouilledObject.h"
#include "Platform/Core/Component.h"
#include "Platform/Events/Event.h"

/// A bin for one family: `Trash` throws away the selected objects of its family (each plays its
/// disposal and disappears) and invokes `NoTrashLeft`, before the disposals end, once every soiled
/// object of the loaded scenes is thrown away (a stored object is not).
class PoubelleSouillure : public Component {
public:
    void Trash();

    SouilledObject::Familly p_familly = SouilledObject::Familly::Type1;
    Event<> NoTrashLeft;
};
