/*
 * Drives a captioned progress bar, either from values passed to SetProgress or by a timed routine.
 * StartFill launches that routine, which updates the bar once per frame and raises OnComplete when
 * the time is up.
 */
#include "App/Widgets/Download.h"

#include "App/Widgets/ProgressBar.h"
#include "App/Widgets/TextProgressBar.h"
#include "Platform/Routines/Awaitables.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Time/Time.h"
#include "Platform/UI/Text.h"

#include <algorithm>
#include <limits>

void Download::Initialize(const DownloadData& data) {
    WidgetCaption::SetIfBar(*this, static_cast<bool>(progressBar), text.get(), data.text);
}

void Download::SetProgress(float value) {
    if (progressBar)
        progressBar->SetValue(value);
}

void Download::StartFill() { StartRoutine(FillOverTime(fillTimer)); }

Routine Download::FillOverTime(float duration) {
    float t = 0.0f;
    while (t < duration) {
        // With a duration of 2 and frames of 0.5 seconds, the bar is set to 0, 0.25, 0.5 and 0.75.
        // A duration of zero or less skips the loop and goes straight to OnComplete.
        SetProgress(t / std::max(duration, std::numeric_limits<float>::denorm_min()));
        t += Time::deltaTime();
        co_await NextFrame();
    }
    OnComplete.Invoke();
}

void RegisterDownload(TypeRegistry& registry) {
    registry.Register<Download>("Download")
        .Describe("A captioned progress bar that can also fill over a fixed time and then raise OnComplete.")
        .Fields(VONTRA_FIELDS(progressBar, fillTimer, text, OnComplete, _data))
        .Method("SetProgress", &Download::SetProgress)
        .Method("StartFill", &Download::StartFill);
}
