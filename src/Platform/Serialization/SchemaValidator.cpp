/*
 * Walks a JSON value and a schema side by side and collects mismatches as lines of text instead of
 * stopping at the first. Check applies one schema to one value and calls itself for references,
 * array items and combined schemas; objects go through CheckObject, which calls Check again for
 * their members. The error list travels as a parameter, so a trial, such as a choice or a
 * condition, fills a list of its own that never reaches the caller whole. Only the root schema and
 * the compiled patterns are shared by the whole walk.
 */
#include "Platform/Serialization/SchemaValidator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

using nlohmann::json;

namespace {

// Holds what stays the same during one validation. The root is kept by reference, so it has to
// outlive the validator.
class Validator {
public:
    explicit Validator(const json& root) : _root(root) {}

    // Appends to errors and never clears it, so a caller that wants a verdict on this value alone
    // passes an empty list and tests whether it stayed empty. A schema of true accepts any value,
    // one of false rejects any.
    void Check(const json& value, const json& schema, const std::string& pointer, std::vector<std::string>& errors) {
        if (schema.is_boolean()) {
            if (!schema.get<bool>())
                errors.push_back(pointer + ": not allowed here");
            return;
        }
        // Being listed here only stops the complaint below; the checking is done further down. A
        // keyword newly handled there must be added here too, or each schema using it reports an
        // error. Names such as "title" and "x-reference" are accepted and have no effect on the
        // result.
        static const std::set<std::string> kKnown = {
            "$schema", "title", "description", "definitions", "$ref", "type", "enum", "const", "properties",
            "required", "additionalProperties", "items", "minItems", "maxItems", "minimum", "pattern",
            "minProperties", "maxProperties", "anyOf", "oneOf", "allOf", "if", "then", "x-reference",
            "x-event-arguments"};
        for (const auto& [key, ignored] : schema.items())
            if (!kKnown.contains(key))
                errors.push_back(pointer + ": the schema uses \"" + key + "\", which this validator doesn't know");
        if (schema.contains("$ref")) {
            std::string ref = schema["$ref"].get<std::string>();
            const std::string prefix = "#/definitions/";
            if (!ref.starts_with(prefix) || !_root["definitions"].contains(ref.substr(prefix.size()))) {
                errors.push_back(pointer + ": the schema's $ref \"" + ref + "\" names nothing");
                return;
            }
            // The target is checked at the same pointer, since the value is still the same one.
            // Keywords standing beside the $ref are then applied as well.
            Check(value, _root["definitions"][ref.substr(prefix.size())], pointer, errors);
        }
        // A value of the wrong type ends here, so the keywords below don't add further errors for
        // the same mistake.
        if (schema.contains("type") && !HasType(value, schema["type"])) {
            errors.push_back(pointer + ": expected " + schema["type"].dump() + ", found " + value.dump().substr(0, 60));
            return;
        }
        if (schema.contains("enum")) {
            bool found = false;
            for (const json& option : schema["enum"])
                found = found || option == value;
            if (!found)
                errors.push_back(pointer + ": " + value.dump().substr(0, 60) + " is not one of the names allowed");
        }
        if (schema.contains("const") && schema["const"] != value)
            errors.push_back(pointer + ": expected " + schema["const"].dump());
        if (value.is_object())
            CheckObject(value, schema, pointer, errors);
        if (value.is_array()) {
            if (schema.contains("minItems") && value.size() < schema["minItems"].get<std::size_t>())
                errors.push_back(pointer + ": too few items");
            if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<std::size_t>())
                errors.push_back(pointer + ": too many items");
            if (schema.contains("items"))
                for (std::size_t i = 0; i < value.size(); ++i)
                    Check(value[i], schema["items"], pointer + "/" + std::to_string(i), errors);
        }
        if (value.is_number() && schema.contains("minimum") && value.get<double>() < schema["minimum"].get<double>())
            errors.push_back(pointer + ": below " + schema["minimum"].dump());
        // The search accepts a match anywhere in the string, so a pattern that has to cover all of
        // it needs its own ^ and $.
        if (value.is_string() && schema.contains("pattern") &&
            !std::regex_search(value.get<std::string>(), Pattern(schema["pattern"].get<std::string>())))
            errors.push_back(pointer + ": \"" + value.get<std::string>() + "\" doesn't match " + schema["pattern"].dump());
        if (schema.contains("allOf"))
            for (const json& part : schema["allOf"])
                Check(value, part, pointer, errors);
        if (schema.contains("anyOf") || schema.contains("oneOf")) {
            const bool one = schema.contains("oneOf");
            int matching = 0;
            std::vector<std::string> first;
            // Each choice is tried with a fresh list, and the loop goes on after a match because
            // oneOf needs the full count.
            for (const json& part : schema[one ? "oneOf" : "anyOf"]) {
                std::vector<std::string> partErrors;
                Check(value, part, pointer, partErrors);
                // The choice that went deepest into the value says best what is wrong.
                auto depth = [](const std::vector<std::string>& e) { return e.front().find(": "); };
                // Depth is the length of the pointer before ": ", so "/a/b: below 0" (4) replaces
                // "/a: too few keys" (2), and on a tie the earlier choice stays. The empty list
                // must be handled first, as depth reads the first error.
                if (partErrors.empty())
                    ++matching;
                else if (first.empty() || depth(partErrors) > depth(first))
                    first = partErrors;
            }
            // One line stands for all the failed choices. The general wording is left for a list
            // without any choices.
            if (matching == 0)
                errors.push_back(first.empty() ? pointer + ": fits none of the choices" : first.front());
            if (one && matching > 1)
                errors.push_back(pointer + ": fits more than one of the choices");
        }
        // The quick test spares a full check of the condition when an enum already rules it out;
        // the full check would fail there too. Otherwise the condition is checked into its own
        // list, because a value that doesn't meet it is no mistake and only skips "then".
        if (schema.contains("if") && !ClearlyFails(value, schema["if"])) {
            std::vector<std::string> condition;
            Check(value, schema["if"], pointer, condition);
            if (condition.empty() && schema.contains("then"))
                Check(value, schema["then"], pointer, errors);
        }
    }

private:
    /// True when an object's member fails an "enum" of the schema's properties: the quick answer
    /// to a condition that picks a choice by a member's value (a component's "type").
    static bool ClearlyFails(const json& value, const json& schema) {
        if (!value.is_object() || !schema.is_object() || !schema.contains("properties"))
            return false;
        for (const auto& [key, member] : schema["properties"].items()) {
            // A member without an enum, or one the value lacks, decides nothing here and is left
            // to the full check.
            if (!member.is_object() || !member.contains("enum") || !value.contains(key))
                continue;
            const json& names = member["enum"];
            if (std::find(names.begin(), names.end(), value[key]) == names.end())
                return true;
        }
        return false;
    }

