/*
 * Records overlay controls in one static list instead of drawing them. The first control of a new
 * frame empties the list, so a frame that draws nothing leaves the older controls in place.
 * Readers that want only the current frame compare the stored number with the clock's.
 */
#include "Platform/UI/GUI.h"

#include "Platform/Time/Time.h"

namespace {

GUI::Recorded& Records() {
    static GUI::Recorded records;
    return records;
}

void Record(Rect position, const std::string& text, const GUIStyle& style) {
    GUI::Recorded& records = Records();
    // Empty records hold frame -1, which differs even from the clock's default 0.
    if (records.frame != Time::frameCount()) {
        records.frame = Time::frameCount();
        records.controls.clear();
    }
    records.controls.push_back(GUIRecord{position, text, style.fontSize});
}

}  // namespace

namespace GUI {

GUISkin& skin() {
    static GUISkin skin;
    return skin;
}

std::string TextField(Rect position, const std::string& text) {
    Record(position, text, skin().textField);
    return text;
}

void Label(Rect position, const std::string& text) { Record(position, text, skin().label); }

// The reference is to the live list, which the next recorded control changes; copy it to keep a
// frame.
const Recorded& LastFrame() { return Records(); }

std::string CurrentText() {
    const Recorded& records = Records();
    std::string text;
    if (records.frame != Time::frameCount())
        return text;
    for (const GUIRecord& control : records.controls)
        text += control.text + "\n";
    return text;
}

void ClearRecords() { Records() = Recorded{}; }

}  // namespace GUI
