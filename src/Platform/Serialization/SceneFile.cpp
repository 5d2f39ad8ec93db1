/*
 * Builds scenes and node trees from JSON, and reads or sets single fields through the same codecs.
 * SceneFile::Read gathers materials and templates, reads the nodes, and only then runs the
 * deferred references, since a path may name a node that comes later. ReadNode recurses through
 * children and, by way of ReadTemplateBase, through templates, with one TemplateExpansion bounding
 * the whole read. Instantiate runs the same reader over a stored TemplateData. Failures inside the
 * reader travel as SceneReadError and are caught in Read, Instantiate and SetField.
 */
#include "Platform/Serialization/SceneFile.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/ObjectPath.h"
#include "Platform/Serialization/ReadContext.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/EntryName.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using nlohmann::json;

// What a NodeTemplate points to: the JSON of one node and the surroundings needed to read it
// later, after the document's own context is gone. Relative files, named templates and assets are
// looked up through these members when the template is expanded.
struct TemplateData {
    json root;                      // an inline node or a file's node
    // Points into the map held by `templates`, so the two must be set together; std::map keeps its
    // elements in place when others are added.
    const json* named = nullptr;    // or a node of `templates`, which this data keeps alive
    std::string name;
    std::string displayPath;
    std::filesystem::path directory;
    std::shared_ptr<const std::map<std::string, json>> templates;
    // Stays null for a template read from a file; SetAssets ignores null, so the reading context
    // then keeps its own set.
    std::shared_ptr<DocumentAssets> assets;

    bool inlineNode = false;        // written in place: it can't name itself

    const json& Root() const { return named ? *named : root; }
};

/// What one read may expand to: documents whose templates refer to each other could otherwise
/// nest without end or grow exponentially.
struct TemplateExpansion {
    // These are inclusive limits: the node numbered 100000 is still read, the next one fails.
    static constexpr int kMaxNodes = 100000;
    static constexpr int kMaxNodeDepth = 256;
    static constexpr std::size_t kMaxChain = 32;

    // Only ever grows during a read, while depth and chain shrink again as nodes and templates are
    // finished.
    int nodes = 0;
    int depth = 0;
    std::vector<std::pair<std::string, std::string>> chain;  // (identity, name) being expanded, outermost first
};

const std::string& NodeTemplate::name() const {
    // Static because a reference is returned, and it must outlive the call when there is no data.
    static const std::string kNone;
    return _data ? _data->name : kNone;
}

// Builds node trees from documents; a friend of Node and Component.
class SceneFileReader {
public:
    /// Reads a node; under `parent` it is attached there at once (so that places in errors name
    /// its whole path) and null is returned.
    static std::unique_ptr<Node> ReadNode(const json& value, ReadContext& context, Node* parent = nullptr);

private:
    static void ReadComponent(const json& value, ReadContext& context, Node& node);
    static void ReadTransform(const json& value, ReadContext& context, Node& node);
};

