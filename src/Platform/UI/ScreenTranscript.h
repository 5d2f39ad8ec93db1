#pragma once

#include "Platform/Core/Ref.h"

#include <map>
#include <string>

class Text;

/// Writes what the learner reads into the host log: after each frame, every shown text label of
/// a canvas whose text differs from the one last written for that label gives one line
/// "[screen] /path/of/Label: text". Empty texts are not written.
class ScreenTranscript {
public:
    void AfterFrame();

private:
    struct Shown {
        Ref<Text> label;  // cleared once the label is gone, so a new one at its address is new
        std::string text;
    };
    std::map<const Text*, Shown> _shown;  // per label (siblings may share a path)
};
