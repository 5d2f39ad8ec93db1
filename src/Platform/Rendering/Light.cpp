/*
 * Makes the light component known to the type registry under the name "Light", with a description
 * and the five fields listed for it.
 */
#include "Platform/Rendering/Light.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterLight(TypeRegistry& registry) {
    registry.Register<Light>("Light")
        .Describe("A light of the scene: directional along its node's forward, a point light fading to nothing at `range` metres, or an even ambient light; a scene without one is lit from above and in front.")
        .Fields(VONTRA_FIELDS(lightType, color, intensity, range, shadows));
}