namespace {

std::shared_ptr<const TemplateData> TemplateFromFile(const std::filesystem::path& file, const std::string& name,
                                                     ReadContext* context) {
    // Problems are reported in two ways: with a context they stop the surrounding read by
    // throwing, without one the result is null. A missing file is then silent, while one that
    // can't be parsed is logged.
    if (!std::filesystem::is_regular_file(file)) {
        if (context)
            context->Fail("no template file \"" + file.string() + "\"");
        return nullptr;
    }
    auto data = std::make_shared<TemplateData>();
    Result<json> parsed = JsonDocument::ReadFile(file);
    if (!parsed) {
        std::string message = "the template file can't be read: " + parsed.error().ToString();
        if (context)
            context->Fail(message);
        Debug::LogError(message);
        return nullptr;
    }
    data->root = std::move(*parsed);
    data->name = name;
    data->displayPath = file.string();
    data->directory = file.parent_path();
    // A template file may hold {"templates": {...}, "node": {...}} or the node itself.
    auto templates = std::make_shared<std::map<std::string, json>>();
    // Templates are picked up only in the wrapped form. Without a "node" key the whole document is
    // taken as the node.
    if (data->root.is_object() && data->root.contains("node")) {
        if (data->root.contains("templates") && data->root["templates"].is_object())
            for (const auto& [key, value] : data->root["templates"].items())
                (*templates)[key] = value;
        // Goes through a local because the node lives inside root: the assignment replaces the
        // object that holds it.
        json node = data->root["node"];
        data->root = std::move(node);
    }
    data->templates = std::move(templates);
    return data;
}

/// The path of the document a context reads, without the templates it is inside of: a
/// template of the document is the same template however deep it is expanded.
std::string DocumentPath(const ReadContext& context) {
    // "a.scene.json (template Door)" gives "a.scene.json". Without the marker find returns npos
    // and the whole path is kept. The cycle check relies on this, as its keys must not grow with
    // the depth.
    const std::string& path = context.DisplayPath();
    return path.substr(0, path.find(" (template "));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Templates

const ValueCodec& CodecOf<NodeTemplate>::Get() {
    // Built on the first call and shared from then on.
    static const ValueCodec codec = [] {
        ValueCodec c;
        c.kind = "a template (a name, a file \"….json\" or a node)";
        c.schema = R"({"anyOf": [{"type": "string"}, {"$ref": "#/definitions/node"}, {"type": "null"}]})";
        c.read = [](const json& value, void* field, ReadContext& context) {
            NodeTemplate& out = *static_cast<NodeTemplate*>(field);
            if (value.is_null()) {
                out = NodeTemplate();
                return;
            }
            if (value.is_object()) {
                auto data = std::make_shared<TemplateData>();
                // The node's JSON is copied, because the document being read may be gone when the
                // template is instantiated.
                data->root = value;
                // The name is only a label for messages here; a missing or non-text name falls
                // back to "Node" and the real check comes when the node is read.
                data->name = value.contains("name") && value["name"].is_string() ? value["name"].get<std::string>()
                                                                                  : std::string("Node");
                data->displayPath = DocumentPath(context);
                data->inlineNode = true;
                data->directory = context.Directory();
                data->templates = context.Templates();
                data->assets = context.Assets();
                out = NodeTemplate(std::move(data));
                return;
            }
            if (!value.is_string())
                context.Fail("expected a template (a name, a file \"….json\" or a node), found " + JsonKindName(value));
            std::string name = value.get<std::string>();
            // A text is looked up in a fixed order: the document's own templates, then a file
            // beside the document if it ends in ".json", then the project's resources. A template
            // in the document therefore hides a resource of the same name.
            if (auto it = context.Templates()->find(name); it != context.Templates()->end()) {
                auto data = std::make_shared<TemplateData>();
                data->named = &it->second;
                data->name = name;
                data->displayPath = DocumentPath(context);
                data->directory = context.Directory();
                data->templates = context.Templates();
                data->assets = context.Assets();
                out = NodeTemplate(std::move(data));
                return;
            }
            // The length test keeps a bare ".json", with no name before it, from being taken for a
            // file.
            if (name.size() > 5 && name.ends_with(".json")) {
                out = NodeTemplate(TemplateFromFile(context.Directory() / name, name, &context));
                return;
            }
            NodeTemplate resource = Resources::LoadTemplate(name);
            if (!resource)
                context.Fail("no template named \"" + name + "\" in this file's \"templates\" or the project's resources");
            out = resource;
        };
        c.write = [](const void* field, json& out) {
            // Only the name is written, not the tree, so an inline template comes out as its
            // label.
            const NodeTemplate& t = *static_cast<const NodeTemplate*>(field);
            out = t ? json(t.name()) : json(nullptr);
        };
        return c;
    }();
    return codec;
}

NodeTemplate Resources::LoadTemplate(const std::string& name) {
    const std::string root = SceneManager::GetProjectRoot();
    // The name comes from scene data: it stays a relative path inside "resources".
    if (root.empty() || !IsSafeEntryName(name))
        return {};
    // "Door" becomes "<project>/resources/Door.json"; the extension is added here, so callers pass
    // the name without it.
    std::filesystem::path file = std::filesystem::path(root) / "resources" / (name + ".json");
    if (!std::filesystem::exists(file))
        return {};
    // No context is passed, so a file that can't be read is logged and gives an empty template
    // instead of throwing.
    return NodeTemplate(TemplateFromFile(file, name, nullptr));
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent) {
    if (!nodeTemplate) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    const TemplateData& data = *nodeTemplate.data();
    // The context starts without an expansion budget, so ReadNode makes a fresh one: each call
    // gets the full node and depth limits.
    ReadContext context(data.displayPath + " (template " + data.name + ")", data.directory, data.templates);
    context.SetAssets(data.assets);
    // Paths from a root are searched in the new copy first and in the loaded scenes after that.
    context.fallbackRoots = ObjectPath::LoadedRoots();
    std::unique_ptr<Node> node;
    try {
        node = SceneFileReader::ReadNode(data.Root(), context);
        context.roots = {node.get()};
        // References are resolved while the tree is still detached, so its components are complete
        // before a parent or scene takes them over.
        context.ResolveDeferred();
    } catch (const SceneReadError& e) {
        Debug::LogError("Template couldn't be instantiated: " + e.pointer + ": " + e.what());
        // Nothing has been attached yet, so the unique_ptr discards the partly built tree on the
        // way out.
        return nullptr;
    }
    if (parent)
        return parent->AddChild(std::move(node));
    // Asked for only when there is no parent. If no scene is available, the finished tree is
    // dropped with the unique_ptr.
    Scene* scene = SceneManager::GetSceneForNewNodes();
    if (!scene) {
        Debug::LogError("Template " + data.name + " couldn't be instantiated as a root: no scene is running");
        return nullptr;
    }
    return scene->AddRoot(std::move(node));
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Vector3 position, Quaternion rotation, Node* parent) {
    // Placed before it is attached, so Awake and OnEnable see the final pose.
    if (!nodeTemplate) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    Node* node = Instantiate(nodeTemplate, parent);
    if (node)
        node->SetPositionAndRotation(position, rotation);
    return node;
}

// ---------------------------------------------------------------------------------------------
// Nodes and components

namespace {

/// The node a template makes, read where a node names one under "template": the template's
/// own root with its references resolved, counted against the read's expansion budget and
/// refused when it expands itself.
std::unique_ptr<Node> ReadTemplateBase(const json& value, ReadContext& context, TemplateExpansion& budget) {
    context.Push("template");
    NodeTemplate base = ReadWith<NodeTemplate>(value["template"], context);
    const TemplateData& data = *base.data();
    // Document path and name together identify a template, so templates of the same name in two
    // files aren't mistaken for a cycle.
    std::string key = data.displayPath + " (template " + data.name + ")";
    // An inline node has no name that its content could refer back to, so it stays out of the
    // chain; the node and depth limits still apply to it.
    bool tracked = !data.inlineNode;
    if (tracked) {
        auto& chain = budget.chain;
        auto first =
            std::find_if(chain.begin(), chain.end(), [&key](const auto& entry) { return entry.first == key; });
        // If A is being expanded, then B, and B names A again, the search finds A's entry and the
        // message reads "A -> B -> A".
        if (first != chain.end()) {
            std::string cycle;
            for (auto it = first; it != chain.end(); ++it)
                cycle += it->second + " -> ";
            context.Fail("the template \"" + data.name + "\" expands itself: " + cycle + data.name);
        }
        // Tested before the entry is added, so 32 templates may be open at once and the next one
        // is refused.
        if (chain.size() >= TemplateExpansion::kMaxChain)
            context.Fail("templates nest deeper than " + std::to_string(TemplateExpansion::kMaxChain) + " levels");
        chain.emplace_back(key, data.name);
    }
    // A separate context, because files, named templates and places in errors belong to the
    // template's document and not to the one that uses it.
    ReadContext inner(key, data.directory, data.templates);
    inner.expansion = &budget;
    inner.SetAssets(data.assets);
    // Removes the entry on return and on a throw alike. Without it a second sibling using the same
    // template would look like a template that expands itself.
    struct PopChain {
        TemplateExpansion& budget;
        bool tracked;
        ~PopChain() {
            if (tracked)
                budget.chain.pop_back();
        }
    } popChain{budget, tracked};
    std::unique_ptr<Node> node = SceneFileReader::ReadNode(data.Root(), inner);
    inner.roots = {node.get()};
    inner.fallbackRoots = context.roots;
    // Done before the caller applies its own "name", so a path such as "/Door/Hinge" inside the
    // template still finds its root under the template's name.
    inner.ResolveDeferred();
    context.Pop();
    return node;
}

}  // namespace

std::unique_ptr<Node> SceneFileReader::ReadNode(const json& value, ReadContext& context, Node* parent) {
    // The first node of a read owns the expansion budget; nodes below and templates share it.
    TemplateExpansion ownBudget;
    // SceneFile::Read sets a budget beforehand, so it spans all root nodes; otherwise this call
    // lends its local one until it returns.
    if (!context.expansion)
        context.expansion = &ownBudget;
    TemplateExpansion& budget = *context.expansion;
    // Undoes the depth count on every way out, and takes the pointer to the local budget out of
    // the context before that budget dies. The depth has to go down first, as it is reached
    // through the same pointer.
    struct Leave {
        ReadContext& context;
        TemplateExpansion* own;
        ~Leave() {
            --context.expansion->depth;
            if (context.expansion == own)
                context.expansion = nullptr;
        }
    } leave{context, &ownBudget};
    if (++budget.depth > TemplateExpansion::kMaxNodeDepth)
        context.Fail("nodes nest deeper than " + std::to_string(TemplateExpansion::kMaxNodeDepth) + " levels");
    // A node that names a template counts once for itself and once for the template's root: ten
    // nodes that each use a template of five nodes count 10 * (1 + 5) = 60.
    if (++budget.nodes > TemplateExpansion::kMaxNodes)
        context.Fail("the document expands to more than " + std::to_string(TemplateExpansion::kMaxNodes) +
                     " nodes (templates that expand each other?)");
    if (!value.is_object())
        context.Fail("expected a node (an object with \"name\", \"components\", \"children\"…), found " +
                     JsonKindName(value));
    CheckKeys(value, context,
              {"name", "active", "tag", "layer", "position", "rotation", "euler", "scale", "components", "children",
               "template"},
              "a node");

    std::unique_ptr<Node> node;
    if (value.contains("template")) {
        // The template's node is the starting point. Keys read below replace its values, while
        // components and children are added to those it already has.
        node = ReadTemplateBase(value, context, budget);
    } else {
        node = std::make_unique<Node>("Node");
    }

    // Kept so that, after a child is read, relative references and error places go back to the
    // parent.
    Node* saved = context.currentNode;
    // The name is set before the node is attached and becomes current, so later errors show it in
    // the node's path.
    if (value.contains("name")) {
        context.Push("name");
        node->SetName(ReadWith<std::string>(value["name"], context));
        context.Pop();
    }
    // The unique_ptr is emptied when a parent takes the node, so the rest of the read works
    // through this pointer.
    Node* raw = node.get();
    if (parent)
        parent->AddChild(std::move(node));
    context.currentNode = raw;
    // Absent keys leave the value alone, which keeps the setting of a template or the default of a
    // new node.
    if (value.contains("active")) {
        context.Push("active");
        raw->_activeSelf = ReadWith<bool>(value["active"], context);
        context.Pop();
    }
    if (value.contains("tag")) {
        context.Push("tag");
        raw->tag = ReadWith<std::string>(value["tag"], context);
        context.Pop();
    }
    if (value.contains("layer")) {
        context.Push("layer");
        raw->layer = ReadWith<int>(value["layer"], context);
        context.Pop();
    }
    ReadTransform(value, context, *raw);

    if (value.contains("components")) {
        context.Push("components");
        const json& components = value["components"];
        if (!components.is_array())
            context.Fail("expected a list of components, found " + JsonKindName(components));
        for (std::size_t i = 0; i < components.size(); ++i) {
            context.Push(i);
            ReadComponent(components[i], context, *raw);
            context.Pop();
        }
        context.Pop();
    }
    if (value.contains("children")) {
        context.Push("children");
        const json& children = value["children"];
        if (!children.is_array())
            context.Fail("expected a list of child nodes, found " + JsonKindName(children));
        for (std::size_t i = 0; i < children.size(); ++i) {
            context.Push(i);
            // The result is ignored because the child is already owned by raw and the call returns
            // null.
            ReadNode(children[i], context, raw);
            context.Pop();
        }
        context.Pop();
    }
    context.currentNode = saved;
    return node;
}

void SceneFileReader::ReadTransform(const json& value, ReadContext& context, Node& node) {
    // Works on top of what the node already has: without any of these keys a template's own
    // placement stays.
    if (value.contains("position")) {
        context.Push("position");
        node.localPosition = ReadWith<Vector3>(value["position"], context);
        context.Pop();
    }
    // Both keys write localRotation, so accepting the two together would let one silently replace
    // the other.
    if (value.contains("rotation") && value.contains("euler")) {
        context.Push("euler");
        context.Fail("a node takes \"rotation\" or \"euler\", not both");
    }
    if (value.contains("rotation")) {
        context.Push("rotation");
        node.localRotation = ReadWith<Quaternion>(value["rotation"], context);
        context.Pop();
    }
    if (value.contains("euler")) {
        context.Push("euler");
        Vector3 degrees = ReadWith<Vector3>(value["euler"], context);
        node.localRotation = Quaternion::Euler(degrees);
        context.Pop();
    }
    if (value.contains("scale")) {
        context.Push("scale");
        const json& scale = value["scale"];
        // A single number scales evenly: 2 gives (2, 2, 2). Anything else is read as a vector.
        node.localScale =
            scale.is_number() ? Vector3::one() * ReadWith<float>(scale, context) : ReadWith<Vector3>(scale, context);
        context.Pop();
    }
}

void SceneFileReader::ReadComponent(const json& value, ReadContext& context, Node& node) {
    if (!value.is_object())
        context.Fail("expected a component (an object with \"type\" and its fields), found " + JsonKindName(value));
    if (!value.contains("type") || !value["type"].is_string())
        context.Fail("a component needs \"type\": the name of a registered component type");
    // The type is settled before any field is read, since it decides both what is created and
    // which keys are allowed.
    std::string typeName = value["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type) {
        context.Push("type");
        context.Fail("unknown component type \"" + typeName + "\"");
    }
    // A registered type without a create function can serve as a base or a reference target but
    // not as a component here.
    if (!type->create) {
        context.Push("type");
        context.Fail("the type \"" + typeName + "\" can't be placed in a scene (it is abstract)");
    }
    std::unique_ptr<Component> component = type->create();
    component->_typeInfo = type;
    // Field codecs may need the owning node while they read, so it is set ahead of AddComponent,
    // which takes ownership at the end.
    component->_node = &node;  // for relative references; attached below

    // nlohmann::json keeps object keys sorted, so fields are read in order of their names and not
    // as written in the document.
    for (const auto& [key, fieldValue] : value.items()) {
        if (key == "type")
            continue;
        context.Push(key);
        // Handled apart from the registered fields, so "enabled" is accepted for each component
        // type.
        if (key == "enabled") {
            component->_enabled = ReadWith<bool>(fieldValue, context);
            context.Pop();
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            std::string known;
            // Walks up the base types, so the message lists inherited fields as well.
            for (const TypeInfo* t = type; t; t = t->Base())
                for (const FieldInfo& f : t->fields)
                    known += (known.empty() ? "" : ", ") + f.name;
            context.Fail("unknown field \"" + key + "\" of " + type->name +
                         (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        }
        // The codec writes straight into the component through the member's address. References it
        // meets may only be recorded here and filled in by ResolveDeferred.
        field->codec->read(fieldValue, field->access(*component), context);
        context.Pop();
    }
    node.AddComponent(std::move(component));
}

// ---------------------------------------------------------------------------------------------
// Documents

Result<std::unique_ptr<Scene>> SceneFile::Read(const SceneSource& source) {
    Result<json> parsed = JsonDocument::Parse(source.text, source.displayPath);
    if (!parsed)
        return parsed.error();
    json document = std::move(*parsed);

    auto templates = std::make_shared<std::map<std::string, json>>();
    // The context shares this map, which is still empty; the entries added below become visible to
    // it through the same pointer.
    ReadContext context(source.displayPath, source.directory, templates);
    TemplateExpansion budget;
    context.expansion = &budget;
    auto scene = std::make_unique<Scene>();
    try {
        if (!document.is_object())
            context.Fail("expected a scene (an object with \"nodes\"), found " + JsonKindName(document));
        CheckKeys(document, context, {"name", "nodes", "templates", "materials"}, "a scene");
        // Materials and templates are stored before the nodes, because the codecs look names up
        // while the nodes are being read. Their content isn't checked until something uses it.
        if (document.contains("materials")) {
            context.Push("materials");
            if (!document["materials"].is_object())
                context.Fail("expected an object of named materials, found " + JsonKindName(document["materials"]));
            for (const auto& [key, value] : document["materials"].items())
                context.Assets()->definitions["materials"][key] = value;
            context.Pop();
        }
        if (document.contains("templates")) {
            context.Push("templates");
            if (!document["templates"].is_object())
                context.Fail("expected an object of named node templates, found " + JsonKindName(document["templates"]));
            for (const auto& [key, value] : document["templates"].items())
                (*templates)[key] = value;
            context.Pop();
        }
        std::filesystem::path displayed(source.displayPath);
        std::string stem = displayed.filename().string();
        // The longer suffix comes first, since ".json" also ends ".scene.json":
        // "Level1.scene.json" gives "Level1", where the other order would leave "Level1.scene".
        for (const char* suffix : {".scene.json", ".json"})
            if (stem.ends_with(suffix)) {
                stem.resize(stem.size() - std::string_view(suffix).size());
                break;
            }
        scene->name = stem;
        if (document.contains("name")) {
            context.Push("name");
            scene->name = ReadWith<std::string>(document["name"], context);
            context.Pop();
        }
        if (!document.contains("nodes"))
            context.Fail("a scene needs \"nodes\": the list of its root nodes");
        context.Push("nodes");
        const json& nodes = document["nodes"];
        if (!nodes.is_array())
            context.Fail("expected a list of nodes, found " + JsonKindName(nodes));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            context.Push(i);
            // Roots are read without a parent, so ReadNode returns the finished tree and the scene
            // takes ownership.
            scene->AddRoot(SceneFileReader::ReadNode(nodes[i], context));
            context.Pop();
        }
        context.Pop();
        // The roots are complete only now, which is why paths from a root have to wait for the
        // deferred step that follows.
        for (const auto& root : scene->GetRootNodes())
            context.roots.push_back(root.get());
        context.ResolveDeferred();
    } catch (const SceneReadError& e) {
        // The partly built scene is released on return; the error carries the message and, apart
        // from it, the place in the document.
        return Error{ErrorCode::InvalidInput, e.what(), e.pointer};
    }
    return Result<std::unique_ptr<Scene>>(std::move(scene));
}

Error SceneFile::SetField(Object& object, const std::string& fieldName, const std::string& jsonValue) {
    // The type is taken from the object itself, so an object of an unregistered type ends in the
    // same NotFound error as an unknown field.
    const TypeInfo* type = TypeRegistry::Instance().FindFor(object);
    const FieldInfo* field = type ? type->FindField(fieldName) : nullptr;
    if (!field)
        return {ErrorCode::NotFound, "no field \"" + fieldName + "\" on " + (type ? type->name : "this object"), ""};
    Result<json> parsed = JsonDocument::Parse(jsonValue, "the value of " + fieldName);
    if (!parsed)
        return {ErrorCode::InvalidInput, parsed.error().ToString(), ""};
    json value = std::move(*parsed);
    // With no document behind the value there are no named templates, and the null map is replaced
    // by an empty one.
    ReadContext context("value of " + fieldName, {}, nullptr);
    // Here "/Root/Child" is searched in the loaded scenes, and relative paths start at the
    // component's node.
    context.roots = ObjectPath::LoadedRoots();
    if (auto* component = dynamic_cast<Component*>(&object))
        context.currentNode = &component->GetNode();
    try {
        field->codec->read(value, field->access(object), context);
        // Needed even for one value: a codec may have put off its reference, and the field would
        // stay unset without this call.
        context.ResolveDeferred();
    } catch (const SceneReadError& e) {
        return {ErrorCode::InvalidInput, e.what(), ""};
    }
    // An Error without content stands for success.
    return {};
}

std::string SceneFile::GetField(Object& object, const std::string& fieldName) {
    const TypeInfo* type = TypeRegistry::Instance().FindFor(object);
    const FieldInfo* field = type ? type->FindField(fieldName) : nullptr;
    // An unknown field gives an empty string. A text field that is empty gives two quote
    // characters instead, because dump writes JSON, so the two cases can be told apart.
    if (!field)
        return {};
    json out;
    field->codec->write(field->access(object), out);
    return out.dump();
}
