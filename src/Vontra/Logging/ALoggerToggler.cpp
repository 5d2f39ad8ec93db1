/*
 * Copies five flags onto the matching ALogger categories, overwriting them each time, so a switch
 * made elsewhere lasts only until the next Apply.
 */
#include "Vontra/Logging/ALoggerToggler.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Vontra/Logging/ALogger.h"

void ALoggerToggler::Apply() const {
    ALogger::Scenario.Set(Scenario);
    ALogger::Menu.Set(Menu);
    ALogger::Task.Set(Task);
    ALogger::Editor.Set(Editor);
    ALogger::XRInput.Set(XRInput);
}

void RegisterALoggerToggler(TypeRegistry& registry) {
    registry.Register<ALoggerToggler>("ALoggerToggler")
        .Fields(VONTRA_FIELDS(Scenario, Task, Menu, XRInput, Editor));
}
