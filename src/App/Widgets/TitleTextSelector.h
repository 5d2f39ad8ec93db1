#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/ValueCodec.h"

#include <string>

class MenuSelector;
class Text;
namespace Corvane::Vontra::Runtime {
class CustomTask;
}

struct TitleTextSelectorData {
    std::string titleText;
    std::string descriptionText;
    int EventForMenuId = 0;
    Event<> clickEvent;
};
VONTRA_SCENE_RECORD(TitleTextSelectorData, titleText, descriptionText, EventForMenuId, clickEvent)

/// A title and description tied to one item of a menu: the item is highlighted while it is the
/// current step; a click on it marks it inactive, raises the click Event and moves to the next item.
class TitleTextSelector : public Component {
public:
    void Initialize(const TitleTextSelectorData& data);
    /// The next click completes `customTaskToComplete` (instead of the click Event's run-time
    /// listeners); the tie outlasts the re-initialisation of every enabling.
    void SetTaskToComplete(Corvane::Vontra::Runtime::CustomTask* customTaskToComplete);
    void InvokeEvent();

    Ref<Text> _titleText;
    Ref<Text> _descriptionText;
    Ref<MenuSelector> _menuSelector;
    Event<> _clickEvent;
    TitleTextSelectorData _data;
    int p_selectedID = 0;

protected:
    void OnEnable() override { Initialize(_data); }

private:
    void ListenForTask();

    Ref<Corvane::Vontra::Runtime::CustomTask> _taskToComplete;
};
