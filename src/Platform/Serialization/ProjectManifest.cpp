/*
 * Loads the list of scenes that make up a project and looks scenes up in it. Reading parses the
 * JSON, then walks it with a ReadContext whose pushes and pops let a failure name its place; the
 * thrown SceneReadError is turned into a returned Error here. The position of an entry in the list
 * is the scene's index, so reordering the list changes indices.
 */
#include "Platform/Serialization/ProjectManifest.h"

#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/ReadContext.h"

#include <nlohmann/json.hpp>


using nlohmann::json;

Result<ProjectManifest> ProjectManifest::Read(const std::filesystem::path& file) {
    Result<json> parsed = JsonDocument::ReadFile(file);
    if (!parsed) {
        if (parsed.error().code == ErrorCode::NotFound)
            return Error{ErrorCode::NotFound, "the project file can't be read", file.string()};
        return parsed.error();
    }
    json document = std::move(*parsed);
    ProjectManifest manifest;
    manifest.root = file.parent_path();
    ReadContext context(file.string(), manifest.root, nullptr);
    try {
        if (!document.is_object())
            context.Fail("expected a project (an object with \"scenes\"), found " + JsonKindName(document));
        CheckKeys(document, context, {"name", "scenes"}, "a project");
        if (document.contains("name")) {
            context.Push("name");
            manifest.name = ReadWith<std::string>(document["name"], context);
            context.Pop();
        }
        if (!document.contains("scenes"))
            context.Fail("a project needs \"scenes\": the list of its scene files by index");
        context.Push("scenes");
        manifest.scenes = ReadWith<std::vector<std::string>>(document["scenes"], context);
        context.Pop();
    } catch (const SceneReadError& e) {
        return Error{ErrorCode::InvalidInput, e.what(), e.pointer};
    }
    return manifest;
}

int ProjectManifest::IndexOf(std::string_view nameOrPath) const {
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == nameOrPath)
            return static_cast<int>(i);
    // Short names are tried only after every entry failed as a full path. With the scenes
    // "a/b.json" and "b", looking up "b" gives 1, not 0. Among equal short names the lowest index
    // wins.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        std::string stem = std::filesystem::path(scenes[i]).filename().string();
        // The longer suffix must come first: "levels/Main.scene.json" becomes "Main", while
        // stripping ".json" first would leave "Main.scene".
        for (const char* suffix : {".scene.json", ".json"})
            if (stem.ends_with(suffix)) {
                stem.resize(stem.size() - std::string_view(suffix).size());
                break;
            }
        if (stem == nameOrPath)
            return static_cast<int>(i);
    }
    return -1;
}
