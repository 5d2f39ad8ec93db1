#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"

#include <string>

class Image;
class Text;

/// One check box of a `CheckboxList`: a caption, a tick mark shown when ticked, a background
/// coloured by correctness, and the list's Event raised after every change.
class CheckboxElement : public Component {
public:
    void Initialize(int id, const std::string& text, bool isFilled, bool backgroundVisibility, Color backgroundColor,
                    const Event<>& uEvent);
    void SetBackgroundColor(Color color);
    void SetText(const std::string& text);
    void SetFilled(bool state);
    void SetEvent(const Event<>& uEvent) { OnValueChange = uEvent; }
    /// The click listener: the opposite of the tick mark's state.
    void TriggerCheckbox();
    Color GetBackgroundColor() const;

    int Id = 0;
    bool IsChecked = false;
    Ref<Text> _text;
    Ref<Node> _fillObject;
    Ref<Image> background;
    Event<> OnValueChange;

private:
    void SetBackgroundVisibility(bool visibility);
};
