/*
 * Builds the schema texts in memory, each indented by two spaces and ended with a newline, and
 * leaves writing them to the caller.
 */
#include "Platform/Host/SchemaFiles.h"

#include "Platform/Host/HeadlessRunner.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Serialization/TypeReference.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <nlohmann/json.hpp>

std::vector<SchemaFile> SchemaFiles() {
    // Must run before PlayScript::Schema, which describes the steps registered by then.
    RegisterRunnerSteps();
    const TypeRegistry& registry = TypeRegistry::Instance();
    auto text = [](const nlohmann::json& schema) { return schema.dump(2) + "\n"; };
    return {
        {"scene.schema.json", text(TypeReference::SceneSchema(registry))},
        {"template.schema.json", text(TypeReference::TemplateSchema(registry))},
        {"project.schema.json", text(TypeReference::ProjectSchema())},
        {"play.schema.json", text(PlayScript::Schema())},
    };
}
