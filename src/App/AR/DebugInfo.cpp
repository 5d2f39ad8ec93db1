/*
 * Rebuilds a label's text from the tracker on each update, reading the state afresh and keeping
 * nothing between frames. Without a tracker or a label the update does nothing, so the last text
 * stays.
 */
#include "App/AR/DebugInfo.h"

#include "Platform/Serialization/EnumNames.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/UI/Text.h"
#include "Plinthar/QRCodeTracker.h"

namespace {

std::string StateName(Plinthar::TrackingState state) {
    for (const EnumName& entry : NamesOfEnum<Plinthar::TrackingState>())
        if (entry.value == static_cast<int>(state))
            return std::string(entry.name);
    // A state missing from the name table is shown as its number instead of an empty part.
    return std::to_string(static_cast<int>(state));
}

}  // namespace

void DebugInfo::Update() {
    if (!p_codeTracker || !text)
        return;
    const Plinthar::QRCodeTracker& tracker = *p_codeTracker;
    if (tracker.trackingState() == Plinthar::TrackingState::Searching) {
        text->SetText("Searching...");
        // Leaving here keeps a registered text and precision out of the label during a search.
        return;
    }
    // With no registered text the first part is empty and the line starts with " : ".
    text->SetText(tracker.registeredString().value_or("") + " : " + StateName(tracker.trackingState()) + " : " +
                  NumberFormat::General(tracker.lastPrecision));
}

void RegisterDebugInfo(TypeRegistry& registry) {
    registry.Register<DebugInfo>("DebugInfo")
        .Describe("Shows the tracker's state in a label each frame: \"Searching...\" while it searches, else \"<registered text> : <state> : <last precision>\".")
        .Fields(VONTRA_FIELDS(p_codeTracker, text));
}
