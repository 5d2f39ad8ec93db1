#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Serialization/EnumNames.h"

#include <optional>
#include <string>

class InputField;
class Node;
class Text;
class ToggleGroup;

/// Which value of a QR code's box is being edited: centre x, y, z or size x, y, z.
enum class Mode { CX = 0, CY = 1, CZ = 2, SX = 3, SY = 4, SZ = 5 };
VONTRA_ENUM_NAMES(Mode, CX, CY, CZ, SX, SY, SZ)

/// The panel in which one new QR code entry is completed and saved into the QR configuration.
/// The identifier comes from the `ID` label, the name from the `Name` input, the box from the
/// six value labels; the mode toggles choose which value is being edited.
class EditQRController : public Component {
public:
    /// Saves the entry and goes back to the main menu. Nothing happens without a `Name` input or
    /// when the list already holds the identifier; a value label that isn't a number, or a file
    /// that can't be written, is logged and the panel stays open.
    void Save();
    /// Listens to the mode toggles: when one turns on, the mode becomes the position of the
    /// group's first active toggle among its siblings.
    void OnToggleChanged(bool on);

    /// The six mode toggles are below this group's node, one per `Mode`, in its order.
    Ref<ToggleGroup> toggleGroup;

    Mode CurrentMode = Mode::CX;
    Ref<Node> MainMenu;
    Vector3 CurrentPosition;
    Vector3 CurrentScale = Vector3::one();
    Ref<Text> ID;
    Ref<InputField> Name;
    Ref<Text> CX;
    Ref<Text> CY;
    Ref<Text> CZ;
    Ref<Text> SX;
    Ref<Text> SY;
    Ref<Text> SZ;

protected:
    void Start() override;

private:
    /// The label's text as a number ("." as the decimal separator); nothing, logged, when it
    /// isn't one or there is no label.
    std::optional<float> ReadValue(const Ref<Text>& label, const char* labelName);
};
