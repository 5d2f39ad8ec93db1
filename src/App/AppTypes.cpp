#include "App/AppTypes.h"

#include "MoodleAPI/MoodleAPITypes.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Vontra/VontraTypes.h"

void RegisterAssetBundleLoader(TypeRegistry& registry);
void RegisterMoodleManager(TypeRegistry& registry);
void RegisterTestSendTracksMoodle(TypeRegistry& registry);

void RegisterAppTypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterVontraTypes();
    RegisterMoodleAPITypes();
    TypeRegistry& registry = TypeRegistry::Instance();
    RegisterAssetBundleLoader(registry);
    RegisterMoodleManager(registry);
    RegisterTestSendTracksMoodle(registry);
}
