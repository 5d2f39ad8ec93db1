/*
 * Copies five scene flags into the shared static ALogger categories. Since Apply runs again on
 * every frame while enabled, a Set, Start or Stop made elsewhere on those categories lasts only
 * until the next Update.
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
        .Describe("Drives the category switches from scene flags: when created and on every frame while enabled, sets Scenario, Menu, Task, Editor and XRInput (in that order) to its flags.")
        .Fields(VONTRA_FIELDS(Scenario, Task, Menu, XRInput, Editor));
}
