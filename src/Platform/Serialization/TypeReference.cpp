#include "Platform/Serialization/TypeReference.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/NearestName.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

using nlohmann::json;

namespace {

json SchemaOf(const ValueCodec& codec) {
    json schema = codec.schema.empty() ? json::object() : json::parse(codec.schema);
    if (!schema.contains("description"))
        schema["description"] = codec.kind;
    return schema;
}

/// The number of arguments a listener of the Event field gets; -1 for a field that is no Event.
int EventArguments(const FieldInfo& field) {
    if (field.codec->schema.empty())
        return -1;
    json schema = json::parse(field.codec->schema);
    return schema.contains("x-event-arguments") ? schema["x-event-arguments"].get<int>() : -1;
}

/// The names of an enumeration field's values, or none.
std::vector<std::string> EnumValues(const ValueCodec& codec) {
    std::vector<std::string> names;
    if (codec.schema.empty())
        return names;
    json schema = json::parse(codec.schema);
    if (schema.contains("anyOf"))
        for (const json& option : schema["anyOf"])
            if (option.contains("enum"))
                for (const json& name : option["enum"])
                    names.push_back(name.get<std::string>());
    return names;
}

/// JSON as an author writes it: numbers with at most six significant digits (a float's 0.1
/// reads 0.1, not 0.10000000149011612).
std::string Compact(const json& value) {
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (!std::isfinite(number))
            return value.dump();
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", number);
        return text;
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            out += (i ? ", " : "") + Compact(value[i]);
        return out + "]";
    }
    if (value.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += (first ? "" : ", ") + json(key).dump() + ": " + Compact(item);
            first = false;
        }
        return out + "}";
    }
    return value.dump();
}

/// The defaults of a type's own fields, read from a fresh instance; empty for a type that can't
/// be made on its own (abstract, or Node).
std::map<std::string, std::string> Defaults(const TypeInfo& type) {
    std::map<std::string, std::string> defaults;
    if (!type.create)
        return defaults;
    std::unique_ptr<Component> instance = type.create();
    for (const FieldInfo& field : type.fields) {
        if (EventArguments(field) >= 0)
            continue;
        json value;
        field.codec->write(field.access(*instance), value);
        defaults[field.name] = Compact(value);
    }
    return defaults;
}

std::vector<const TypeInfo*> Sorted(const TypeRegistry& registry) {
    std::vector<const TypeInfo*> types = registry.All();
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) {
        std::string sa = TypeReference::Subsystem(*a), sb = TypeReference::Subsystem(*b);
        return sa != sb ? sa < sb : a->name < b->name;
    });
    return types;
}

std::string Signature(const MethodInfo& method) {
    std::string out = method.name + "(";
    for (std::size_t i = 0; i < method.parameterKinds.size(); ++i)
        out += (i ? ", " : "") + method.parameterKinds[i];
    return out + ")";
}

std::string ArgumentCount(int count) {
    return count == 1 ? "1 argument" : std::to_string(count) + " arguments";
}

