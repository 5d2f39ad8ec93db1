/*
 * Fills the shared type registry once per process, so that scene files can refer to the
 * components. RegisterAppTypes runs the three library registrations first, then hands the one
 * registry instance to a function per application type. A static flag makes later calls return
 * without doing anything.
 */
#include "App/AppTypes.h"

#include "MoodleAPI/MoodleAPITypes.h"
#include "Plinthar/PlintharTypes.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Vontra/VontraTypes.h"

// The application's scene types, each registered next to its definition.
void RegisterAREventsHandler(TypeRegistry& registry);
// Declared here instead of in headers, so each must match the name and parameter of the function
// defined beside its type; a mismatch shows up at link time, not when this code is compiled. A new
// type needs a declaration here and a call below.
void RegisterAssetBundleLoader(TypeRegistry& registry);
void RegisterConnexionMoodle(TypeRegistry& registry);
void RegisterMoodleManager(TypeRegistry& registry);
void RegisterTestSendTracksMoodle(TypeRegistry& registry);
void RegisterQRDataManager(TypeRegistry& registry);
void RegisterEditQRController(TypeRegistry& registry);
void RegisterQRDataItem(TypeRegistry& registry);
void RegisterScoreTracker(TypeRegistry& registry);
void RegisterAddScore(TypeRegistry& registry);
void RegisterVideoPlayerController(TypeRegistry& registry);
void RegisterPlayback(TypeRegistry& registry);
void RegisterPoseOnScreenTouch(TypeRegistry& registry);
void RegisterClickableObject(TypeRegistry& registry);
void RegisterPositionByQR(TypeRegistry& registry);
void RegisterQRHighPrecision(TypeRegistry& registry);
void RegisterDebugInfo(TypeRegistry& registry);
void RegisterShowContent(TypeRegistry& registry);
void RegisterSpawnableManager(TypeRegistry& registry);
void RegisterButtonTask(TypeRegistry& registry);
void RegisterTaskClic(TypeRegistry& registry);
void RegisterTaskScanQR(TypeRegistry& registry);
void RegisterTaskTapAndPlace(TypeRegistry& registry);

void RegisterAppTypes() {
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a nested call made during registration returns at once
    // instead of registering the types twice.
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
    RegisterQRDataManager(registry);
    RegisterEditQRController(registry);
    RegisterQRDataItem(registry);
    RegisterScoreTracker(registry);
    RegisterAddScore(registry);
    RegisterVideoPlayerController(registry);
    RegisterPlayback(registry);
    RegisterPoseOnScreenTouch(registry);
    RegisterClickableObject(registry);
    RegisterPositionByQR(registry);
    RegisterQRHighPrecision(registry);
    RegisterDebugInfo(registry);
    RegisterShowContent(registry);
    RegisterSpawnableManager(registry);
    RegisterButtonTask(registry);
    RegisterTaskClic(registry);
    RegisterTaskScanQR(registry);
    RegisterTaskTapAndPlace(registry);
}
