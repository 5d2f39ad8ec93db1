#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/UI/PointerEvents.h"

#include <string>

class Text;

/// A quiz label that can be dragged, and that takes the text of a label dropped on it while it is
/// empty.
class DragDropTxt : public Component, public IDragHandler, public IDropHandler {
public:
    std::string GetText() const;
    void SetText(const std::string& value);

    /// Does nothing: having it makes the label a drag source.
    void OnDrag(PointerEventData&) override {}
    void OnDrop(PointerEventData& eventData) override;

    Event<> OnDroped;
    Event<> DropReceveid;
    Ref<Text> _text;

private:
    Text* Label() const;
};
