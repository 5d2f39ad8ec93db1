/*
 * Resolves textual paths to nodes and components. Find splits off the type suffix, lets FindNode
 * walk to the node, then picks a component through the type registry and offers the result to the
 * caller's accept function. LoadedRoots supplies the starting points when a path should reach the
 * running scenes.
 */
#include "Platform/Serialization/ObjectPath.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <vector>

namespace ObjectPath {

namespace {

/// The root called `name`, else the first that `alsoMatches` accepts.
Node* PickRoot(std::span<Node* const> roots, std::string_view name, const NameMatch& alsoMatches) {
    // Exact names are tried over the whole list first, so an earlier root can't win by a loose
    // match.
    for (Node* root : roots)
        if (root && root->GetName() == name)
            return root;
    for (Node* root : roots)
        if (root && alsoMatches(root->GetName(), name))
            return root;
    return nullptr;
}

Error Missing(std::string message) { return Error{ErrorCode::NotFound, std::move(message), {}}; }

}  // namespace

Node* FindNode(std::string_view path, std::span<Node* const> roots, Node* from, const NameMatch& alsoMatches) {
    // With no path the start node itself is the answer, which is how "#Type" alone names a
    // component beside the caller.
    if (path.empty())
        return from;
    if (path.front() != '/')
        return from ? from->Find(path, alsoMatches) : nullptr;
    path.remove_prefix(1);
    std::size_t slash = path.find('/');
    // "/Root/Child/Leaf" gives rootName "Root" and rest "Child/Leaf"; "/Root" gives an empty rest.
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Roots of the same name are tried in turn: the first under which the rest exists wins.
    for (Node* root : roots) {
        if (!root || root->GetName() != rootName)
            continue;
        if (Node* found = root->Find(rest, alsoMatches))
            return found;
    }
    // Reached when no root of the exact name led to the rest. PickRoot still prefers an exact
    // name, so a looser root is used only if no root has that name.
    if (Node* root = alsoMatches ? PickRoot(roots, rootName, alsoMatches) : nullptr)
        return root->Find(rest, alsoMatches);
    return nullptr;
}

Result<Object*> Find(std::string_view path, std::span<Node* const> roots, Node* from,
                     const std::function<Object*(Object&)>& accept, std::string_view wanted, const NameMatch& alsoMatches) {
    std::string_view nodePath = path;
    std::string_view typeName;
    // The last '#' splits the path: "/Door#Hinge" gives the node path "/Door" and the type
    // "Hinge".
    if (std::size_t hash = path.rfind('#'); hash != std::string_view::npos) {
        nodePath = path.substr(0, hash);
        typeName = path.substr(hash + 1);
    }
    Node* node = FindNode(nodePath, roots, from, alsoMatches);
    if (!node)
        return Missing("no node at \"" + std::string(nodePath) + "\"");
    if (typeName.empty()) {
        if (!accept)
            return static_cast<Object*>(node);
        if (Object* accepted = accept(*node))
            return accepted;
        return Missing("the node \"" + std::string(nodePath) + "\" has no " +
                       std::string(wanted.empty() ? "fitting component" : wanted));
    }
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type)
        return Missing("unknown type \"" + std::string(typeName) + "\"");
    for (const auto& component : node->Components()) {
        // Components about to be destroyed don't count as the first match, so a live one behind
        // them is found.
        if (component->IsDestroyPending() || !type->isInstance(*component))
            continue;
        if (!accept)
            return static_cast<Object*>(component.get());
        if (Object* accepted = accept(*component))
            return accepted;
        // The first live component of the type decides: when accept refuses it, later ones of the
        // same type aren't tried.
        return Missing("the " + type->name + " of \"" + std::string(nodePath) + "\" is not " +
                       std::string(wanted.empty() ? "a fitting object" : wanted));
    }
    return Missing("the node \"" + std::string(nodePath) + "\" has no " + type->name);
}

std::vector<Node*> LoadedRoots() {
    // The pointers are borrowed from the scenes that own the roots, so the list is good only while
    // those nodes live.
    std::vector<Node*> roots;
    for (Scene* scene : SceneManager::GetLoadedScenes())
        for (const auto& root : scene->GetRootNodes())
            roots.push_back(root.get());
    return roots;
}

}  // namespace ObjectPath
