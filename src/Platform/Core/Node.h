#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Core/ComponentCast.h"
#include "Platform/Core/Object.h"
#include "Platform/Math/Matrix4x4.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class Scene;

/// A named node of the scene tree: active flag, tag, layer, transform (local position, rotation
/// and scale relative to the parent), ordered children and attached components, all owned by it.
class Node final : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    /// A new node under `parent`, or a root of the active scene when `parent` is null.
    static Node* Create(std::string name, Node* parent = nullptr);

    const std::string& GetName() const override { return _name; }
    void SetName(std::string name) override { _name = std::move(name); }

    bool ActiveSelf() const { return _activeSelf; }
    /// True when this node and every ancestor are active.
    bool ActiveInHierarchy() const;
    /// Activates or deactivates the node; components below it get OnEnable or OnDisable as
    /// their state changes, and routines of components that become inactive stop.
    void SetActive(bool active);

    std::string tag = "Untagged";
    int layer = 0;
    bool CompareTag(std::string_view other) const { return tag == other; }

    // Transform, relative to the parent.
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::one();

    Vector3 GetPosition() const;
    void SetPosition(Vector3 position);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion rotation);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    /// The world scale, ignoring skew.
    Vector3 GetLossyScale() const;
    Vector3 GetEulerAngles() const { return GetRotation().eulerAngles(); }
    Vector3 Forward() const { return GetRotation() * Vector3::forward(); }
    Vector3 Up() const { return GetRotation() * Vector3::up(); }
    Vector3 Right() const { return GetRotation() * Vector3::right(); }
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return Quaternion::Inverse(GetRotation()) * world;
    }
    /// Turns the node so that its forward axis points at `worldTarget`.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void Translate(Vector3 worldDelta) { SetPosition(GetPosition() + worldDelta); }
    /// Rotates by Euler angles in the node's own frame.
    void Rotate(Vector3 eulerDegrees) { localRotation = localRotation * Quaternion::Euler(eulerDegrees); }

    // Hierarchy.
    Node* GetParent() const { return _parent; }
    Node* GetRoot();
    Scene* GetScene() const { return _scene; }
    /// Moves the node under `parent` (a root of its scene when null), keeping its world pose
    /// when `worldPositionStays`. Refused when `parent` is the node or one of its descendants, and
    /// (with a warning, the node left where it is) a null parent in a tree that belongs to no scene.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int GetChildCount() const { return static_cast<int>(_children.size()); }
    Node* GetChild(int index) const;
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// A second way for a node's name to answer a path segment, tried where no name equals it.
    using NameMatch = std::function<bool(std::string_view name, std::string_view segment)>;
    /// A descendant by relative path "Child/Grandchild" ("." and ".." allowed), or null.
    Node* Find(std::string_view path, const NameMatch& alsoMatches = {});
    const Node* Find(std::string_view path, const NameMatch& alsoMatches = {}) const;
    bool IsChildOf(const Node& ancestor) const;
    /// "/Root/Child/…" from the scene's root.
    std::string GetPath() const;

    /// Adds a child that is not yet in any tree; it becomes the last child.
    Node* AddChild(std::unique_ptr<Node> child);

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AddComponent(std::move(component));
        return raw;
    }
    /// Attaches the component; when the node is live and active it gets Awake and OnEnable now.
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : _components)
            if (auto* match = ComponentCast<T>(component.get()); match && !component->IsDestroyPending())
                return match;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components)
            if (auto* match = ComponentCast<T>(component.get()); match && !component->IsDestroyPending())
                found.push_back(match);
        return found;
    }
    /// First match on this node or a descendant, depth first in child order; inactive nodes are
    /// searched only with `includeInactive`.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    /// The same, added to `found` (whose memory is kept from call to call by a caller that reuses it).
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const {
        CollectInChildren(found, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* node = this; node; node = node->_parent)
            if (T* found = node->GetComponent<T>())
                return found;
        return nullptr;
    }

    /// True once the node belongs to a loaded scene (its components get host callbacks).
    bool IsLive() const;

private:
    friend class Scene;
    friend class SceneFileReader;
    friend struct Lifecycle;

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (const auto& component : _components)
            if (auto* match = ComponentCast<T>(component.get()); match && !component->IsDestroyPending())
                found.push_back(match);
        for (const auto& child : _children)
            child->CollectInChildren(found, includeInactive);
    }
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<Node> DetachFromParent();

    std::string _name;
    bool _activeSelf = true;
    Node* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

template <typename T>
T* Component::GetComponent() const {
    return _node->GetComponent<T>();
}
