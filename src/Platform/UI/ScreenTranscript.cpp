/*
 * Compares the labels on screen with a memory of what was last logged for each, and logs the
 * differences.
 */
#include "Platform/UI/ScreenTranscript.h"

#include "Platform/Core/Find.h"
#include "Platform/Log/Debug.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Text.h"

void ScreenTranscript::AfterFrame() {
    std::erase_if(_shown, [](const auto& entry) { return !entry.second.label; });
    for (Text* label : FindObjectsOfType<Text>()) {
        // A label skipped here keeps its entry, so hiding and reshowing it with the same text logs
        // nothing.
        if (!label->IsActiveAndEnabled() || label->text.empty() || !label->canvas())
            continue;
        Shown& shown = _shown[label];
        if (shown.label.get() == label && shown.text == label->text)
            continue;
        shown = Shown{Ref<Text>(label), label->text};
        Debug::Log("[screen] " + label->GetNode().GetPath() + ": " + label->text);
    }
}
