/*
 * Makes the marker component known to the type registry by name.
 */
#include "App/Widgets/TextCheckboxButton.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterTextCheckboxButton(TypeRegistry& registry) { registry.Register<TextCheckboxButton>("TextCheckboxButton"); }
