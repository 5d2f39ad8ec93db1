/*
 * Checks a project's JSON scenes, and optionally a play script, without running them, and returns
 * findings tied to a file, a JSON pointer and a line. Check makes one Checker, which first builds
 * a static node tree for every readable scene and queues the components it meets, then checks the
 * queue against the type registry, and takes the script last. Building comes first because a path
 * in one scene may name a root of another. Resolve turns a written path into a static node, and
 * the reference, listener and script checks work on what it returns. Where a node's content can't
 * be known, it is marked open and the checks fall silent instead of guessing.
 */
#include "Platform/Host/ProjectCheck.h"

#include "Platform/Host/HeadlessRunner.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/JsonLines.h"
#include "Platform/Serialization/NearestName.h"
#include "Platform/Serialization/ReadContext.h"
#include "Platform/Serialization/SchemaValidator.h"
#include "Platform/Serialization/TypeReference.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using nlohmann::json;
namespace fs = std::filesystem;

// An empty pointer stands for the whole document and is shown as "/", so a file that can't be read
// prints as "a.json:0: /: reason".
std::string CheckFinding::ToString() const {
    return file + ":" + std::to_string(line) + ": " + (pointer.empty() ? "/" : pointer) + ": " + message;
}

namespace ProjectCheck {
namespace {

// The list is a function-local static, built on first use, so a rule can be added during another
// file's static initialisation whatever the order of the files.
std::vector<std::pair<std::string, ComponentRule>>& Rules() {
    static std::vector<std::pair<std::string, ComponentRule>> rules;
    return rules;
}

/// A node as the files describe it: its name, children and component types. `open` when part
/// of it comes from somewhere the check can't follow, so a missing child is no fault.
struct StaticNode {
    std::string name;
    // Not owned; null for a root. It has to be set again whenever a child moves to another node,
    // as ".." in a path follows it.
    StaticNode* parent = nullptr;
    std::vector<std::unique_ptr<StaticNode>> children;
    // Component types found in the registry, a template's first and then the node's own.
    // Unregistered names are left out here and reported by CheckComponent.
    std::vector<const TypeInfo*> types;
    bool open = false;
};

// The text is not escaped. CheckScript searches messages for keys quoted in this form, so a change
// of the quotes matters there too.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Gives an empty string when nothing is near enough, so callers can append the result to any
// message without a test.
std::string Suggest(const std::string& typed, const std::vector<std::string>& names) {
    std::string nearest = NearestName(typed, names);
    return nearest.empty() ? std::string() : " (did you mean " + Quoted(nearest) + "?)";
}

/// Task prefixes on node names while running or complete; script paths use the plain names.
std::string_view BaseName(std::string_view name) {
    // At most one prefix is removed: "-> Pick" gives "Pick". The second prefix is written as its
    // UTF-8 bytes. The result is a view into the argument, so the caller's string must outlive it.
    for (std::string_view prefix : {std::string_view("-> "), std::string_view("\xC2\xA4 ")})
        if (name.starts_with(prefix))
            return name.substr(prefix.size());
    return name;
}

std::vector<std::string> AllTypeNames() {
    std::vector<std::string> names;
    for (const TypeInfo* type : TypeRegistry::Instance().All())
        names.push_back(type->name);
    return names;
}

// Walks from the type itself up through its bases, so inherited fields are offered as suggestions
// too.
std::vector<std::string> FieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const TypeInfo* level = &type; level; level = level->Base())
        for (const FieldInfo& field : level->fields)
            names.push_back(field.name);
    return names;
}

// A codec without schema text gives an empty object, which CheckKind takes as "any value will do".
// The text is parsed again on each call, and json::parse throws if it is not valid JSON.
json SchemaOf(const FieldInfo& field) {
    return field.codec->schema.empty() ? json::object() : json::parse(field.codec->schema);
}

/// Why the file named in a document can't be used ("" when it can): it must be a path inside
/// the folder, relative, with "/" between folders and no "..", and exist.
std::string FileProblem(const std::string& name, const fs::path& folder) {
    // Names with a "${" placeholder or a "://" can't be looked up on disk before the run, and an
    // empty name means no file was given. These count as no problem.
    if (name.empty() || name.find("${") != std::string::npos || name.find("://") != std::string::npos)
        return {};
    fs::path path(name);
    // The drive letter, backslash and leading slash are tested by hand because is_absolute follows
    // the rules of the platform it runs on: "C:/a.png" is not absolute on Linux.
    bool outside = path.is_absolute() || name.find('\\') != std::string::npos ||
                   (name.size() > 1 && name[1] == ':') || name.starts_with('/');
    // Compares whole path parts, so "../a.png" is refused while a file called "a..b.png" passes.
    for (const fs::path& part : path)
        outside = outside || part == "..";
    if (outside)
        return "the file " + Quoted(name) +
               " is not a path inside the project's folder (relative, with \"/\" between folders and no \"..\")";
    // The overload with an error code doesn't throw; a path that can't be examined is reported as
    // missing.
    std::error_code error;
    if (fs::exists(folder / path, error))
        return {};
    std::string problem = "the file " + Quoted(name) + " is missing (looked for " + (folder / path).string() + ")";
    // The samples' clips are not kept with their scenes: say how one is made.
    std::string extension = path.extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // Lowering the case lets ".MP4" get the hint as well.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".mp4" || extension == ".mkv" || extension == ".avi")
        problem += "; a sample clip is written there by \"vontra clip " + (folder / path).string() + "\"";
    return problem;
}

/// One document being checked: its text's lines and where its findings go.
struct Document {
    std::string file;  // as shown
    fs::path path;
    // Queued components point into this value, so it must not be changed once Build has run.
    json value;
    // From JSON pointer to line number. Empty when the text could not be read a second time.
    std::map<std::string, int> lines;
    // The scene's own top nodes, owned by the Checker. Template roots are kept apart in
    // _templateRoots.
    std::vector<StaticNode*> roots;
};

