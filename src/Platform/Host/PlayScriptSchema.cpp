// The JSON schema of play scripts, made from the step kinds the host knows.
#include "Platform/Host/PlayScript.h"

#include <nlohmann/json.hpp>

#include <string_view>

using nlohmann::json;

namespace {

// Zero and fractions pass, negative numbers are refused. The description is a hint for the reader
// of the schema and checks nothing.
json Seconds(const char* what) {
    return {{"type", "number"}, {"minimum", 0}, {"description", what}};
}

// A reference rather than the definition itself, because conditions nest through "not", "all" and
// "any" and inlining them would never end. It resolves only while Schema() puts the definition
// under "definitions" by this exact name.
json Condition() { return {{"$ref", "#/definitions/condition"}}; }

/// The schema of a step's own key (its argument) for the kinds whose argument the host knows.
json Argument(std::string_view kind) {
    json path = {{"type", "string"}, {"description", "a path such as \"/Scenario/Step\""}};
    // Either a path or exactly two numbers: [10, 20] passes, [10] and [10, 20, 30] don't.
    json point = {{"anyOf", json::array({path, json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}}})}};
    // Either a path or an object with both "text" and "in"; giving one without the other is
    // refused.
    json element = {{"anyOf", json::array({path, json{{"type", "object"},
                                                         {"properties", {{"text", {{"type", "string"}}}, {"in", path}}},
                                                         {"required", json::array({"text", "in"})},
                                                         {"additionalProperties", false}}})}};
    if (kind == "wait")
        return Seconds("seconds to wait");
    if (kind == "call" || kind == "set" || kind == "click" || kind == "select" || kind == "activate" || kind == "grab")
        return path;
    if (kind == "type")
        return {{"type", "object"},
                {"properties", {{"path", path}, {"text", {{"type", "string"}}}}},
                {"required", json::array({"path", "text"})},
                {"additionalProperties", false}};
    if (kind == "waitUntil" || kind == "expect")
        return Condition();
    if (kind == "loadScene")
        return {{"anyOf", json::array({json{{"type", "string"}}, json{{"type", "integer"}, {"minimum", 0}}})}};
    if (kind == "log" || kind == "shot" || kind == "keyboard" || kind == "key" || kind == "hideCode")
        return {{"type", "string"}};
    // Only the literal true is accepted, so {"quit": false} is an error rather than a step that
    // does nothing.
    if (kind == "quit" || kind == "release")
        return {{"const", true}};
    if (kind == "touch")
        return point;
    // Unlike "touch", these take no coordinates: [10, 20] is refused here.
    if (kind == "tap" || kind == "drag")
        return element;
    // In the list form each entry is a point of its own, so paths and coordinates can be mixed, as
    // in ["/A", [10, 20]]. No minimum length is set, so an empty list passes the schema.
    if (kind == "swipe")
        return {{"anyOf", json::array({path, json{{"type", "array"}, {"items", point}}})}};
    // The empty schema accepts any value, so a kind not named above, such as one registered by
    // another library, has its argument left unchecked.
    return json::object();
}

/// The schema of an option by its name (options of the same name mean the same everywhere).
json Option(const std::string& name) {
    if (name == "after")
        return Seconds("seconds of frame-loop time before the step runs");
    // The default is only told in the description; the schema doesn't supply it.
    if (name == "timeout")
        return Seconds("seconds before the wait fails (default 10)");
    if (name == "hold")
        return Seconds("seconds the finger stays down");
    if (name == "frames" || name == "rows")
        return {{"type", "integer"}, {"minimum", 1}};
    if (name == "finger")
        return {{"type", "integer"}, {"minimum", 0}};
    if (name == "op" || name == "field" || name == "message" || name == "into")
        return {{"type", "string"}};
    if (name == "args")
        return {{"type", "array"}};
    if (name == "submit")
        return {{"type", "boolean"}};
    if (name == "euler")
        return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
    // An option not named above may hold any value, but it still gets an entry, which keeps it
    // allowed where other keys are forbidden.
    return json::object();
}

json ConditionDefinition() {
    json text = {{"type", "string"}};
    // "equals" may be of any type and may be left out, as only "path" and "name" are required.
    json pathName = {{"type", "object"},
                     {"properties", {{"path", text}, {"name", text}, {"equals", json::object()}}},
                     {"required", json::array({"path", "name"})},
                     {"additionalProperties", false}};
    json kinds = {{"taskCompleted", text},
                  {"taskRunning", text},
                  {"property", pathName},
                  {"field", pathName},
                  {"log", text},
                  {"logCount",
                   {{"type", "object"},
                    {"properties", {{"text", text}, {"atLeast", {{"type", "integer"}, {"minimum", 0}}}}},
                    {"required", json::array({"text"})},
                    {"additionalProperties", false}}},
                  {"sceneLoaded", text},
                  {"active", text},
                  {"exists", text},
                  {"not", Condition()},
                  {"all", {{"type", "array"}, {"items", Condition()}}},
                  {"any", {{"type", "array"}, {"items", Condition()}}}};
    // Exactly one key per condition: {"active": "/A", "exists": "/B"} is refused and has to be
    // written as an "all" of two conditions.
    return {{"type", "object"}, {"properties", kinds}, {"additionalProperties", false}, {"minProperties", 1},
            {"maxProperties", 1}};
}

}  // namespace

// Turns each step kind into an if/then rule that applies when the step has that kind's key, then
// wraps the rules in a step definition. The kinds are read on each call, so one registered later
// is missing from a schema made earlier.
json PlayScript::Schema() {
    json kinds = json::array();
    json selections = json::array();
    json anyKind = json::array();
    for (const StepKind& kind : StepKinds()) {
        kinds.push_back(kind.key);
        // Without this list a step with no known kind key would pass, since none of the if/then
        // rules would apply to it.
        anyKind.push_back({{"required", json::array({kind.key})}});
        // The kind's own key and "after" must stand beside the options, because
        // "additionalProperties" looks only at the "properties" of the same object.
        json properties = {{kind.key, Argument(kind.key)}, {"after", Option("after")}};
        for (const std::string& option : kind.options)
            properties[option] = Option(option);
        json then = {{"properties", properties}};
        // With known options {"wait": 1, "foo": 2} is refused; otherwise the listed keys are
        // checked and others let through.
        if (kind.optionsKnown)
            then["additionalProperties"] = false;
        selections.push_back({{"if", {{"required", json::array({kind.key})}}}, {"then", then}});
    }
    // A step must match at least one kind and satisfy the rules of all the kinds whose keys it
    // has.
    json step = {{"type", "object"},
                 {"description", "a step: one of " + kinds.dump()},
                 {"anyOf", anyKind},
                 {"allOf", selections}};
    json steps = {{"type", "array"}, {"items", {{"$ref", "#/definitions/step"}}}};
    // A script is either an object holding nothing but "steps" or the bare list of steps.
    return {{"$schema", "http://json-schema.org/draft-07/schema#"},
            {"title", "Vontra play script"},
            {"anyOf", json::array({json{{"type", "object"},
                                        {"properties", {{"steps", steps}}},
                                        {"required", json::array({"steps"})},
                                        {"additionalProperties", false}},
                                   steps})},
            {"definitions", {{"step", step}, {"condition", ConditionDefinition()}}}};
}
