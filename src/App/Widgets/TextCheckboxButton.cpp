#include "App/Widgets/TextCheckboxButton.h"

#include "Platform/Serialization/TypeRegistry.h"

void RegisterTextCheckboxButton(TypeRegistry& registry) {
    registry.Register<TextCheckboxButton>("TextCheckboxButton")
        .Describe("A marker that panels of a checklist carry; it has no behaviour.");
}