// Meant for one CheckProject call: the trees, the queue and the findings pile up in its members
// and are not reset.
class Checker {
public:
    std::vector<CheckFinding> findings;

    // The line is looked up from the pointer, so callers build pointers that match the document's
    // real structure, down to the faulty key where they can.
    void Report(const Document& document, const std::string& pointer, const std::string& message) {
        findings.push_back({document.file, pointer, LineOf(document.lines, pointer), message});
    }

    /// Reads a JSON document; a finding when it can't be read.
    std::unique_ptr<Document> Read(const fs::path& path) {
        auto document = std::make_unique<Document>();
        document->path = path;
        // The name is shown relative to the working directory. lexically_relative gives an empty
        // path when one side is relative and the other absolute, and a leading ".." when the file
        // lies elsewhere; in both cases the path is shown as it was given.
        document->file = path.lexically_relative(fs::current_path()).string();
        if (document->file.empty() || document->file.starts_with(".."))
            document->file = path.string();
        Result<json> value = JsonDocument::ReadFile(path);
        if (!value) {
            findings.push_back({document->file, "", 0, value.error().ToString()});
            return nullptr;
        }
        document->value = std::move(*value);
        // The parsed value holds no positions, so the text is read again just to map pointers to
        // lines. If that fails the document is still checked, with no finding about it.
        if (Result<std::string> text = TextFile::ReadAllText(path))
            document->lines = JsonPointerLines(*text);
        return document;
    }

    // Runs in a fixed order: find the scenes, build them all, collect their roots, check the
    // components, then check the script. The later steps rely on the complete set of trees.
    void CheckProject(const fs::path& target, const fs::path& script) {
        fs::path projectFile;
        std::vector<fs::path> scenes;
        // Takes the error of is_directory so that nothing is thrown. A target that doesn't exist
        // ends up as a scene, and Read then reports it.
        std::error_code error;
        if (fs::is_directory(target, error))
            projectFile = target / "project.json";
        else if (target.filename() == "project.json")
            projectFile = target;
        else
            scenes.push_back(target);
        if (!projectFile.empty()) {
            // Set before any scene is built, because templates and materials are looked up in this
            // folder during Build.
            _folder = projectFile.parent_path();
            if (std::unique_ptr<Document> project = Read(projectFile)) {
                // A project that is not an object yields a null list, which fails the array test
                // below and gives the same finding as a missing "scenes".
                const json& list = project->value.is_object() ? project->value.value("scenes", json::array()) : json();
                if (!list.is_array() || list.empty())
                    Report(*project, "/scenes", "a project lists its scene files under \"scenes\"");
                for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
                    // Entries that are not strings are passed over without a finding.
                    if (!list[i].is_string())
                        continue;
                    std::string name = list[i].get<std::string>();
                    // Recorded before the file is looked for, so a listed scene that is missing
                    // gives one finding here and not another for each loadScene step that names
                    // it.
                    _sceneNames.push_back(fs::path(name).filename().string());
                    // A project may list scenes of other folders ("../samples/…").
                    std::error_code missing;
                    if (!fs::is_regular_file(_folder / name, missing))
                        Report(*project, "/scenes/" + std::to_string(i),
                               "the scene file " + Quoted(name) + " is missing (looked for " + (_folder / name).string() + ")");
                    else
                        scenes.push_back(_folder / name);
                }
            }
        } else {
            // The path is made absolute first because a bare "hall.scene.json" has an empty parent
            // path. _sceneNames stays empty in this case, which turns the loadScene check off.
            _folder = fs::absolute(target).parent_path();
        }
        // Holds pointers so that a Document keeps its address while the vector grows: _components
        // and _templateRoots refer to it. Those references are good until this function returns.
        std::vector<std::unique_ptr<Document>> documents;
        for (const fs::path& scene : scenes)
            if (std::unique_ptr<Document> document = Read(scene)) {
                // A scene that can't be read has its finding already and is left out; the others
                // are still checked.
                Build(*document);
                documents.push_back(std::move(document));
            }
        // Done after every scene is built, so that a path in the first scene can find a root of
        // the last one.
        for (auto& document : documents)
            for (StaticNode* root : document->roots)
                _allRoots.push_back(root);
        for (auto& document : documents)
            CheckScene(*document);
        if (!script.empty())
            if (std::unique_ptr<Document> document = Read(script))
                CheckScript(*document);
    }

