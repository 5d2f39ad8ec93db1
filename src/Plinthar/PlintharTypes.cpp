#include "Plinthar/PlintharTypes.h"

#include "Platform/Host/PlatformTypes.h"
#include "Platform/Serialization/TypeRegistry.h"

// The library's scene types, each registered next to its definition.
void RegisterQRCodeTracker(TypeRegistry& registry);

void RegisterPlintharTypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterPlatformTypes();
    TypeRegistry& registry = TypeRegistry::Instance();
    RegisterQRCodeTracker(registry);
}
