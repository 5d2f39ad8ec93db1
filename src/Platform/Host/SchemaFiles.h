#pragma once

#include <string>
#include <vector>

/// One JSON schema file of the documents authors write, by its file name.
struct SchemaFile {
    std::string name;  // "scene.schema.json"
    std::string text;
};

/// The schemas of scene files, templates, project.json and play scripts, made from the type
/// registry and the play script's step kinds as they are registered now (docs/schema/ holds them).
std::vector<SchemaFile> SchemaFiles();