/// Markdown table cells hold no "|" and no line break.
std::string Cell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string Anchor(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

namespace TypeReference {

std::string Subsystem(const TypeInfo& type) {
    std::string file = type.sourceFile;
    std::replace(file.begin(), file.end(), '\\', '/');
    std::size_t src = file.rfind("src/");
    if (src != std::string::npos)
        file = file.substr(src + 4);
    std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string("Other") : file.substr(0, slash);
}

std::string OperationsOf(const std::vector<const TypeInfo*>& types) {
    std::string out;
    for (const TypeInfo* type : types)
        for (const TypeInfo* level = type; level; level = level->Base())
            for (const MethodInfo& method : level->methods)
                out += (out.empty() ? "" : ", ") + Signature(method) + " of " + type->name;
    return out.empty() ? "none" : out;
}

std::string MissingOperation(Object& object, std::string_view path, std::string_view operation, int arity) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    std::vector<const TypeInfo*> types;
    if (const TypeInfo* own = registry.FindFor(object))
        types.push_back(own);
    if (auto* node = dynamic_cast<Node*>(&object))
        for (const auto& component : node->Components())
            if (const TypeInfo* type = registry.FindFor(*component))
                types.push_back(type);
    std::vector<std::string> names;
    std::vector<int> arities;
    for (const TypeInfo* type : types)
        for (const TypeInfo* level = type; level; level = level->Base())
            for (const MethodInfo& method : level->methods) {
                names.push_back(method.name);
                if (method.name == operation)
                    arities.push_back(method.Arity());
            }
    std::string quotedPath = "\"" + std::string(path) + "\"";
    std::string message;
    if (!arities.empty()) {
        std::string counts;
        for (std::size_t i = 0; i < arities.size(); ++i)
            counts += (i ? " or " : "") + std::to_string(arities[i]);
        message = "\"" + std::string(operation) + "\" of " + quotedPath + " takes " + counts + " argument" +
                  (arities.size() == 1 && arities[0] == 1 ? "" : "s") + ", not " + std::to_string(arity);
    } else {
        std::string nearest = NearestName(operation, names);
        message = quotedPath + " has no operation \"" + std::string(operation) + "\"" +
                  (nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)");
    }
    return message + "; its operations: " + OperationsOf(types);
}

std::string Text(const TypeRegistry& registry, const std::string& only) {
    std::ostringstream out;
    for (const TypeInfo* type : Sorted(registry)) {
        if (!only.empty() && type->name != only && type->fullName != only)
            continue;
        out << type->name;
        if (const TypeInfo* base = type->Base())
            out << " : " << base->name;
        out << "  [" << Subsystem(*type) << "]";
        if (!type->fullName.empty())
            out << "  (" << type->fullName << ")";
        out << "\n";
        if (!type->description.empty())
            out << "  " << type->description << "\n";
        std::map<std::string, std::string> defaults = Defaults(*type);
        for (const FieldInfo& field : type->fields) {
            int arguments = EventArguments(field);
            if (arguments >= 0) {
                out << "  event " << field.name << " (" << ArgumentCount(arguments) << ")\n";
                continue;
            }
            out << "  field " << field.name << ": " << field.codec->kind;
            if (std::vector<std::string> values = EnumValues(*field.codec); !values.empty()) {
                out << " (";
                for (std::size_t i = 0; i < values.size(); ++i)
                    out << (i ? ", " : "") << values[i];
                out << ")";
            }
            if (auto found = defaults.find(field.name); found != defaults.end())
                out << " = " << found->second;
            out << "\n";
        }
        for (const MethodInfo& method : type->methods)
            out << "  operation " << Signature(method) << "\n";
        for (const PropertyInfo& property : type->properties)
            out << "  property " << property.name << "\n";
    }
    return out.str();
}

std::string Markdown(const TypeRegistry& registry) {
    std::vector<const TypeInfo*> types = Sorted(registry);
    std::ostringstream out;
    out << "# Component reference\n\n"
           "Every type a scene file may name, made from the type registry: do not edit this page, run\n"
           "`./dev docs` to make it again (with the JSON schemas of `docs/schema/`). A type's fields include\n"
           "those of its base (follow the link); a field left out of a scene keeps the default shown.\n"
           "Operations are what `call` names in scene listeners and play scripts, with their argument\n"
           "kinds; Events take listeners; properties are read by play-script conditions.\n\n";
    std::string subsystem;
    for (const TypeInfo* type : types) {
        if (Subsystem(*type) != subsystem) {
            subsystem = Subsystem(*type);
            out << (type == types.front() ? "" : "\n") << "- **" << subsystem << "**:";
        } else {
            out << ",";
        }
        out << " [" << type->name << "](#" << Anchor(type->name) << ")";
    }
    out << "\n";
    subsystem.clear();
    for (const TypeInfo* type : types) {
        if (Subsystem(*type) != subsystem) {
            subsystem = Subsystem(*type);
            out << "\n## " << subsystem << "\n";
        }
        out << "\n### " << type->name << "\n\n";
        if (!type->description.empty())
            out << type->description << "\n\n";
        if (const TypeInfo* base = type->Base())
            out << "Base: [" << base->name << "](#" << Anchor(base->name) << ")";
        else
            out << "Base: none";
        if (!type->fullName.empty())
            out << " · full name `" << type->fullName << "`";
        if (!type->create)
            out << " · not placed in scenes on its own";
        out << "\n";
        std::map<std::string, std::string> defaults = Defaults(*type);
        bool table = false;
        std::vector<std::string> events;
        for (const FieldInfo& field : type->fields) {
            int arguments = EventArguments(field);
            if (arguments >= 0) {
                events.push_back("`" + field.name + "` (" + ArgumentCount(arguments) + ")");
                continue;
            }
            if (!table) {
                out << "\n| field | value | default |\n|---|---|---|\n";
                table = true;
            }
            std::string kind = field.codec->kind;
            if (std::vector<std::string> values = EnumValues(*field.codec); !values.empty()) {
                kind += ": ";
                for (std::size_t i = 0; i < values.size(); ++i)
                    kind += (i ? ", " : "") + std::string("`") + values[i] + "`";
            }
            auto found = defaults.find(field.name);
            out << "| `" << field.name << "` | " << Cell(kind) << " | "
                << (found == defaults.end() ? std::string() : "`" + Cell(found->second) + "`") << " |\n";
        }
        if (!events.empty()) {
            out << "\nEvents:";
            for (std::size_t i = 0; i < events.size(); ++i)
                out << (i ? ", " : " ") << events[i];
            out << "\n";
        }
        if (!type->methods.empty()) {
            out << "\nOperations:";
            for (std::size_t i = 0; i < type->methods.size(); ++i)
                out << (i ? ", " : " ") << "`" << Signature(type->methods[i]) << "`";
            out << "\n";
        }
        if (!type->properties.empty()) {
            out << "\nProperties:";
            for (std::size_t i = 0; i < type->properties.size(); ++i)
                out << (i ? ", " : " ") << "`" << type->properties[i].name << "`";
            out << "\n";
        }
    }
    return out.str();
}

namespace {

constexpr const char* kDraft = "http://json-schema.org/draft-07/schema#";

/// Every field of the type and its bases, by name, as the scene writes them.
json ComponentDefinition(const TypeInfo& type) {
    json properties = json::object();
    std::vector<std::string> names = {type.name};
    if (!type.fullName.empty())
        names.push_back(type.fullName);
    properties["type"] = {{"enum", names}};
    properties["enabled"] = {{"type", "boolean"}, {"description", "false: the component starts disabled"}};
    for (const TypeInfo* level = &type; level; level = level->Base())
        for (const FieldInfo& field : level->fields) {
            if (properties.contains(field.name))
                continue;
            json schema = SchemaOf(*field.codec);
            // Every Event takes the same listeners: one definition serves them all.
            if (schema.contains("x-event-arguments"))
                schema = {{"$ref", "#/definitions/listeners"},
                          {"description", "listeners; the Event passes " + ArgumentCount(schema["x-event-arguments"].get<int>())}};
            properties[field.name] = std::move(schema);
        }
    json definition = {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
    if (!type.description.empty())
        definition["description"] = type.description;
    return definition;
}

json Vector3Schema() { return json::parse(CodecOf<Vector3>::Get().schema); }

json NodeDefinition() {
    json properties = {
        {"name", {{"type", "string"}, {"description", "the node's name (default \"Node\")"}}},
        {"active", {{"type", "boolean"}}},
        {"tag", {{"type", "string"}}},
        {"layer", {{"type", "integer"}, {"minimum", 0}}},
        {"position", Vector3Schema()},
        {"rotation", json::parse(CodecOf<Quaternion>::Get().schema)},
        {"euler", Vector3Schema()},
        {"scale", {{"anyOf", json::array({Vector3Schema(), json{{"type", "number"}}})}}},
        {"components", {{"type", "array"}, {"items", {{"$ref", "#/definitions/component"}}}}},
        {"children", {{"type", "array"}, {"items", {{"$ref", "#/definitions/node"}}}}},
        {"template", json::parse(CodecOf<NodeTemplate>::Get().schema)},
    };
    return {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
}

json MaterialDefinition() {
    json texture = {{"type", "object"},
                    {"properties",
                     {{"renderTexture", {{"anyOf", json::array({json{{"type", "string"}}, json::parse(CodecOf<Vector2>::Get().schema)})}}},
                      {"texture", {{"anyOf", json::array({json{{"type", "string"}}, json::parse(CodecOf<Vector2>::Get().schema)})}}},
                      {"fill", json::parse(CodecOf<Color>::Get().schema)}}},
                    {"additionalProperties", false}};
    json color = json::parse(CodecOf<Color>::Get().schema);
    return {{"type", "object"},
            {"properties",
             {{"color", color},
              {"floats", {{"type", "object"}, {"additionalProperties", {{"type", "number"}}}}},
              {"colors", {{"type", "object"}, {"additionalProperties", color}}},
              {"textures", {{"type", "object"}, {"additionalProperties", texture}}}}},
            {"additionalProperties", false}};
}

/// The node and component definitions every document of nodes shares: a component's `type`
/// selects the definition of its fields.
json Definitions(const TypeRegistry& registry) {
    json definitions = json::object();
    json names = json::array();
    json selections = json::array();
    for (const TypeInfo* type : Sorted(registry)) {
        if (!type->create)
            continue;
        definitions["type." + type->name] = ComponentDefinition(*type);
        json these = json::array({type->name});
        names.push_back(type->name);
        if (!type->fullName.empty()) {
            these.push_back(type->fullName);
            names.push_back(type->fullName);
        }
        selections.push_back({{"if", {{"properties", {{"type", {{"enum", these}}}}}, {"required", json::array({"type"})}}},
                              {"then", {{"$ref", "#/definitions/type." + type->name}}}});
    }
    definitions["component"] = {
        {"type", "object"},
        {"required", json::array({"type"})},
        {"properties", {{"type", {{"enum", names}, {"description", "the registered type (see docs/components.md)"}}}}},
        {"allOf", selections}};
    definitions["node"] = NodeDefinition();
    json listeners = json::parse(CodecOf<Event<>>::Get().schema);
    listeners.erase("x-event-arguments");
    definitions["listeners"] = listeners;
    definitions["material"] = MaterialDefinition();
    return definitions;
}

}  // namespace

json SceneSchema(const TypeRegistry& registry) {
    return {{"$schema", kDraft},
            {"title", "Vontra scene"},
            {"type", "object"},
            {"properties",
             {{"name", {{"type", "string"}}},
              {"nodes", {{"type", "array"}, {"items", {{"$ref", "#/definitions/node"}}}}},
              {"templates", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/definitions/node"}}}}},
              {"materials", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/definitions/material"}}}}}}},
            {"additionalProperties", false},
            {"definitions", Definitions(registry)}};
}

json TemplateSchema(const TypeRegistry& registry) {
    json wrapped = {{"type", "object"},
                    {"properties",
                     {{"templates", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/definitions/node"}}}}},
                      {"node", {{"$ref", "#/definitions/node"}}}}},
                    {"required", json::array({"node"})},
                    {"additionalProperties", false}};
    return {{"$schema", kDraft},
            {"title", "Vontra node template"},
            {"anyOf", json::array({wrapped, json{{"$ref", "#/definitions/node"}}})},
            {"definitions", Definitions(registry)}};
}

json ProjectSchema() {
    return {{"$schema", kDraft},
            {"title", "Vontra project"},
            {"type", "object"},
            {"properties",
             {{"name", {{"type", "string"}}},
              {"scenes",
               {{"type", "array"},
                {"items", {{"type", "string"}}},
                {"description", "the scene files by index, relative to the project's folder"}}}}},
            {"required", json::array({"scenes"})},
            {"additionalProperties", false}};
}

}  // namespace TypeReference