private:
    // A component waiting for the trees to be complete. The document, the JSON and the node are
    // borrowed, not owned.
    struct PendingComponent {
        Document* document;
        const json* component;
        std::string pointer;
        StaticNode* node;
    };

    // ----- the static tree -----------------------------------------------------------------

    void Build(Document& document) {
        const json& value = document.value;
        // A scene that is not an object gets no tree and no finding here.
        if (!value.is_object())
            return;
        // The value is const, and operator[] on a const object must not be given a missing key, so
        // each access in this class tests with contains first or takes a key known to be there.
        // The pointer serves TemplateNode while this document is built and is replaced for the
        // next one.
        _templates = value.contains("templates") && value["templates"].is_object() ? &value["templates"] : nullptr;
        _sceneFolder = document.path.parent_path();
        // Depth starts at 0 and the nodes count as written, so their keys and components are
        // checked at these pointers.
        if (value.contains("nodes") && value["nodes"].is_array())
            for (std::size_t i = 0; i < value["nodes"].size(); ++i)
                document.roots.push_back(
                    BuildNode(document, value["nodes"][i], nullptr, "/nodes/" + std::to_string(i), true, 0));
        // Templates are built once in their own right, even when no node uses them, so that their
        // contents are checked where they are written. Their roots stay out of document.roots, as
        // they are not nodes of the scene.
        if (_templates)
            for (const auto& [name, node] : _templates->items())
                _templateRoots.push_back({&document, BuildNode(document, node, nullptr,
                                                               "/templates/" + PointerToken(name), true, 0)});
        // Materials need no tree, only files, so they are checked at once.
        if (value.contains("materials") && value["materials"].is_object())
            for (const auto& [name, material] : value["materials"].items())
                CheckMaterial(document, material, "/materials/" + PointerToken(name));
    }

    /// The node a template names: one of the document's, a file beside the scene, a resource of
    /// the project; null when none can be read.
    const json* TemplateNode(const json& reference) {
        // An inline template is either the node itself or an object that wraps it under "node".
        if (reference.is_object())
            return reference.contains("node") ? &reference["node"] : &reference;
        if (!reference.is_string())
            return nullptr;
        const std::string name = reference.get<std::string>();
        // The document's own templates win over files of the same name.
        if (_templates && _templates->contains(name))
            return &(*_templates)[name];
        // The first place takes the name as written, the second adds the extension: "Card" is
        // tried as "Card" beside the scene, then as "resources/Card.json" in the project's folder.
        for (const fs::path& file : {_sceneFolder / name, _folder / "resources" / (name + ".json")}) {
            std::error_code error;
            if (!fs::is_regular_file(file, error))
                continue;
            Result<json> value = JsonDocument::ReadFile(file);
            // A file that exists but can't be read ends the search; the next place is not tried,
            // and the node that uses it becomes open.
            if (!value)
                return nullptr;
            // The returned pointer leads into this value, so it is kept for the Checker's
            // lifetime, in its own allocation so that a growing vector doesn't move it.
            _loaded.push_back(std::make_unique<json>(std::move(*value)));
            const json& loaded = *_loaded.back();
            return loaded.is_object() && loaded.contains("node") ? &loaded["node"] : &loaded;
        }
        return nullptr;
    }

    // Adds one node and everything below it to the tree and returns a borrowed pointer. `written`
    // is true for content at its own place in the document and false for a template's content
    // copied into its user, which would otherwise be reported again for each use.
    StaticNode* BuildNode(Document& document, const json& value, StaticNode* parent, const std::string& pointer,
                          bool written, int depth) {
        auto node = std::make_unique<StaticNode>();
        node->parent = parent;
        node->name = "Node";
        StaticNode* raw = node.get();
        // Ownership is handed over at once, to the parent or to _owned for a root, so early
        // returns below leave a complete, if open, node behind.
        if (parent)
            parent->children.push_back(std::move(node));
        else
            _owned.push_back(std::move(node));
        // The depth limit ends templates that include each other in a ring: A uses B, B uses A,
        // and at depth 33 the node is left open. A value that is not an object is left open the
        // same way.
        if (!value.is_object() || depth > 32) {
            raw->open = true;
            return raw;
        }
        // Unknown keys are reported but don't stop the build; the node's other parts are still
        // used.
        if (written) {
            static const std::vector<std::string> kNodeKeys = {"name",  "active", "tag",        "layer",    "position", "rotation",
                                                               "euler", "scale",  "components", "children", "template"};
            for (const auto& [key, ignored] : value.items())
                if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end())
                    Report(document, pointer + "/" + PointerToken(key),
                           "a node has no key " + Quoted(key) + Suggest(key, kNodeKeys));
        }
        if (value.contains("template")) {
            // The pointer comparison catches a template that names itself directly. Longer rings
            // are ended by the depth limit.
            if (const json* base = TemplateNode(value["template"]); base && base != &value) {
                // The template is built as a temporary child of this node. No other child has been
                // added yet, so the last child is the template's node.
                BuildNode(document, *base, raw, pointer + "/template", false, depth + 1);
                // The template's node becomes this one: take over its name, types and children.
                std::unique_ptr<StaticNode> from = std::move(raw->children.back());
                // Removes the slot that the move above left null; later loops over the children
                // dereference every entry.
                raw->children.pop_back();
                // The name is a default that the node's own "name" replaces further down, while
                // types and children are added to, not replaced.
                raw->name = from->name;
                raw->types = from->types;
                raw->open = from->open;
                for (auto& child : from->children) {
                    // The children still point at the template's node, which is destroyed at the
                    // end of this block, so their parent must change before that.
                    child->parent = raw;
                    raw->children.push_back(std::move(child));
                }
            } else {
                // With the template unknown, its children and components are unknown too, so
                // missing ones must not be reported.
                raw->open = true;
            }
        }
        if (value.contains("name") && value["name"].is_string())
            raw->name = value["name"].get<std::string>();
        if (value.contains("components") && value["components"].is_array())
            for (std::size_t i = 0; i < value["components"].size(); ++i) {
                const json& component = value["components"][i];
                // Null for a component that is not an object, has no text "type" or names an
                // unregistered type. It is queued all the same, and CheckComponent says what is
                // wrong.
                const TypeInfo* type = component.is_object() && component.contains("type") && component["type"].is_string()
                                           ? TypeRegistry::Instance().Find(component["type"].get<std::string>())
                                           : nullptr;
                if (type)
                    raw->types.push_back(type);
                // The address of the component inside the document's value is stored, not a copy.
                if (written)
                    _components.push_back({&document, &component, pointer + "/components/" + std::to_string(i), raw});
            }
        // The node's own children come after the template's. Child returns the first match, so of
        // two with the same name the template's is found.
        if (value.contains("children") && value["children"].is_array())
            for (std::size_t i = 0; i < value["children"].size(); ++i)
                BuildNode(document, value["children"][i], raw, pointer + "/children/" + std::to_string(i), written,
                          depth + 1);
        return raw;
    }

    // ----- paths ------------------------------------------------------------------------------

    struct Resolved {
        // Null whenever `error` is set. It can also be null with no error, when the path leaves
        // what the files describe; callers then skip their check.
        StaticNode* node = nullptr;
        bool unknown = false;  // went through a part the check can't follow
        std::string error;
        std::string typeName;  // after "#"
    };

    // Looks at direct children and returns the first match. `plainNames` also accepts a child by
    // its name without the task prefix, as scripts write it.
    static StaticNode* Child(StaticNode& node, std::string_view name, bool plainNames) {
        for (auto& child : node.children)
            if (child->name == name || (plainNames && BaseName(child->name) == name))
                return child.get();
        return nullptr;
    }

    /// Resolves a path from `from` (absolute paths start at `roots`, then at every scene's).
    Resolved Resolve(const std::string& path, StaticNode* from, const std::vector<StaticNode*>& roots,
                     bool plainNames) {
        Resolved result;
        std::string nodePath = path;
        // Splits at the first "#": "/Hall/Door#Lock" gives the node path "/Hall/Door" and the type
        // name "Lock".
        if (std::size_t hash = path.find('#'); hash != std::string::npos) {
            nodePath = path.substr(0, hash);
            result.typeName = path.substr(hash + 1);
        }
        std::vector<std::string> parts;
        // Empty pieces are dropped, so "/Hall//Door/" gives "Hall" and "Door". After the last
        // piece start becomes size + 1, which ends the loop.
        for (std::size_t start = 0; start <= nodePath.size();) {
            std::size_t slash = nodePath.find('/', start);
            if (slash == std::string::npos)
                slash = nodePath.size();
            if (slash > start)
                parts.push_back(nodePath.substr(start, slash - start));
            start = slash + 1;
        }
        // A relative path with no parts, such as "" or "#Lock", stays on the starting node.
        StaticNode* node = from;
        std::size_t first = 0;
        if (nodePath.starts_with('/')) {
            if (parts.empty()) {
                result.error = "the path " + Quoted(path) + " names no node";
                return result;
            }
            node = nullptr;
            // The caller's roots are searched before those of every scene, and the first match is
            // kept, so a name used in two scenes means the one in the same scene. The cast gives
            // both list entries one type, as the braced list requires.
            for (const std::vector<StaticNode*>* list : {&roots, static_cast<const std::vector<StaticNode*>*>(&_allRoots)})
                for (StaticNode* root : *list)
                    if (!node && (root->name == parts[0] || (plainNames && BaseName(root->name) == parts[0])))
                        node = root;
            if (!node) {
                std::vector<std::string> names;
                for (StaticNode* root : _allRoots)
                    names.push_back(root->name);
                // ScriptPath recognises this message by its opening words and by the suggestion's
                // "did you mean", so the wording here is part of the logic.
                result.error = "no root node is called " + Quoted(parts[0]) + Suggest(parts[0], names);
                return result;
            }
            // The first part named the root and is used up; the walk goes on with the second.
            first = 1;
        }
        for (std::size_t i = first; i < parts.size() && node; ++i) {
            if (parts[i] == ".")
                continue;
            if (parts[i] == "..") {
                // A null parent ends the loop through its condition, leaving a null node and no
                // error.
                node = node->parent;
                if (!node)
                    result.unknown = true;  // above a template's root: wherever it is instantiated
                continue;
            }
            StaticNode* child = Child(*node, parts[i], plainNames);
            if (!child) {
                // An open node may have the child from a source that wasn't read, so the walk
                // stops without an error.
                if (node->open) {
                    result.unknown = true;
                    return result;
                }
                std::vector<std::string> names;
                for (auto& c : node->children)
                    names.push_back(c->name);
                result.error = "the path " + Quoted(path) + " names no node: " + Quoted(node->name) + " has no child " +
                               Quoted(parts[i]) + Suggest(parts[i], names);
                return result;
            }
            node = child;
        }
        result.node = node;
        if (node && !result.typeName.empty()) {
            // An unregistered type name is an error even on an open node, since no component could
            // have it. Only the test for its presence is waived there.
            const TypeInfo* type = TypeRegistry::Instance().Find(result.typeName);
            if (!type) {
                result.error = "no type is called " + Quoted(result.typeName) + Suggest(result.typeName, AllTypeNames());
                result.node = nullptr;
            } else if (!node->open && !HasType(*node, *type)) {
                result.error = "the node " + Quoted(nodePath) + " has no " + type->name + " (it has " + TypesOf(*node) + ")";
                result.node = nullptr;
            }
        }
        return result;
    }

    static bool HasType(const StaticNode& node, const TypeInfo& type) {
        // IsA decides, so naming a base type finds a component of a derived type.
        return std::any_of(node.types.begin(), node.types.end(), [&](const TypeInfo* t) { return t->IsA(type); });
    }

    static std::string TypesOf(const StaticNode& node) {
        std::string out;
        for (const TypeInfo* type : node.types)
            out += (out.empty() ? "" : ", ") + type->name;
        return out.empty() ? "no component" : out;
    }

    /// The types a call on the resolved object may reach: the named component's, or the node's
    /// own and its components'.
    static std::vector<const TypeInfo*> CallTargets(const Resolved& resolved) {
        std::vector<const TypeInfo*> types;
        if (!resolved.typeName.empty()) {
            const TypeInfo* wanted = TypeRegistry::Instance().Find(resolved.typeName);
            for (const TypeInfo* type : resolved.node->types)
                if (wanted && type->IsA(*wanted))
                    types.push_back(type);
            return types;
        }
        // The node's own type goes first, so its operations and fields can be reached without a
        // "#".
        if (const TypeInfo* node = TypeRegistry::Instance().Find("Node"))
            types.push_back(node);
        types.insert(types.end(), resolved.node->types.begin(), resolved.node->types.end());
        return types;
    }

    /// True when an argument written as `value` can be passed as a parameter of the kind.
    static bool ArgumentFits(const std::string& kind, const json& value) {
        if (kind == "a flag")
            return value.is_boolean();
        // The round trip through long long tests for a whole number, not for how it is written:
        // 3.0 passes and 3.5 fails. A value of -1 passes as an integer but not as a non-negative
        // one.
        if (kind == "an integer" || kind == "a non-negative integer")
            return value.is_number() && value.get<double>() == static_cast<double>(static_cast<long long>(value.get<double>())) &&
                   (kind == "an integer" || value.get<double>() >= 0);
        if (kind == "a number")
            return value.is_number();
        if (kind == "a text")
            return value.is_string();
        // An enumeration value may be written by name or by number.
        if (kind == "an enumeration value")
            return value.is_string() || value.is_number_integer();
        // An object argument is null or an object with a "ref" key; what the reference names is
        // not looked at here.
        if (kind == "an object")
            return value.is_null() || (value.is_object() && value.contains("ref"));
        // A kind not listed above is accepted, so a new kind causes no false findings.
        return true;
    }

    /// Why the operation can't be called with `arity` arguments (the ones written, when known)
    /// on the resolved object; "" when it can.
    static std::string OperationProblem(const Resolved& resolved, const std::string& path, const std::string& operation,
                                        int arity, const std::vector<json>* arguments = nullptr) {
        // An open node may hold components the check doesn't know, so a missing operation proves
        // nothing.
        if (resolved.node->open)
            return {};
        std::vector<const TypeInfo*> types = CallTargets(resolved);
        std::vector<std::string> names;
        std::string wanted;
        // Looks through each type and its bases for an overload with the right name, number and
        // kinds of arguments; the first that fits ends the search. The names are collected on the
        // way for the suggestion.
        for (const TypeInfo* type : types) {
            for (const TypeInfo* level = type; level; level = level->Base())
                for (const MethodInfo& method : level->methods) {
                    names.push_back(method.name);
                    if (method.name != operation || method.Arity() != arity)
                        continue;
                    bool fits = true;
                    // A null `arguments` leaves the kinds untested, so the count alone decides.
                    // When given, the list must hold at least `arity` entries.
                    for (int i = 0; arguments && i < arity; ++i)
                        fits = fits && ArgumentFits(method.parameterKinds[static_cast<std::size_t>(i)], (*arguments)[static_cast<std::size_t>(i)]);
                    if (fits)
                        return {};
                    std::string kinds;
                    for (const std::string& kind : method.parameterKinds)
                        kinds += (kinds.empty() ? "" : ", ") + kind;
                    // Collects the overloads that failed on kinds alone, giving for example "(a
                    // number) or (a text)".
                    wanted += (wanted.empty() ? "" : " or ") + std::string("(") + kinds + ")";
                }
        }
        // This text is filled only when a written argument didn't fit, so `arguments` can't be
        // null here.
        if (!wanted.empty()) {
            std::string given;
            for (const json& argument : *arguments)
                given += (given.empty() ? "" : ", ") + JsonKindName(argument);
            return Quoted(operation) + " of " + Quoted(path) + " takes " + wanted + ", not " + given +
                   "; its operations: " + TypeReference::OperationsOf(types);
        }
        // No overload had the right count at this point, so finding the name at all means the
        // number of arguments is what differs.
        bool otherArity = std::find(names.begin(), names.end(), operation) != names.end();
        return (otherArity ? Quoted(operation) + " of " + Quoted(path) + " takes another number of arguments than " +
                                 std::to_string(arity)
                           : Quoted(path) + " has no operation " + Quoted(operation) + Suggest(operation, names)) +
               "; its operations: " + TypeReference::OperationsOf(types);
    }

    // ----- scenes -----------------------------------------------------------------------------

    void CheckMaterial(Document& document, const json& material, const std::string& pointer) {
        if (!material.is_object() || !material.contains("textures") || !material["textures"].is_object())
            return;
        // Each texture property may name a file under either key, and both are looked for in the
        // project's folder.
        for (const auto& [property, texture] : material["textures"].items())
            for (const char* key : {"texture", "renderTexture"})
                if (texture.is_object() && texture.contains(key) && texture[key].is_string())
                    if (std::string problem = FileProblem(texture[key].get<std::string>(), _folder); !problem.empty())
                        Report(document, pointer + "/textures/" + PointerToken(property) + "/" + key, problem);
    }

    void CheckScene(Document& document) {
        // The queue holds the components of every scene, so it is filtered by document.
        for (const PendingComponent& pending : _components)
            if (pending.document == &document)
                CheckComponent(pending);
    }

    // Picks the roots where an absolute path starts. A component inside a template sees that
    // template's root first; others see the roots of their scene. Resolve falls back to every
    // scene's roots after these.
    std::vector<StaticNode*> RootsFor(const PendingComponent& pending) {
        StaticNode* root = pending.node;
        while (root->parent)
            root = root->parent;
        for (const auto& [document, templateRoot] : _templateRoots)
            if (templateRoot == root)
                return {root};
        return pending.document->roots;
    }

    // Checks the component's shape and type first and returns at the first fault, since without a
    // type its fields can't be judged. Then come the fields one by one, and last the added rules.
    void CheckComponent(const PendingComponent& pending) {
        Document& document = *pending.document;
        const json& component = *pending.component;
        if (!component.is_object()) {
            Report(document, pending.pointer, "a component is an object with its \"type\"");
            return;
        }
        if (!component.contains("type") || !component["type"].is_string()) {
            Report(document, pending.pointer, "a component needs \"type\": its registered name");
            return;
        }
        const std::string typeName = component["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type) {
            Report(document, pending.pointer + "/type", "no type is called " + Quoted(typeName) + Suggest(typeName, AllTypeNames()));
            return;
        }
        for (const auto& [key, value] : component.items()) {
            // These two keys belong to any component and are not fields of its type.
            if (key == "type" || key == "enabled")
                continue;
            const std::string at = pending.pointer + "/" + PointerToken(key);
            const FieldInfo* field = type->FindField(key);
            if (!field) {
                Report(document, at, type->name + " has no field " + Quoted(key) + Suggest(key, FieldNames(*type)));
                continue;
            }
            const json schema = SchemaOf(*field);
            // Event lists skip the schema test because CheckValue goes through their listeners
            // itself. For the rest, a value of the wrong kind gets that one finding and no further
            // checks.
            if (!schema.contains("x-event-arguments") && !CheckKind(document, *field, schema, value, at))
                continue;
            CheckValue(pending, *field, schema, value, at);
        }
        for (const auto& [ruleType, rule] : Rules()) {
            const TypeInfo* wanted = TypeRegistry::Instance().Find(ruleType);
            // A rule applies to its type and to what IsA counts as that type. One whose type isn't
            // registered is passed over.
            if (!wanted || !type->IsA(*wanted))
                continue;
            StaticNode* node = pending.node;
            // The callbacks borrow the node and local variables of this call, so a rule must use
            // them before it returns and not keep them.
            rule(ComponentView{component, *type,
                               [node](const std::string& name) {
                                   const TypeInfo* t = TypeRegistry::Instance().Find(name);
                                   // Answers yes when the node or one of its direct children is
                                   // open, so that a rule doesn't complain about a child that may
                                   // exist.
                                   if (node->open)
                                       return true;
                                   for (auto& child : node->children)
                                       if (child->open || (t && HasType(*child, *t)))
                                           return true;
                                   return false;
                               },
                               [&](const std::string& key, const std::string& message) {
                                   // A rule gives an empty key when its finding concerns the whole
                                   // component.
                                   Report(document, key.empty() ? pending.pointer : pending.pointer + "/" + PointerToken(key),
                                          message);
                               }});
        }
    }

    /// False, with a finding, when the value is not of the field's kind (as loading would refuse it).
    bool CheckKind(Document& document, const FieldInfo& field, const json& schema, const json& value, const std::string& at) {
        if (schema.empty())
            return true;
        // Built on first need and kept, as it is the same for all fields.
        if (_sceneSchema.is_null())
            _sceneSchema = TypeReference::SceneSchema(TypeRegistry::Instance());
        std::vector<std::string> errors = ValidateAgainstSchema(value, schema, _sceneSchema);
        if (errors.empty())
            return true;
        // Only the first error is reported. Its text before ": " is taken as the place inside the
        // value: "/2: reason" for a field at "/nodes/0/components/1/points" is reported at
        // "/nodes/0/components/1/points/2". With no such place the finding names the kind expected
        // and the kind found.
        const std::string& first = errors.front();
        const std::size_t colon = first.find(": ");
        const std::string inner = colon == std::string::npos ? std::string() : first.substr(0, colon);
        if (inner.empty())
            Report(document, at, "expected " + field.codec->kind + ", found " + JsonKindName(value));
        else
            Report(document, at + inner, first.substr(colon + 2) + " (" + field.name + " is " + field.codec->kind + ")");
        return false;
    }

    // The branches are tried in order and the first that applies ends the check: a reference, an
    // event's listeners, a list, a picture file, then other files. Lists call this method again
    // for each item with the item's schema, so a list of references is checked entry by entry.
    void CheckValue(const PendingComponent& pending, const FieldInfo& field, const json& schema, const json& value,
                    const std::string& at) {
        Document& document = *pending.document;
        if (schema.contains("x-reference") && value.is_string()) {
            Resolved resolved = Resolve(value.get<std::string>(), pending.node, RootsFor(pending), false);
            if (!resolved.error.empty()) {
                Report(document, at, resolved.error);
            } else if (resolved.node && resolved.typeName.empty() && !resolved.node->open) {
                const std::string wanted = schema["x-reference"].get<std::string>();
                const TypeInfo* type = TypeRegistry::Instance().Find(wanted);
                // Any node will do for a reference to "Node", which is not among a node's
                // component types.
                if (wanted != "Node" && type && !HasType(*resolved.node, *type))
                    Report(document, at, "the node " + Quoted(value.get<std::string>()) + " has no " + wanted + " (it has " +
                                             TypesOf(*resolved.node) + ")");
            }
            return;
        }
        if (schema.contains("x-event-arguments") && value.is_array()) {
            // The number of values the event itself passes to a dynamic listener.
            const int arguments = schema["x-event-arguments"].get<int>();
            for (std::size_t i = 0; i < value.size(); ++i) {
                const json& listener = value[i];
                const std::string here = at + "/" + std::to_string(i);
                if (!listener.is_object() || !listener.contains("target") || !listener["target"].is_string() ||
                    !listener.contains("call") || !listener["call"].is_string())
                    continue;  // loading says what a listener needs
                for (const auto& [key, ignored] : listener.items())
                    if (key != "target" && key != "call" && key != "arg" && key != "dynamic")
                        Report(document, here + "/" + PointerToken(key),
                               "a listener has no key " + Quoted(key) +
                                   Suggest(key, {"target", "call", "arg", "dynamic"}) + " (it takes target, call, arg, dynamic)");
                const std::string target = listener["target"].get<std::string>();
                Resolved resolved = Resolve(target, pending.node, RootsFor(pending), false);
                if (!resolved.error.empty()) {
                    Report(document, here + "/target", resolved.error);
                    continue;
                }
                // The target lies beyond what the files describe, so there is nothing to compare
                // the call with.
                if (!resolved.node)
                    continue;
                const bool dynamic = listener.value("dynamic", false) == true;
                // For an event with two arguments, a dynamic listener needs an operation taking
                // two. Otherwise the count is one when "arg" is written and zero when it isn't.
                const int arity = dynamic ? arguments : listener.contains("arg") ? 1 : 0;
                std::vector<json> given;
                if (!dynamic && listener.contains("arg"))
                    given.push_back(listener["arg"]);
                // A dynamic listener's values exist only at run time, so null is passed and the
                // count alone is checked.
                if (std::string problem = OperationProblem(resolved, target, listener["call"].get<std::string>(), arity,
                                                           dynamic ? nullptr : &given);
                    !problem.empty())
                    Report(document, here + "/call", problem);
            }
            return;
        }
        // Reading "type" as JSON with a null default allows the comparison even when the schema
        // has no "type" or holds something other than a string there.
        if (schema.value("type", json()) == "array" && schema.contains("items") && value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i)
                CheckValue(pending, field, schema["items"], value[i], at + "/" + std::to_string(i));
            return;
        }
        if (field.codec->kind.starts_with("a picture file")) {
            // A picture is written as a file name or as an object with "file". Any other form
            // gives an empty name, which FileProblem accepts.
            std::string file = value.is_string() ? value.get<std::string>()
                               : value.is_object() && value.contains("file") && value["file"].is_string()
                                   ? value["file"].get<std::string>()
                                   : std::string();
            // Pictures are looked for beside the scene, unlike the files below, which start at the
            // project's folder.
            fs::path folder = document.path.parent_path();
            if (std::string problem = FileProblem(file, folder); !problem.empty())
                Report(document, value.is_object() ? at + "/file" : at, problem);
            return;
        }
        // Nothing in the schema is consulted here: these fields are known by name alone, so a file
        // field with another name goes unchecked.
        if (value.is_string() && (field.name == "url" || field.name == "model" || field.name == "modelFile"))
            if (std::string problem = FileProblem(value.get<std::string>(), _folder); !problem.empty())
                Report(document, at, problem);
    }

    // ----- play scripts -----------------------------------------------------------------------

    void CheckScript(Document& document) {
        const json& value = document.value;
        const json* steps = &value;
        // The pointer prefix of the steps: empty for a script that is a bare array, "/steps" for
        // one wrapped in an object.
        std::string base;
        if (value.is_object()) {
            if (!value.contains("steps")) {
                Report(document, "", "a play script is {\"steps\": [...]}");
                return;
            }
            steps = &value["steps"];
            base = "/steps";
        }
        if (!steps->is_array())
            return;
        std::vector<std::string> kinds;
        for (const PlayScript::StepKind& kind : PlayScript::StepKinds())
            kinds.push_back(kind.key);
        for (std::size_t i = 0; i < steps->size(); ++i) {
            const json& step = (*steps)[i];
            const std::string at = base + "/" + std::to_string(i);
            if (!step.is_object())
                continue;
            std::string kind;
            // Objects of this JSON type keep their keys sorted, so if a step has two known kinds
            // the last in alphabetical order is taken.
            for (const auto& [key, ignored] : step.items())
                if (std::find(kinds.begin(), kinds.end(), key) != kinds.end())
                    kind = key;
            if (kind.empty()) {
                // Tested for empty first, as an empty step has no first key. The message counts
                // from 1 and the pointer from 0: the step at "/steps/2" is called step 3.
                std::string first = step.empty() ? std::string() : step.begin().key();
                Report(document, at, "step " + std::to_string(i + 1) + " has no known kind" +
                                         (first.empty() ? "" : Suggest(first, kinds)));
                continue;
            }
            if (std::string problem = PlayScript::OptionProblem(kind, step); !problem.empty()) {
                std::string key;
                // The option at fault is found by looking for its quoted key in the message. The
                // kind is skipped because the message may name it as well. With no match the
                // finding goes to the step itself.
                for (const auto& [k, ignored] : step.items())
                    if (problem.find(Quoted(k)) != std::string::npos && k != kind)
                        key = k;
                Report(document, key.empty() ? at : at + "/" + PointerToken(key), problem);
            }
            // A step with a faulty option is still checked, so its paths get their findings in the
            // same run.
            CheckStep(document, step, kind, at);
        }
    }

    /// Resolves a script path; a finding when it names nothing the files hold at its root.
    Resolved ScriptPath(Document& document, const std::string& path, const std::string& at) {
        // Script paths start at a root with or without the leading slash: "Hall/Door" and
        // "/Hall/Door" are the same.
        std::string absolute = path.starts_with('/') ? path : "/" + path;
        // There is no starting node and no preferred scene, so the roots of all scenes are
        // searched in the order they were built.
        Resolved resolved = Resolve(absolute, nullptr, {}, true);
        if (!resolved.error.empty()) {
            // Nodes under a known root may be made while running (a list, a quiz's slots), and
            // roots may come from a bundle the run downloads: only a root name near one of the
            // project's is taken for a typing mistake.
            if ((resolved.error.starts_with("no root node") && resolved.error.find("did you mean") != std::string::npos) ||
                resolved.error.starts_with("no type"))
                Report(document, at, resolved.error);
            // Callers test the node and not the error, so their further checks are skipped whether
            // or not a finding was made.
            resolved.node = nullptr;
        }
        return resolved;
    }

    void CheckStep(Document& document, const json& step, const std::string& kind, const std::string& at) {
        if ((kind == "call" || kind == "set" || kind == "click") && step[kind].is_string()) {
            const std::string path = step[kind].get<std::string>();
            Resolved resolved = ScriptPath(document, path, at + "/" + kind);
            if (kind == "call" && resolved.node && step.contains("op") && step["op"].is_string()) {
                std::vector<json> given;
                // Without an "args" list the list stays empty and the operation is looked for with
                // no arguments.
                if (step.contains("args") && step["args"].is_array())
                    given.assign(step["args"].begin(), step["args"].end());
                const int arity = static_cast<int>(given.size());
                if (std::string problem = OperationProblem(resolved, path, step["op"].get<std::string>(), arity, &given);
                    !problem.empty())
                    Report(document, at + "/op", problem);
            }
            if (kind == "set" && resolved.node && !resolved.node->open && step.contains("field") && step["field"].is_string()) {
                const std::string field = step["field"].get<std::string>();
                std::vector<std::string> names;
                bool found = false;
                // The field may belong to the node itself or to any of its components, or just to
                // the component named after "#". The names are gathered for the suggestion.
                for (const TypeInfo* type : CallTargets(resolved)) {
                    found = found || type->FindField(field);
                    for (const std::string& name : FieldNames(*type))
                        names.push_back(name);
                }
                if (!found)
                    Report(document, at + "/field", Quoted(path) + " has no field " + Quoted(field) + Suggest(field, names));
            }
        }
        if (kind == "waitUntil" || kind == "expect")
            CheckCondition(document, step[kind], at + "/" + kind);
        // Skipped when a single scene was given or no scene was listed, as there are no names to
        // compare with.
        if (kind == "loadScene" && step[kind].is_string() && !_sceneNames.empty()) {
            const std::string scene = step[kind].get<std::string>();
            bool known = false;
            std::vector<std::string> names;
            for (const std::string& file : _sceneNames) {
                // "hall.scene.json" becomes "hall". Without that ending find returns npos and the
                // whole name is kept. A script may use either the short or the full name.
                std::string name = file.substr(0, file.find(".scene.json"));
                names.push_back(name);
                known = known || name == scene || file == scene;
            }
            if (!known)
                Report(document, at + "/loadScene", "the project has no scene " + Quoted(scene) + Suggest(scene, names));
        }
    }

    void CheckCondition(Document& document, const json& condition, const std::string& at) {
        // A condition is an object with exactly one key; other shapes are passed over without a
        // finding.
        if (!condition.is_object() || condition.size() != 1)
            return;
        const std::string key = condition.begin().key();
        const json& argument = condition.begin().value();
        const std::string here = at + "/" + key;
        if ((key == "taskCompleted" || key == "taskRunning") && argument.is_string()) {
            Resolved resolved = ScriptPath(document, argument.get<std::string>(), here);
            const TypeInfo* task = TypeRegistry::Instance().Find("ATaskScenario");
            // Skipped for an open node, which may hold a task that isn't visible here, and when
            // the task type isn't registered.
            if (resolved.node && !resolved.node->open && task && !HasType(*resolved.node, *task))
                Report(document, here, "the wait is on " + Quoted(argument.get<std::string>()) +
                                           ", which holds no task (it has " + TypesOf(*resolved.node) + "): it never " +
                                           (key == "taskCompleted" ? "completes" : "runs"));
        }
        // Nested conditions extend the pointer, so a finding can sit at
        // "/steps/4/waitUntil/not/taskCompleted".
        if (key == "not")
            CheckCondition(document, argument, here);
        if ((key == "all" || key == "any") && argument.is_array())
            for (std::size_t i = 0; i < argument.size(); ++i)
                CheckCondition(document, argument[i], here + "/" + std::to_string(i));
    }

    // The project's folder, or the scene's own when a single scene is checked.
    fs::path _folder;
    // This and _templates belong to the scene being built and change with each Build, so they must
    // not be used once the checks begin.
    fs::path _sceneFolder;
    const json* _templates = nullptr;
    std::vector<std::string> _sceneNames;
    // Owns every root, of scenes and of templates; the nodes below are owned by their parents. The
    // other lists of nodes borrow from here.
    std::vector<std::unique_ptr<StaticNode>> _owned;
    // Template files read from disk, one entry for each use, as they are not looked up again by
    // name.
    std::vector<std::unique_ptr<json>> _loaded;
    std::vector<StaticNode*> _allRoots;
    std::vector<std::pair<Document*, StaticNode*>> _templateRoots;
    std::vector<PendingComponent> _components;
    // Null until CheckKind first needs it.
    json _sceneSchema;
};

}  // namespace

// Rules run in the order they were added, and adding two for one type runs both. A rule takes part
// only in checks made after it was added.
void AddComponentRule(const std::string& typeName, ComponentRule rule) { Rules().emplace_back(typeName, std::move(rule)); }

// The runner's steps are registered before anything is read, because CheckScript takes its list of
// known kinds from PlayScript.
std::vector<CheckFinding> Check(const fs::path& target, const fs::path& script) {
    RegisterRunnerSteps();
    Checker checker;
    checker.CheckProject(target, script);
    // Files in the order they were read, each file's findings by line.
    std::map<std::string, std::size_t> order;
    // emplace leaves an existing entry alone, so a file keeps the number from its first finding:
    // findings for A, B, A give A 0 and B 1.
    for (const CheckFinding& finding : checker.findings)
        order.emplace(finding.file, order.size());
    // The sort is stable, so findings on the same line stay in the order they were made. Every
    // file has its number by now, so the lookups in the comparison add nothing to the map.
    std::stable_sort(checker.findings.begin(), checker.findings.end(), [&order](const CheckFinding& a, const CheckFinding& b) {
        return std::pair(order[a.file], a.line) < std::pair(order[b.file], b.line);
    });
    return checker.findings;
}

}  // namespace ProjectCheck
