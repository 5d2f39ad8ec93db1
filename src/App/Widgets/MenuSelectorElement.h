#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"

#include <string>

class Image;
class Text;

/// One item of a `MenuSelector`: its id kept as the text of a label, a caption, an image coloured
/// by state and an Event raised by the item's button.
class MenuSelectorElement : public Component {
public:
    /// Id text, caption and image colour; keeps `uEvent` without listening to the button.
    void Initialize(int id, const std::string& text, Color color, const Event<>& uEvent);
    /// The id label's text as a 32-bit integer; -1 when it does not parse.
    int GetId() const;
    void SetText(const std::string& text);
    void SetId(int id);
    /// Keeps `uEvent` and listens to the click of the button on the item's node.
    void SetEvent(const Event<>& uEvent);
    void SetBackgroundColor(Color color);
    void InvokeEvent();

    Ref<Text> _id;
    Ref<Text> _text;
    Ref<Image> _image;
    Event<> _event;
};
