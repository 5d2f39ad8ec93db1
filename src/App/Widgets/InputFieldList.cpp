/*
 * Turns records into input fields, one instantiated node per record, and finds them again by id.
 * The nodes kept in _instantiated serve both the lookup and the clean-up before the next build.
 */
#include "App/Widgets/InputFieldList.h"

#include "App/Widgets/InputFieldListElement.h"
#include "App/Widgets/WidgetList.h"
#include "Platform/Serialization/TypeRegistry.h"

namespace {
constexpr std::string_view kElement = "InputFieldListElement";
}

void InputFieldList::Initialize(const std::vector<InputFieldListData>* data) {
    WidgetList::DestroyAll(_instantiated);
    // Only a null pointer falls back to _data; an empty vector passed in gives an empty list. The
    // entries are copied, so the loop does not depend on the source staying unchanged.
    const std::vector<InputFieldListData> entries = data ? *data : _data;
    for (const InputFieldListData& entry : entries) {
        Node* node = WidgetList::Instantiate(_template, _listParentTransform.get(), *this);
        // A failed instantiation ends the build, and the fields made before it stay.
        if (!node)
            return;
        auto* element = WidgetList::ElementOf<InputFieldListElement>(*node, kElement);
        if (!element)
            return;
        _instantiated.emplace_back(node);
        element->_id = entry.id;
        element->SetPlaceholderText(entry.placeHolderText);
    }
}

InputFieldListElement* InputFieldList::GetInputFieldListElementById(int id) const {
    return WidgetList::FindById<InputFieldListElement>(_instantiated, kElement, id,
                                                       [](const InputFieldListElement& e) { return e.GetId(); });
}

void RegisterInputFieldList(TypeRegistry& registry) {
    registry.Register<InputFieldList>("InputFieldList")
        .Describe("A list of text input fields built from records (rebuilt at each `Initialize`).")
        .Fields(VONTRA_FIELDS(_template, _listParentTransform, _data));
}
