#include "App/Widgets/TitleTextSelector.h"

#include "App/Widgets/MenuSelector.h"
#include "App/Widgets/MenuSelectorElement.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Vontra/CustomTask.h"

using Corvane::Vontra::Runtime::CustomTask;

void TitleTextSelector::Initialize(const TitleTextSelectorData& data) {
    p_selectedID = data.EventForMenuId;
    if (_titleText)
        _titleText->SetText(data.titleText);
    if (_descriptionText)
        _descriptionText->SetText(data.descriptionText);
    if (MenuSelector* menu = _menuSelector.get()) {
        menu->Initialize(nullptr);
        // No item with that id: nothing to listen to or highlight.
        if (MenuSelectorElement* item = menu->GetMenuById(data.EventForMenuId))
            if (Button* button = item->GetComponent<Button>()) {
                // Enabled again on the same item: it keeps one listener, so a click counts once.
                button->onClick.RemoveListener(this, &TitleTextSelector::InvokeEvent);
                button->onClick.AddListener(this, &TitleTextSelector::InvokeEvent);
            }
        menu->SetButtonColor(data.EventForMenuId, ButtonColorState::highlighted);
    }
    _clickEvent = data.clickEvent;
    // The copy holds the configured listeners only: the task a click completes stays tied to it.
    if (_taskToComplete)
        ListenForTask();
}

void TitleTextSelector::SetTaskToComplete(CustomTask* customTaskToComplete) {
    _taskToComplete = Ref<CustomTask>(customTaskToComplete);
    ListenForTask();
}

void TitleTextSelector::ListenForTask() {
    _clickEvent.RemoveAllListeners();
    _clickEvent.AddListener(this, "complete task", [task = _taskToComplete] {
        if (task)
            task->OnDone();
    });
}

// The Event is raised before the id moves on, so its listeners still see the old id in `_data`.
// With three entries in the menu's Data, the id stops rising at 3.
void TitleTextSelector::InvokeEvent() {
    MenuSelector* menu = _menuSelector.get();
    if (menu)
        menu->SetButtonColor(p_selectedID, ButtonColorState::inactive);
    _clickEvent.Invoke();
    if (menu && _data.EventForMenuId < static_cast<int>(menu->Data.size()))
        ++_data.EventForMenuId;
}

void RegisterTitleTextSelector(TypeRegistry& registry) {
    registry.Register<TitleTextSelector>("TitleTextSelector")
        .Describe("A title and description tied to one item of a menu: the item is highlighted while it is the current step; a click on it marks it inactive, raises the click Event and moves to the next item.")
        .Fields(VONTRA_FIELDS(_titleText, _descriptionText, _menuSelector, _clickEvent, _data))
        .Method("SetTaskToComplete", &TitleTextSelector::SetTaskToComplete)
        .Method("InvokeEvent", &TitleTextSelector::InvokeEvent);
}
