#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"

#include <cstdint>

class Image;

/// One element of an electrical scheme (a cable, a switch) that the learner toggles between an
/// active and an inactive look.
class ElectricSchemeSelectionElement : public Component {
public:
    /// Flips `IsActive`, recolours the fill and the border, then raises `OnInvert`.
    void InvertState();

    std::int32_t Id = 0;
    bool IsActive = false;
    Ref<Image> inside;
    Ref<Image> outline;
    Color activeColor = Color::white();
    /// Overwritten on the first frame: `activeColor` at a third of full alpha.
    Color modifiedInsideActiveColor = Color::white();
    Color inactiveColor = Color::white();
    /// Overwritten on the first frame: `inactiveColor` at a third of full alpha.
    Color modifiedInsideInactiveColor = Color::white();
    Event<> OnInvert;

protected:
    /// Works out the two fill colours; the images keep their configured colours until the
    /// first toggle.
    void Start() override;
};
