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
        .Field("Scenario", &ALoggerToggler::Scenario)
        .Field("Task", &ALoggerToggler::Task)
        .Field("Menu", &ALoggerToggler::Menu)
        .Field("XRInput", &ALoggerToggler::XRInput)
        .Field("Editor", &ALoggerToggler::Editor);
}
