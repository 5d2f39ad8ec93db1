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
    /// After it, every change raises `uEvent` itself, the Event that `eventOwner` holds (shared by
    /// all boxes of a list, so listeners added to it later are heard), while the owner exists.
    void Initialize(int id, const std::string& text, bool isFilled, bool backgroundVisibility, Color backgroundColor,
                    const Event<>& uEvent, Object& eventOwner);
    void SetBackgroundColor(Color color);
    void SetText(const std::string& text);
    void SetFilled(bool state);
    /// Replaces the Event raised by a copy of `uEvent`.
    void SetEvent(const Event<>& uEvent);
    /// The click listener: the opposite of the tick mark's state.
    void TriggerCheckbox();
    Color GetBackgroundColor() const;

    int Id = 0;
    bool IsChecked = false;
    Ref<Text> _text;
    Ref<Node> _fillObject;
    Ref<Image> background;
    /// The element's own Event (the template's listeners); raised until a list's Event is shared.
    Event<> OnValueChange;

private:
    void SetBackgroundVisibility(bool visibility);
    const Event<>& RaisedEvent() const;

    const Event<>* _sharedEvent = nullptr;
    Ref<Object> _sharedEventOwner;
};
