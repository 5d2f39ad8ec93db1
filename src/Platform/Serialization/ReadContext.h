#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Variant.h"
#include "Platform/Serialization/ValueCodec.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class Node;
class Object;
struct ReferenceTarget;
struct TemplateExpansion;

/// Thrown inside the reader when the document is wrong; turned into an Error at the boundary.
struct SceneReadError : std::runtime_error {
    SceneReadError(std::string where, std::string message)
        : std::runtime_error(message), pointer(std::move(where)) {}
    std::string pointer;
};

/// Named assets a document defines beside its nodes (its "materials"), kept with the templates
/// it hands out so that instances built later find them too; each asset is made once.
struct DocumentAssets {
    std::map<std::string, std::map<std::string, nlohmann::json>> definitions;  // kind -> name -> JSON
    std::map<std::string, std::shared_ptr<void>> made;                         // "kind/name" -> asset
};

/// The state of reading one document (a scene or a node template): where in it the reader is,
/// the references and persistent calls to resolve once every node exists, and the templates
/// the document can name.
class ReadContext {
public:
    ReadContext(std::string displayPath, std::filesystem::path directory,
                std::shared_ptr<const std::map<std::string, nlohmann::json>> templates);

    const std::string& DisplayPath() const { return _displayPath; }
    const std::filesystem::path& Directory() const { return _directory; }
    const std::shared_ptr<const std::map<std::string, nlohmann::json>>& Templates() const { return _templates; }
    const std::shared_ptr<DocumentAssets>& Assets() const { return _assets; }
    void SetAssets(std::shared_ptr<DocumentAssets> assets) {
        if (assets)
            _assets = std::move(assets);
    }

    /// The JSON pointer of the value being read, "/nodes/0/components/1/isOrdered".
    std::string Pointer() const;
    void Push(std::string key) { _pointer.push_back(std::move(key)); }
    void Push(std::size_t index) { _pointer.push_back(std::to_string(index)); }
    void Pop() { _pointer.pop_back(); }

    /// Stops the read with a message about the value being read.
    [[noreturn]] void Fail(const std::string& message) const;

    /// The node whose component is being read (relative paths start there).
    Node* currentNode = nullptr;
    /// The document's roots: "/Name/…" starts at the root called Name.
    std::vector<Node*> roots;
    /// Tried for "/…" paths that name nothing in the document (templates reach the scenes).
    std::vector<Node*> fallbackRoots;
    /// The node count, depth and template chain of the whole read, shared by the templates it
    /// expands; set by the first node read when the document has none.
    TemplateExpansion* expansion = nullptr;

    /// Records work to do once every node of the document exists.
    void Defer(std::function<void()> resolve);
    /// Runs the recorded work in order, each at the place in the document that recorded it.
    void ResolveDeferred();

    /// Finds the object a path names: "/Root/Child", "Child", "..", "." with an optional
    /// "#Type" naming a component of the node. Fails with a message when nothing fits.
    Object& ResolveObject(const std::string& path, Node* from, const ReferenceTarget* target);

private:
    struct Deferred {
        std::vector<std::string> pointer;
        Node* node;
        std::function<void()> resolve;
    };

    std::string _displayPath;
    std::filesystem::path _directory;
    std::shared_ptr<const std::map<std::string, nlohmann::json>> _templates;
    std::shared_ptr<DocumentAssets> _assets = std::make_shared<DocumentAssets>();
    std::vector<std::string> _pointer;
    std::vector<Deferred> _deferred;
};

/// A JSON flag, number or text as an operation argument; nothing for other values.
std::optional<Variant> ScalarVariant(const nlohmann::json& value);

/// "a flag", "a text", "null"… for messages about a JSON value.
std::string JsonKindName(const nlohmann::json& value);

/// Fails at the first key of `object` that is not `known`, naming the known ones.
void CheckKeys(const nlohmann::json& object, ReadContext& context, std::initializer_list<const char*> known,
               const char* what);

/// Reads one value with the codec of its type.
template <typename T>
T ReadWith(const nlohmann::json& value, ReadContext& context) {
    T out{};
    CodecOf<T>::Get().read(value, &out, context);
    return out;
}
