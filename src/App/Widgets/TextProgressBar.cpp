#include "App/Widgets/TextProgressBar.h"

#include "App/Widgets/ProgressBar.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"
#include "Vontra/Logging/ALogger.h"

namespace WidgetCaption {

// The bar comes in as a plain bool, so the helper does not depend on the bar's type. A missing
// label is passed over silently.
void SetIfBar(const Component& owner, bool hasBar, Text* label, const std::string& text) {
    if (!hasBar) {
        ALogger::Menu.LogError(owner.GetNode().GetName() + " : progress bar is null", &owner, true);
        return;
    }
    if (label)
        label->SetText(text);
}

}  // namespace WidgetCaption

void TextProgressBar::Start() { WidgetCaption::SetIfBar(*this, static_cast<bool>(progressBar), _text.get(), _data.text); }

void TextProgressBar::Initialize(const TextProgressBarData& data) {
    if (_text)
        _text->SetText(data.text);
}

void TextProgressBar::SetProgress(float value) {
    if (progressBar)
        progressBar->SetValue(value);
}

void RegisterTextProgressBar(TypeRegistry& registry) {
    registry.Register<TextProgressBar>("TextProgressBar")
        .Describe("A captioned progress bar.")
        .Fields(VONTRA_FIELDS(progressBar, _text, _data))
        .Method("SetProgress", &TextProgressBar::SetProgress);
}
