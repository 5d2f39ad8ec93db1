/*
 * Fills the process-wide TypeRegistry with the platform's scene types, then adds the platform's
 * play-script steps, all through one explicit call. The registering functions are declared here by
 * hand, since their definitions sit beside the types they describe. Because each is named in a
 * call, the linker has to pull in the code that defines it even from a static library, which
 * self-registering globals would not guarantee. A static flag makes the work happen on the first
 * call, so several start-up paths can call it.
 */
#include "Platform/Host/PlatformTypes.h"

#include "Platform/Host/InputSteps.h"
#include "Platform/Host/SyntheticWorldSteps.h"
#include "Platform/Host/XRSteps.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Host/UISteps.h"

// The platform's scene types, each registered next to its definition. A type may register
// before its base: bases are found when first needed.
void RegisterNode(TypeRegistry& registry);
// These declarations stand in for headers, so each must match its definition's name, parameter and
// global scope; a mismatch shows up only when the program is linked. A new type needs two lines,
// its declaration here and its call below. With the declaration alone, everything still builds but
// the type stays unregistered.
void RegisterComponent(TypeRegistry& registry);
void RegisterRectTransform(TypeRegistry& registry);
void RegisterCanvas(TypeRegistry& registry);
void RegisterCanvasScaler(TypeRegistry& registry);
void RegisterGraphic(TypeRegistry& registry);
void RegisterImage(TypeRegistry& registry);
void RegisterRawImage(TypeRegistry& registry);
void RegisterText(TypeRegistry& registry);
void RegisterUILineRenderer(TypeRegistry& registry);
void RegisterSelectable(TypeRegistry& registry);
void RegisterButton(TypeRegistry& registry);
void RegisterToggle(TypeRegistry& registry);
void RegisterToggleGroup(TypeRegistry& registry);
void RegisterDropdown(TypeRegistry& registry);
void RegisterInputField(TypeRegistry& registry);
void RegisterSlider(TypeRegistry& registry);
void RegisterEventSystem(TypeRegistry& registry);
void RegisterVerticalLayoutGroup(TypeRegistry& registry);
void RegisterAnimator(TypeRegistry& registry);
void RegisterCamera(TypeRegistry& registry);
void RegisterCameraFeed(TypeRegistry& registry);
void RegisterSyntheticQrPlane(TypeRegistry& registry);
void RegisterDebugMarker(TypeRegistry& registry);
void RegisterPlayableDirector(TypeRegistry& registry);
void RegisterVideoPlayer(TypeRegistry& registry);
void RegisterCollider(TypeRegistry& registry);
void RegisterBoxCollider(TypeRegistry& registry);
void RegisterSphereCollider(TypeRegistry& registry);
void RegisterCapsuleCollider(TypeRegistry& registry);
void RegisterMeshCollider(TypeRegistry& registry);
void RegisterRigidbody(TypeRegistry& registry);
void RegisterRenderer(TypeRegistry& registry);
void RegisterMeshRenderer(TypeRegistry& registry);
void RegisterMeshFilter(TypeRegistry& registry);
void RegisterLight(TypeRegistry& registry);
void RegisterDecalProjector(TypeRegistry& registry);
void RegisterTouchPainter(TypeRegistry& registry);
void RegisterXRInteractionManager(TypeRegistry& registry);
void RegisterXRBaseInteractable(TypeRegistry& registry);
void RegisterXRBaseInteractor(TypeRegistry& registry);
void RegisterXRSimpleInteractable(TypeRegistry& registry);
void RegisterXRGrabInteractable(TypeRegistry& registry);
void RegisterARSelectionInteractable(TypeRegistry& registry);
void RegisterXRDirectInteractor(TypeRegistry& registry);
void RegisterXRSocketInteractor(TypeRegistry& registry);
void RegisterTeleportationProvider(TypeRegistry& registry);
void RegisterARPlane(TypeRegistry& registry);
void RegisterARRaycastManager(TypeRegistry& registry);

void RegisterPlatformTypes() {
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a call that comes back here from one of the registering
    // functions returns at once instead of registering everything a second time.
    registered = true;
    // One registry instance is passed to all the functions below, so types defined in different
    // places can find each other in it, for instance a component and its base.
    TypeRegistry& registry = TypeRegistry::Instance();
    RegisterNode(registry);
    RegisterComponent(registry);
    RegisterRectTransform(registry);
    RegisterCanvas(registry);
    RegisterCanvasScaler(registry);
    RegisterGraphic(registry);
    RegisterImage(registry);
    RegisterRawImage(registry);
    RegisterText(registry);
    RegisterUILineRenderer(registry);
    RegisterSelectable(registry);
    RegisterButton(registry);
    RegisterToggle(registry);
    RegisterToggleGroup(registry);
    RegisterDropdown(registry);
    RegisterInputField(registry);
    RegisterSlider(registry);
    RegisterEventSystem(registry);
    RegisterVerticalLayoutGroup(registry);
    RegisterAnimator(registry);
    RegisterCamera(registry);
    RegisterCameraFeed(registry);
    RegisterSyntheticQrPlane(registry);
    RegisterDebugMarker(registry);
    RegisterPlayableDirector(registry);
    RegisterVideoPlayer(registry);
    RegisterCollider(registry);
    RegisterBoxCollider(registry);
    RegisterSphereCollider(registry);
    RegisterCapsuleCollider(registry);
    RegisterMeshCollider(registry);
    RegisterRigidbody(registry);
    RegisterRenderer(registry);
    RegisterMeshRenderer(registry);
    RegisterMeshFilter(registry);
    RegisterLight(registry);
    RegisterDecalProjector(registry);
    RegisterTouchPainter(registry);
    RegisterXRInteractionManager(registry);
    RegisterXRBaseInteractable(registry);
    RegisterXRBaseInteractor(registry);
    RegisterXRSimpleInteractable(registry);
    RegisterXRGrabInteractable(registry);
    RegisterARSelectionInteractable(registry);
    RegisterXRDirectInteractor(registry);
    RegisterXRSocketInteractor(registry);
    RegisterTeleportationProvider(registry);
    RegisterARPlane(registry);
    RegisterARRaycastManager(registry);
    // The step kinds must be registered before a play script is read. PlayScript recognises a step
    // by looking its keys up among the registered kinds, so a script with a "touch" step read
    // before this point is refused as having no known kind.
    RegisterSyntheticWorldSteps();
    RegisterInputSteps();
    RegisterXRSteps();
    RegisterUISteps();
}
