#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct TypeInfo;

/// One thing wrong with a project, found without running it.
struct CheckFinding {
    std::string file;
    std::string pointer;  // JSON pointer of the value in the file
    int line = 0;         // its line, from 1 (0: unknown)
    std::string message;

    /// "scenes/a.scene.json:12: /nodes/0/components/1/isOrderd: …"
    std::string ToString() const;
};

/// What can be known of a project without running it: unknown types, fields, node keys and
/// play-script step options (with the nearest valid name), values of the wrong kind, references that name no node or component,
/// listener and script operations that don't exist or get the wrong number of arguments (with
/// the ones that do), picture and clip files that are missing or outside the project, and
/// configurations that can never finish (rules that libraries add per component type).
namespace ProjectCheck {

/// What a component rule sees of the component it checks.
struct ComponentView {
    const nlohmann::json& component;  // as written (fields left out keep their defaults)
    const TypeInfo& type;
    /// True when a child of the component's node carries a component of the type (or one
    /// derived from it); also true when the children can't be known (a template from elsewhere).
    std::function<bool(const std::string& typeName)> childHas;
    /// Reports a finding at the component's key (or at the component itself for an empty key).
    std::function<void(const std::string& key, const std::string& message)> report;
};
using ComponentRule = std::function<void(const ComponentView& view)>;

/// Adds a rule for components of the type named and of types derived from it.
void AddComponentRule(const std::string& typeName, ComponentRule rule);

/// Checks a project (its project.json or folder, or one scene file) and, when given, a play script
/// run on it. The findings come in file order, then by line.
std::vector<CheckFinding> Check(const std::filesystem::path& target, const std::filesystem::path& script = {});

}  // namespace ProjectCheck
