#include "Platform/UI/ScreenTranscript.h"

#include "Platform/Core/Find.h"
#include "Platform/Log/Debug.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Text.h"

#include <string>

namespace {

/// A label's text as the transcript shows it: a long one by its start and its length, so that a
/// field typed into character by character costs a short line per frame.
std::string Transcribed(const std::string& text) {
    constexpr std::size_t kLongest = 1000;
    if (text.size() <= kLongest)
        return text;
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a character
    return text.substr(0, cut) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

void ScreenTranscript::AfterFrame() {
    std::erase_if(_shown, [](const auto& entry) { return !entry.second.label; });
    for (Text* label : FindObjectsOfType<Text>()) {
        if (!label->IsActiveAndEnabled() || label->text.empty() || !label->canvas())
            continue;
        Shown& shown = _shown[label];
        if (shown.label.get() == label && shown.text == label->text)
            continue;
        shown = Shown{Ref<Text>(label), label->text};
        Debug::Log("[screen] " + label->GetNode().GetPath() + ": " + Transcribed(label->text));
    }
}
