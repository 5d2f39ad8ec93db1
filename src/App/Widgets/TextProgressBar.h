#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>

class Text;
namespace Gaugelet {
class ProgressBar;
}

struct TextProgressBarData {
    std::string text;
};
VONTRA_SCENE_RECORD(TextProgressBarData, text)

/// A captioned progress bar.
class TextProgressBar : public Component {
public:
    void Initialize(const TextProgressBarData& data);
    void SetProgress(float value);

    Ref<Gaugelet::ProgressBar> progressBar;
    Ref<Text> _text;
    TextProgressBarData _data;

protected:
    void Start() override;
};

namespace WidgetCaption {
/// Sets `label` to `text` when the bar is set; else logs "<node> : progress bar is null".
void SetIfBar(const Component& owner, bool hasBar, Text* label, const std::string& text);
}
