#include "App/AppTypes.h"

#include "MoodleAPI/MoodleAPITypes.h"
#include "Plinthar/PlintharTypes.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Vontra/VontraTypes.h"

// The application's scene types, each registered next to its definition.
void RegisterAREventsHandler(TypeRegistry& registry);
void RegisterAssetBundleLoader(TypeRegistry& registry);
void RegisterConnexionMoodle(TypeRegistry& registry);
void RegisterMoodleManager(TypeRegistry& registry);
void RegisterTestSendTracksMoodle(TypeRegistry& registry);
void RegisterButtonImageTextTitle(TypeRegistry& registry);
void RegisterButtonSelector(TypeRegistry& registry);
void RegisterButtonSelectorElement(TypeRegistry& registry);
void RegisterCameraPhoto(TypeRegistry& registry);
void RegisterCheckboxElement(TypeRegistry& registry);
void RegisterCheckboxList(TypeRegistry& registry);
void RegisterCheckboxTextButton(TypeRegistry& registry);
void RegisterCodeCheck(TypeRegistry& registry);
void RegisterCodeInputField(TypeRegistry& registry);
void RegisterCodeNumberHolder(TypeRegistry& registry);
void RegisterDownload(TypeRegistry& registry);
void RegisterDragDropTxt(TypeRegistry& registry);
void RegisterDragPanelBehaviour(TypeRegistry& registry);
void RegisterDraggableItem(TypeRegistry& registry);
void RegisterImageFillTween(TypeRegistry& registry);
void RegisterImageTextListButton(TypeRegistry& registry);
void RegisterImageTitleTextMultiSlideButtonList(TypeRegistry& registry);
void RegisterInputFieldList(TypeRegistry& registry);
void RegisterInputFieldListElement(TypeRegistry& registry);
void RegisterInventorySlot(TypeRegistry& registry);
void RegisterLaunchLink(TypeRegistry& registry);
void RegisterMenuSelector(TypeRegistry& registry);
void RegisterMenuSelectorElement(TypeRegistry& registry);
void RegisterNativeKeyboardInput(TypeRegistry& registry);
void RegisterOrderQuiz(TypeRegistry& registry);
void RegisterPhoto(TypeRegistry& registry);
void RegisterPhotoPhotoTextButton(TypeRegistry& registry);
void RegisterProgressBar(TypeRegistry& registry);
void RegisterProgressBarBase(TypeRegistry& registry);
void RegisterTextButton(TypeRegistry& registry);
void RegisterTextCheckboxButton(TypeRegistry& registry);
void RegisterTextCodeButton(TypeRegistry& registry);
void RegisterTextListInputFieldButton(TypeRegistry& registry);
void RegisterTextMultiSlides(TypeRegistry& registry);
void RegisterTextProgressBar(TypeRegistry& registry);
void RegisterTextWithValue(TypeRegistry& registry);
void RegisterTitleTextSelector(TypeRegistry& registry);
void RegisterAGameManager(TypeRegistry& registry);
void RegisterAScenarioManager(TypeRegistry& registry);
void RegisterChangeScene(TypeRegistry& registry);
void RegisterGameManager_Imprimante3D(TypeRegistry& registry);
void RegisterMainMenuManager(TypeRegistry& registry);
void RegisterScenarioManager_Bionettoyage(TypeRegistry& registry);
void RegisterScenarioManager_Imprimante3D(TypeRegistry& registry);
void RegisterScenarioSplitter(TypeRegistry& registry);
void RegisterSlotsManager(TypeRegistry& registry);

void RegisterAppTypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterVontraTypes();
    RegisterMoodleAPITypes();
    RegisterPlintharTypes();
    TypeRegistry& registry = TypeRegistry::Instance();
    RegisterAREventsHandler(registry);
    RegisterAssetBundleLoader(registry);
    RegisterConnexionMoodle(registry);
    RegisterMoodleManager(registry);
    RegisterTestSendTracksMoodle(registry);
    RegisterButtonImageTextTitle(registry);
    RegisterButtonSelector(registry);
    RegisterButtonSelectorElement(registry);
    RegisterCameraPhoto(registry);
    RegisterCheckboxElement(registry);
    RegisterCheckboxList(registry);
    RegisterCheckboxTextButton(registry);
    RegisterCodeCheck(registry);
    RegisterCodeInputField(registry);
    RegisterCodeNumberHolder(registry);
    RegisterDownload(registry);
    RegisterDragDropTxt(registry);
    RegisterDragPanelBehaviour(registry);
    RegisterDraggableItem(registry);
    RegisterImageFillTween(registry);
    RegisterImageTextListButton(registry);
    RegisterImageTitleTextMultiSlideButtonList(registry);
    RegisterInputFieldList(registry);
    RegisterInputFieldListElement(registry);
    RegisterInventorySlot(registry);
    RegisterLaunchLink(registry);
    RegisterMenuSelector(registry);
    RegisterMenuSelectorElement(registry);
    RegisterNativeKeyboardInput(registry);
    RegisterOrderQuiz(registry);
    RegisterPhoto(registry);
    RegisterPhotoPhotoTextButton(registry);
    RegisterProgressBar(registry);
    RegisterProgressBarBase(registry);
    RegisterTextButton(registry);
    RegisterTextCheckboxButton(registry);
    RegisterTextCodeButton(registry);
    RegisterTextListInputFieldButton(registry);
    RegisterTextMultiSlides(registry);
    RegisterTextProgressBar(registry);
    RegisterTextWithValue(registry);
    RegisterTitleTextSelector(registry);
    RegisterAGameManager(registry);
    RegisterAScenarioManager(registry);
    RegisterChangeScene(registry);
    RegisterGameManager_Imprimante3D(registry);
    RegisterMainMenuManager(registry);
    RegisterScenarioManager_Bionettoyage(registry);
    RegisterScenarioManager_Imprimante3D(registry);
    RegisterScenarioSplitter(registry);
    RegisterSlotsManager(registry);
}
