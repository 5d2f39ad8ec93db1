/*
 * Passes text from UI controls straight to the host log through Debug, bypassing the ALogger
 * categories, so switching a category off does not silence it; registration makes both methods
 * available by name.
 */
#include "Vontra/Logging/ALoggerInspector.h"

#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

void ALoggerInspector::SimpleDebug(const std::string& text) { Debug::Log(text); }

void ALoggerInspector::LogFromInspector(const std::string& text) { (void)text; }

void RegisterALoggerInspector(TypeRegistry& registry) {
    registry.Register<ALoggerInspector>("ALoggerInspector")
        .Describe("Lets UI controls write plain lines to the host log.")
        .Method("SimpleDebug", &ALoggerInspector::SimpleDebug)
        .Method("LogFromInspector", &ALoggerInspector::LogFromInspector);
}
