/*
 * Collects one QR code entry from a panel's labels and name input and hands it to the scene's
 * QRDataManager. The toggles only steer CurrentMode; Save reads all six value labels whatever the
 * mode. It checks everything first, then registers the entry, reloads the manager and swaps the
 * panel for the main menu, so any early return leaves the panel open.
 */
#include "App/AR/EditQRController.h"

#include "App/AR/QRDataManager.h"
#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/Toggle.h"
#include "Platform/UI/ToggleGroup.h"

#include <algorithm>
#include <charconv>

void EditQRController::Start() {
    CurrentPosition = Vector3(0, 0, 0);
    CurrentScale = Vector3(1, 1, 1);
    if (toggleGroup)
        for (Toggle* toggle : toggleGroup->GetNode().GetComponentsInChildren<Toggle>(true))
            toggle->onValueChanged.AddListener(this, &EditQRController::OnToggleChanged);
}

void EditQRController::OnToggleChanged(bool on) {
    // Toggles turning off are ignored, so a switch within the group sets the mode from the one
    // that turned on.
    if (!on || !toggleGroup)
        return;
    // The sibling index is cast straight to Mode, so the toggles' order in the scene matters: the
    // third, index 2, selects CZ.
    if (const Toggle* active = toggleGroup->GetFirstActiveToggle())
        CurrentMode = static_cast<Mode>(active->GetNode().GetSiblingIndex());
}

std::optional<float> EditQRController::ReadValue(const Ref<Text>& label, const char* labelName) {
    const std::string text = label ? label->GetText() : std::string();
    float value = 0.0f;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;  // a sign the parser doesn't take
    auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text must be used up: "+2.5" gives 2.5, but "1,5" stops at the comma and " 2"
    // fails on its leading space.
    if (!label || begin == end || error != std::errc() || stop != end) {
        Debug::LogError(std::string("EditQRController: the value of ") + labelName + " \"" + text + "\" is not a number",
                        this);
        return std::nullopt;
    }
    return value;
}

void EditQRController::Save() {
    if (!Name)
        return;
    QRDataManager* manager = QRDataManager::Inst();
    if (!manager) {
        Debug::LogError("EditQRController: no QRDataManager in the scene", this);
        return;
    }
    const std::string id = ID ? ID->GetText() : std::string();
    const auto& entries = manager->qRCodeConfigurationState.qRCodeDataInfos;
    // An identifier already in the list ends the save without a log entry.
    if (std::any_of(entries.begin(), entries.end(), [&id](const QRCodeDataInfo& entry) { return entry.ID == id; }))
        return;

    // All six labels are read before any result is tested, so one attempt logs every bad value.
    std::optional<float> values[] = {ReadValue(CX, "CX"), ReadValue(CY, "CY"), ReadValue(CZ, "CZ"),
                                     ReadValue(SX, "SX"), ReadValue(SY, "SY"), ReadValue(SZ, "SZ")};
    if (std::any_of(std::begin(values), std::end(values), [](const std::optional<float>& v) { return !v; }))
        return;
    // Reached with six valid numbers only, so a refused save leaves the previous position and
    // scale in place.
    CurrentPosition = Vector3(*values[0], *values[1], *values[2]);
    CurrentScale = Vector3(*values[3], *values[4], *values[5]);

    QRCodeDataInfo info(id, Name->GetText(),
                        Data::Box(Data::Vector3(CurrentPosition.x, CurrentPosition.y, CurrentPosition.z),
                                  Data::Vector3(CurrentScale.x, CurrentScale.y, CurrentScale.z)));
    // The reload and the change of panel wait for a successful registration, so the typed values
    // stay on screen after a failure.
    if (!manager->RegisterNewQRCodeDataInfoInState(info))
        return;
    manager->Reload();

    GetNode().SetActive(false);
    if (MainMenu)
        MainMenu->SetActive(true);
}

void RegisterEditQRController(TypeRegistry& registry) {
    registry.Register<EditQRController>("EditQRController")
        .Describe("The panel in which one new QR code entry is completed and saved into the QR configuration.")
        .Fields(VONTRA_FIELDS(toggleGroup, CurrentMode, MainMenu, CurrentPosition, CurrentScale, ID, Name, CX, CY, CZ, SX, SY, SZ))
        .Method("Save", &EditQRController::Save)
        .Method("OnToggleChanged", &EditQRController::OnToggleChanged);
}
