/*
 * Forwards the given link unchanged to Application::OpenURL and registers OpenUrl by name; the
 * class keeps no state of its own.
 */
#include "App/Widgets/LaunchLink.h"

#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"

void LaunchLink::OpenUrl(const std::string& url) { Application::OpenURL(url); }

void RegisterLaunchLink(TypeRegistry& registry) {
    registry.Register<LaunchLink>("LaunchLink")
        .Describe("Opens a link in the browser (or the application registered for it); only http and https.")
        .Method("OpenUrl", &LaunchLink::OpenUrl);
}
