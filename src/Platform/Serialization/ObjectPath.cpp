#include "Platform/Serialization/ObjectPath.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <vector>

namespace ObjectPath {

Node* FindNode(std::string_view path, std::span<Node* const> roots, Node* from) {
    if (path.empty())
        return from;
    if (path.front() != '/')
        return from ? from->Find(path) : nullptr;
    path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (Node* root : roots) {
        if (!root || root->GetName() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return root;
        if (Node* found = root->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

Object* Find(std::string_view path, std::span<Node* const> roots, Node* from, std::string& error,
             const std::function<Object*(Object&)>& accept, std::string_view wanted) {
    std::string_view nodePath = path;
    std::string_view typeName;
    if (std::size_t hash = path.rfind('#'); hash != std::string_view::npos) {
        nodePath = path.substr(0, hash);
        typeName = path.substr(hash + 1);
    }
    Node* node = FindNode(nodePath, roots, from);
    if (!node) {
        error = "no node at \"" + std::string(nodePath) + "\"";
        return nullptr;
    }
    if (typeName.empty()) {
        if (!accept)
            return node;
        if (Object* accepted = accept(*node))
            return accepted;
        error = "the node \"" + std::string(nodePath) + "\" has no " + std::string(wanted.empty() ? "fitting component" : wanted);
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type) {
        error = "unknown type \"" + std::string(typeName) + "\"";
        return nullptr;
    }
    for (const auto& component : node->Components()) {
        if (component->IsDestroyPending() || !type->isInstance(*component))
            continue;
        if (!accept)
            return component.get();
        if (Object* accepted = accept(*component))
            return accepted;
        error = "the " + type->name + " of \"" + std::string(nodePath) + "\" is not " +
                std::string(wanted.empty() ? "a fitting object" : wanted);
        return nullptr;
    }
    error = "the node \"" + std::string(nodePath) + "\" has no " + type->name;
    return nullptr;
}

std::vector<Node*> LoadedRoots() {
    std::vector<Node*> roots;
    for (Scene* scene : SceneManager::GetLoadedScenes())
        for (const auto& root : scene->GetRootNodes())
            roots.push_back(root.get());
    return roots;
}

}  // namespace ObjectPath
