#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

class Object;
class TypeRegistry;
struct TypeInfo;

/// The registry told to people and editors: every registered type with its base, fields (kind,
/// default, enumeration values), Events, operations and properties, as plain text, as Markdown
/// grouped by the part of the code that registers the type, and as JSON schemas of the files
/// that name the types.
namespace TypeReference {

/// The folder of the sources that registered the type ("App/Tasks", "Platform/UI").
std::string Subsystem(const TypeInfo& type);

/// The operations of the types (and their bases) with their argument kinds, for messages:
/// "SetActive(a flag) of Node, SetText(a text) of Text"; "none" when they have none.
std::string OperationsOf(const std::vector<const TypeInfo*>& types);

/// Why an operation can't be called on the object a path names, with what can be called there:
/// "\"/UI/Hint#Text\" has no operation \"SetTxt\" with 0 arguments (did you mean \"SetText\"?);
/// its operations: SetText(a text) of Text". A node offers its own and its components'.
std::string MissingOperation(Object& object, std::string_view path, std::string_view operation, int arity);

/// Every type (or the one named by `only`, when given), for a terminal.
std::string Text(const TypeRegistry& registry, const std::string& only = {});

/// Every type, grouped by subsystem, as the page docs/components.md.
std::string Markdown(const TypeRegistry& registry);

/// The schema of scene files (a scene's "templates" and node templates use the same nodes).
nlohmann::json SceneSchema(const TypeRegistry& registry);
/// The schema of a template file: a node, or {"templates": {…}, "node": {…}}.
nlohmann::json TemplateSchema(const TypeRegistry& registry);
/// The schema of project.json.
nlohmann::json ProjectSchema();

}  // namespace TypeReference
