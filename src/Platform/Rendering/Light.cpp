#include "Platform/Rendering/Light.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterLight(TypeRegistry& registry) {
    registry.Register<Light>("Light").Fields(VONTRA_FIELDS(lightType, color, intensity, range, shadows));
}
