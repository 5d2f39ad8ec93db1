/*
 * Registers the plane component with its size as a field.
 */
#include "Platform/XR/ARPlane.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterARPlane(TypeRegistry& registry) { registry.Register<ARPlane>("ARPlane").Fields(VONTRA_FIELDS(size)); }
