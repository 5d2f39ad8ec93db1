#pragma once

#include "Platform/Events/Event.h"
#include "Platform/UI/Selectable.h"

#include <string>
#include <vector>

class Text;

/// A choice among options: the caption shows the selected option's text; choosing another one
/// invokes onValueChanged with its index. A click opens the list (`IsExpanded`); an option is
/// chosen with `SetValue`.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    int GetValue() const { return value; }
    /// Clamped to the options; caption refreshed; onValueChanged when it changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    /// The caption shows the selected option's text (empty without options).
    void RefreshShownValue();
    bool IsExpanded() const { return _expanded; }
    void Show() { _expanded = interactable && IsActiveAndEnabled(); }
    void Hide() { _expanded = false; }
    void OnPointerClick(PointerEventData&) override;

    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    Event<int> onValueChanged;

protected:
    void Start() override { RefreshShownValue(); }

private:
    void Set(int index, bool notify);
    bool _expanded = false;
};
