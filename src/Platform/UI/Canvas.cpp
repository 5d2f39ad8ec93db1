/*
 * Registers the canvas type with its sorting order as a field.
 */
#include "Platform/UI/Canvas.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterCanvas(TypeRegistry& registry) { registry.Register<Canvas>("Canvas").Fields(VONTRA_FIELDS(sortingOrder)); }