    // Compiles a pattern on first use and keeps it for the rest of the walk. The returned
    // reference stays valid when more patterns are added, since a std::map doesn't move its
    // elements.
    const std::regex& Pattern(const std::string& pattern) {
        auto found = _patterns.find(pattern);
        if (found == _patterns.end())
            found = _patterns.emplace(pattern, std::regex(pattern)).first;
        return found->second;
    }

    // A list of types is met by any one of them. "integer" also takes a float without a fraction:
    // 3.0 survives the round trip through long long, while 3.5 comes back as 3 and is refused.
    static bool HasType(const json& value, const json& type) {
        if (type.is_array()) {
            for (const json& one : type)
                if (HasType(value, one))
                    return true;
            return false;
        }
        const std::string name = type.get<std::string>();
        return (name == "object" && value.is_object()) || (name == "array" && value.is_array()) ||
               (name == "string" && value.is_string()) || (name == "boolean" && value.is_boolean()) ||
               (name == "null" && value.is_null()) || (name == "number" && value.is_number()) ||
               (name == "integer" && (value.is_number_integer() ||
                                      (value.is_number_float() && value.get<double>() == static_cast<double>(static_cast<long long>(value.get<double>())))));
    }

    // Missing keys are reported at the object's own pointer, wrong members at the pointer extended
    // by their key.
    void CheckObject(const json& value, const json& schema, const std::string& pointer, std::vector<std::string>& errors) {
        if (schema.contains("required"))
            for (const json& key : schema["required"])
                if (!value.contains(key.get<std::string>()))
                    errors.push_back(pointer + ": \"" + key.get<std::string>() + "\" is missing");
        if (schema.contains("minProperties") && value.size() < schema["minProperties"].get<std::size_t>())
            errors.push_back(pointer + ": too few keys");
        if (schema.contains("maxProperties") && value.size() > schema["maxProperties"].get<std::size_t>())
            errors.push_back(pointer + ": too many keys");
        // A named object lets both arms of the conditional be const lvalues, so the reference
        // binds to the schema's properties without copying them.
        const json empty = json::object();
        const json& properties = schema.contains("properties") ? schema["properties"] : empty;
        for (const auto& [key, item] : value.items()) {
            std::string at = pointer + "/" + key;
            if (properties.contains(key))
                Check(item, properties[key], at, errors);
            else if (schema.contains("additionalProperties")) {
                // Reached only by keys that this same schema object doesn't list; properties named
                // in an allOf part or a $ref target don't count. Without the keyword, or with
                // true, such a key is accepted unchecked.
                const json& extra = schema["additionalProperties"];
                if (extra.is_boolean() && !extra.get<bool>())
                    errors.push_back(at + ": no such key here");
                else if (!extra.is_boolean())
                    Check(item, extra, at, errors);
            }
        }
    }

    const json& _root;
    std::map<std::string, std::regex> _patterns;
};

}  // namespace

// The schema serves as its own root, so its references look in its own "definitions".
std::vector<std::string> ValidateAgainstSchema(const json& document, const json& schema) {
    return ValidateAgainstSchema(document, schema, schema);
}

std::vector<std::string> ValidateAgainstSchema(const json& document, const json& schema, const json& root) {
    std::vector<std::string> errors;
    Validator(root).Check(document, schema, "", errors);
    return errors;
}
