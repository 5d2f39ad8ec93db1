/*
 * Owns a scene's root nodes and hands them on between scenes. AddRoot, DetachRoot and MoveRootHere
 * each call NoteTreeChanged after changing the list, so that caches built on TreeVersion go stale.
 */
#include "Platform/Core/Scene.h"

#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/TreeVersion.h"

#include <algorithm>

Scene::~Scene() {
    NoteTreeChanged();
    // Cleared before the roots go, so that while they are destroyed the scene reads as not loaded
    // and SceneRunner::Of falls back to the current runner.
    _loaded = false;
    _runner = nullptr;
    _roots.clear();
}

Node* Scene::AddRoot(std::unique_ptr<Node> node) {
    Node* raw = node.get();
    raw->_parent = nullptr;
    raw->SetSceneRecursive(this);
    _roots.push_back(std::move(node));
    NoteTreeChanged();
    // In a scene that is not loaded yet the node is only stored.
    if (_loaded && raw->ActiveInHierarchy())
        Lifecycle::ActivateTree(*raw);
    return raw;
}

std::unique_ptr<Node> Scene::DetachRoot(Node& node) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&node](const auto& n) { return n.get() == &node; });
    if (it == _roots.end())
        return nullptr;
    std::unique_ptr<Node> detached = std::move(*it);
    _roots.erase(it);
    NoteTreeChanged();
    return detached;
}

void Scene::MoveRootHere(Node& root) {
    Scene* from = root.GetScene();
    if (!from || from == this || root.GetParent())
        return;
    std::unique_ptr<Node> owned = from->DetachRoot(root);
    if (!owned)
        return;
    _roots.push_back(std::move(owned));
    root.SetSceneRecursive(this);
    NoteTreeChanged();
}

Node* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->GetName() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        // Roots may share a name, so a failed search below one goes on with the next.
        if (Node* found = root->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}
