#pragma once

#include "Platform/Core/Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SceneRunner;

/// A loaded (or loading) scene: its name, where it came from and its root nodes.
class Scene {
public:
    Scene() = default;
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    std::string path;
    int buildIndex = -1;

    bool isLoaded() const { return _loaded; }
    /// Who runs the scene once it is loaded (its components' callbacks, routines, destruction).
    SceneRunner* Runner() const { return _runner; }
    const std::vector<std::unique_ptr<Node>>& GetRootNodes() const { return _roots; }
    int rootCount() const { return static_cast<int>(_roots.size()); }
    /// Adds a node that is not in any tree as the last root.
    Node* AddRoot(std::unique_ptr<Node> node);
    /// A node by path: "/Root/Child" or "Root/Child"; null when none.
    Node* Find(std::string_view path) const;
    /// Moves a root node of another scene here as the last root. Between two loaded scenes this
    /// changes no activation state: no callbacks run.
    void MoveRootHere(Node& root);

private:
    friend class Node;
    friend class SceneRunner;
    std::unique_ptr<Node> DetachRoot(Node& node);

    std::vector<std::unique_ptr<Node>> _roots;
    SceneRunner* _runner = nullptr;
    bool _loaded = false;
};
