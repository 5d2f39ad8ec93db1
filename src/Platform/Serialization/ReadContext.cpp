/*
 * Keeps track of where a JSON read stands and turns problems into errors that name the place.
 * Readers push a key or index before they go into a value and pop it afterwards, so Fail can
 * report the path. References are recorded with Defer and run by ResolveDeferred after the nodes
 * exist, where ResolveObject looks them up through ObjectPath. CheckKeys and JsonKindName serve
 * the same error messages.
 */
#include "Platform/Serialization/ReadContext.h"

#include "Platform/Core/Component.h"
#include "Platform/Core/Node.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/ObjectPath.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

using nlohmann::json;

ReadContext::ReadContext(std::string displayPath, std::filesystem::path directory,
                         std::shared_ptr<const std::map<std::string, json>> templates)
    : _displayPath(std::move(displayPath)), _directory(std::move(directory)), _templates(std::move(templates)) {
    // A null map becomes an empty one, so readers can search Templates() without a check.
    if (!_templates)
        _templates = std::make_shared<std::map<std::string, json>>();
}

std::string ReadContext::Pointer() const {
    std::string pointer;
    for (const std::string& part : _pointer)
        pointer += "/" + part;
    return pointer.empty() ? "/" : pointer;
}

void ReadContext::Fail(const std::string& message) const {
    // The place comes from the pushed parts, so a caller that wants a key named must push it
    // before failing.
    std::string where = _displayPath + " at " + Pointer();
    if (currentNode)
        where += " (node \"" + currentNode->GetPath() + "\")";
    throw SceneReadError(where, message);
}

void ReadContext::Defer(std::function<void()> resolve) { _deferred.push_back({_pointer, currentNode, std::move(resolve)}); }

void ReadContext::ResolveDeferred() {
    // Resolving may record more work (a listener's static object argument): run until none is left.
    for (std::size_t i = 0; i < _deferred.size(); ++i) {
        // Copied, not referenced: resolve may call Defer, and the push_back can reallocate the
        // vector under a reference.
        Deferred work = _deferred[i];
        std::vector<std::string> saved = std::move(_pointer);
        _pointer = work.pointer;
        currentNode = work.node;
        work.resolve();
        _pointer = std::move(saved);
    }
    _deferred.clear();
    currentNode = nullptr;
}

Object& ReadContext::ResolveObject(const std::string& path, Node* from, const ReferenceTarget* target) {
    std::function<Object*(Object&)> accept;
    if (target) {
        // The lambda holds the raw target pointer, which is enough because accept is used only
        // within this call.
        accept = [target](Object& object) -> Object* {
            if (target->isNode) {
                if (auto* node = dynamic_cast<Node*>(&object))
                    return node;
                if (auto* component = dynamic_cast<Component*>(&object))
                    return &component->GetNode();
                return nullptr;
            }
            if (auto* node = dynamic_cast<Node*>(&object)) {
                // A node given where a component is wanted stands for its first component that
                // casts to the target; the node itself is tried last.
                for (const auto& component : node->Components())
                    if (Object* fitting = target->cast(*component))
                        return fitting;
                return target->cast(*node);
            }
            return target->cast(object);
        };
    }
    std::string wanted = target ? (target->isNode ? "node" : target->typeName) : "";
    Result<Object*> found = ObjectPath::Find(path, roots, from, accept, wanted);
    // Only paths from a root get the second search. If that fails too, the error reported is the
    // one from the first.
    if (!found && !fallbackRoots.empty() && !path.empty() && path.front() == '/')
        if (Result<Object*> fallback = ObjectPath::Find(path, fallbackRoots, from, accept, wanted))
            return **fallback;
    if (!found)
        Fail("the reference \"" + path + "\" names nothing: " + found.error().message);
    // The first star unwraps the Result, the second the pointer, which Find promises is not null.
    return **found;
}

std::string JsonKindName(const json& value) {
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a flag (" + value.dump() + ")";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number (" + value.dump() + ")";
    case json::value_t::string: return "a text (" + value.dump() + ")";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a value";
    }
}

void CheckKeys(const json& object, ReadContext& context, std::initializer_list<const char*> known, const char* what) {
    for (const auto& [key, ignored] : object.items()) {
        bool found = false;
        for (const char* k : known)
            found = found || key == k;
        if (!found) {
            std::string list;
            for (const char* k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            // Left pushed on purpose: Fail throws, and the key has to be part of the reported
            // place.
            context.Push(key);
            context.Fail("unknown key \"" + key + "\" in " + what + " (known: " + list + ")");
        }
    }
}

std::optional<Variant> ScalarVariant(const json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    // Whole numbers are tried before floats so that 3 stays an int. One outside the int range,
    // such as 3000000000, falls through to the float attempt.
    if (std::optional<std::int64_t> integer = JsonDocument::Integer(value);
        integer && *integer >= std::numeric_limits<int>::min() && *integer <= std::numeric_limits<int>::max())
        return static_cast<int>(*integer);
    if (std::optional<float> number = JsonDocument::Float(value))
        return *number;
    if (value.is_string())
        return value.get<std::string>();
    return std::nullopt;
}
