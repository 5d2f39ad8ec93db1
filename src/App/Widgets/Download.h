#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>

class Text;
namespace Gaugelet {
class ProgressBar;
}

struct DownloadData {
    std::string text;
};
VONTRA_SCENE_RECORD(DownloadData, text)

/// A captioned progress bar that can also fill over a fixed time and then raise OnComplete.
class Download : public Component {
public:
    void Initialize(const DownloadData& data);
    void SetProgress(float value);
    void StartFill();

    Ref<Gaugelet::ProgressBar> progressBar;
    float fillTimer = 1.0f;
    Ref<Text> text;
    Event<> OnComplete;
    DownloadData _data;

protected:
    void Start() override { Initialize(_data); }

private:
    Routine FillOverTime(float duration);
};
