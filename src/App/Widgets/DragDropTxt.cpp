/*
 * Lets one label take another's text by drag and drop. The label under the pointer handles the
 * drop: it finds the source through the event's dragged node, copies the text and informs both
 * sides.
 */
#include "App/Widgets/DragDropTxt.h"

#include "Platform/Core/Node.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Text.h"

Text* DragDropTxt::Label() const {
    // Without a configured label: the first one on the node or below it.
    return _text ? _text.get() : GetNode().GetComponentInChildren<Text>(true);
}

std::string DragDropTxt::GetText() const {
    Text* label = Label();
    return label ? label->GetText() : std::string();
}

void DragDropTxt::SetText(const std::string& value) {
    if (Text* label = Label())
        label->SetText(value);
}

void DragDropTxt::OnDrop(PointerEventData& eventData) {
    Node* dragged = eventData.pointerDrag.get();
    // Nothing being dragged, or a label let go over itself, is not a drop.
    if (!dragged || dragged == &GetNode())
        return;
    DragDropTxt* source = dragged->GetComponent<DragDropTxt>();
    // A label that already has text refuses the drop, so an answer in place isn't overwritten.
    if (!source || source == this || !GetText().empty())
        return;
    // The text is in place before either Event is raised, so listeners on both sides can read it.
    // The source is told first and keeps its own text.
    SetText(source->GetText());
    source->OnDroped.Invoke();
    DropReceveid.Invoke();
}

void RegisterDragDropTxt(TypeRegistry& registry) {
    registry.Register<DragDropTxt>("DragDropTxt")
        .Describe("A quiz label that can be dragged, and that takes the text of a label dropped on it while it is empty.")
        .Fields(VONTRA_FIELDS(OnDroped, DropReceveid, _text))
        .Method("SetText", &DragDropTxt::SetText)
        .Property("Text", &DragDropTxt::GetText);
}
