#pragma once

#include "Platform/Math/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

/// How one kind of overlay control draws its text.
struct GUIStyle {
    int fontSize = 0;  // 0: the default size
};

struct GUISkin {
    GUIStyle label;
    GUIStyle textField;
};

/// One control drawn by the immediate-mode overlay.
struct GUIRecord {
    Rect position;  // pixels, origin at the top-left of the screen, y down
    std::string text;
    int fontSize = 0;
};

/// The immediate-mode overlay, drawn from `OnGUI`. Headless nothing is shown: the controls of
/// each frame are recorded so that tests and the runner can read them. Frame-loop thread only.
namespace GUI {

GUISkin& skin();

/// Shows an editable one-line text field and returns its text (headless, unchanged).
std::string TextField(Rect position, const std::string& text);
void Label(Rect position, const std::string& text);

/// The controls drawn during the latest frame that drew any, and that frame's number.
struct Recorded {
    std::int64_t frame = -1;
    std::vector<GUIRecord> controls;
};
const Recorded& LastFrame();
/// Only the texts, one per line; empty when the latest frame (`Time::frameCount`) drew nothing.
std::string CurrentText();
void ClearRecords();

}  // namespace GUI
