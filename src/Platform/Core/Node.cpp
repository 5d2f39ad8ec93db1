/*
 * Keeps the scene tree: who owns a node, where it stands in the world, and when its components
 * must hear of a change. A node owns its children and components, while `_parent` and `_scene` are
 * plain back pointers that each move has to update along with the owning list. World transforms
 * are not stored but worked out through the parents on each call, so a moved ancestor needs no
 * invalidation. Structural changes raise a shared version number, and those that flip a node
 * between active and inactive in a loaded scene then hand over to Lifecycle.
 */
#include "Platform/Core/Node.h"

#include "Platform/Core/Lifecycle.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneRunner.h"
#include "Platform/Core/TreeVersion.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <algorithm>
#include <utility>

namespace {
// A plain counter without atomics, so tree changes belong on one thread. It starts at 1, so a
// remembered value of 0 never matches the first state.
std::uint64_t g_treeVersion = 1;
}  // namespace

std::uint64_t TreeVersion() { return g_treeVersion; }

void NoteTreeChanged() { ++g_treeVersion; }

Node::Node(std::string name) : _name(std::move(name)) {}

// Runs no OnDisable or OnDestroy; Lifecycle must have done that before. Without the explicit
// clears, members would go in reverse order of declaration, components before children.
Node::~Node() {
    NoteTreeChanged();
    // Children and components go first, while this node is still whole.
    _children.clear();
    _components.clear();
}

// Under a parent, AddChild sets the scene and activates. A root needs a current runner: without
// one the new node is freed and the result is null, which callers have to expect.
Node* Node::Create(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(std::move(name));
    if (parent)
        return parent->AddChild(std::move(node));
    SceneRunner* runner = SceneRunner::Current();
    if (!runner) {
        Debug::LogError("Node " + node->_name + " can't be created as a root: no scene is running");
        return nullptr;
    }
    return runner->SceneForNewNodes().AddRoot(std::move(node));
}

bool Node::ActiveInHierarchy() const {
    for (const Node* node = this; node; node = node->_parent)
        if (!node->_activeSelf)
            return false;
    return true;
}

bool Node::IsLive() const { return _scene && _scene->isLoaded(); }

void Node::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    bool wasActive = ActiveInHierarchy();
    _activeSelf = active;
    bool nowActive = ActiveInHierarchy();
    // Under an inactive ancestor both states are false: the flag changes, but callbacks wait until
    // the ancestor is activated.
    if (wasActive == nowActive || !IsLive())
        return;
    if (nowActive)
        Lifecycle::ActivateTree(*this);
    else
        Lifecycle::DeactivateTree(*this);
}

Vector3 Node::GetPosition() const {
    return _parent ? _parent->TransformPoint(localPosition) : localPosition;
}

void Node::SetPosition(Vector3 position) {
    localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

Quaternion Node::GetRotation() const {
    // The parent's rotation stands on the left, so the local rotation is applied first.
    // SetRotation puts the parent's inverse on the same side to cancel it.
    return _parent ? _parent->GetRotation() * localRotation : localRotation;
}

void Node::SetRotation(Quaternion rotation) {
    localRotation = _parent ? Quaternion::Inverse(_parent->GetRotation()) * rotation : rotation;
}

void Node::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    // Both setters read only the parent's transform, so neither disturbs the other's result.
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Node::GetLossyScale() const {
    Vector3 scale = localScale;
    // Multiplies axis by axis and leaves rotations out: a local scale of 3 under a parent scale of
    // 2 gives 6.
    for (const Node* node = _parent; node; node = node->_parent)
        scale = Vector3::Scale(scale, node->localScale);
    return scale;
}

Matrix4x4 Node::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

Vector3 Node::TransformPoint(Vector3 local) const {
    // Scale, then rotation, then translation: with position x = 1, scale 2 and no rotation, local
    // x = 3 becomes 1 + 2 * 3 = 7, which the parent then maps further.
    Vector3 world = localPosition + localRotation * Vector3::Scale(localScale, local);
    return _parent ? _parent->TransformPoint(world) : world;
}

Vector3 Node::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint from the root downwards, then takes off translation, rotation and
    // scale in that order: x = 7 gives (7 - 1) / 2 = 3.
    Vector3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    Vector3 unrotated = Quaternion::Inverse(localRotation) * (inParent - localPosition);
    // An axis scaled to zero can't be inverted; it yields 0 rather than infinity or NaN.
    auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDivide(unrotated.x, localScale.x), safeDivide(unrotated.y, localScale.y),
            safeDivide(unrotated.z, localScale.z)};
}

void Node::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 direction = worldTarget - GetPosition();
    // The limit is on the squared length, so targets closer than about 1e-6 units give no usable
    // direction and the rotation stays.
    if (direction.sqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Node* Node::GetRoot() {
    Node* node = this;
    while (node->_parent)
        node = node->_parent;
    return node;
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return _children[static_cast<std::size_t>(index)].get();
}

int Node::GetSiblingIndex() const {
    // The last choice only gives the reference something to bind to: a node without parent or
    // scene isn't among its own children, so the result is 0.
    const auto& siblings = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    auto* siblings = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!siblings)
        return;
    auto it = std::find_if(siblings->begin(), siblings->end(), [this](const auto& n) { return n.get() == this; });
    if (it == siblings->end())
        return;
    std::unique_ptr<Node> self = std::move(*it);
    siblings->erase(it);
    // The index counts positions after the node was taken out: of A, B, C, moving A to 1 gives B,
    // A, C, and an index of 5 is clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + index, std::move(self));
    NoteTreeChanged();
}

// Takes one segment per round and never backtracks: the first child that matches is followed, even
// if only a later sibling has the rest of the path. An empty path returns this node, and ".."
// above the root gives null.
const Node* Node::Find(std::string_view path, const NameMatch& alsoMatches) const {
    const Node* node = this;
    while (!path.empty() && node) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so a leading or doubled slash changes nothing and the path
        // stays relative to this node.
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            node = node->_parent;
            continue;
        }
        const Node* next = nullptr;
        for (const auto& child : node->_children)
            if (child->_name == part) {
                next = child.get();
                break;
            }
        // Runs only after all children failed the exact comparison, so a looser match can't win
        // over an exact one further along.
        if (!next && alsoMatches)
            for (const auto& child : node->_children)
                if (alsoMatches(child->_name, part)) {
                    next = child.get();
                    break;
                }
        node = next;
    }
    return node;
}

Node* Node::Find(std::string_view path, const NameMatch& alsoMatches) {
    // The path leads from this node through nodes of the same tree, which this call may change.
    return const_cast<Node*>(std::as_const(*this).Find(path, alsoMatches));
}

// A node counts as a child of itself, which SetParent relies on to refuse a move under itself.
bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* node = this; node; node = node->_parent)
        if (node == &ancestor)
            return true;
    return false;
}

std::string Node::GetPath() const {
    std::string path = "/" + _name;
    for (const Node* node = _parent; node; node = node->_parent)
        path = "/" + node->_name + path;
    return path;
}

void Node::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children)
        child->SetSceneRecursive(scene);
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    raw->_parent = this;
    // Parent and scene must be set before the test below, since IsLive and ActiveInHierarchy read
    // them.
    raw->SetSceneRecursive(_scene);
    _children.push_back(std::move(child));
    NoteTreeChanged();
    if (raw->IsLive() && raw->ActiveInHierarchy())
        Lifecycle::ActivateTree(*raw);
    return raw;
}

// The returned pointer is the sole owner: dropping it deletes the node and its subtree. Under a
// parent, `_scene` is left unchanged, so a caller that keeps the node must set it anew.
std::unique_ptr<Node> Node::DetachFromParent() {
    NoteTreeChanged();
    if (_parent) {
        auto& siblings = _parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
        std::unique_ptr<Node> self = std::move(*it);
        siblings.erase(it);
        _parent = nullptr;
        return self;
    }
    if (_scene)
        return _scene->DetachRoot(*this);
    return nullptr;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == _parent)
        return;
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("Can't move node " + _name + " under its own descendant " + parent->_name);
        return;
    }
    if (!parent && !_scene) {
        // Nothing but a scene holds a root: out of its tree the node would be deleted under its caller.
        Debug::LogWarning("Node " + _name + " stays under " + (_parent ? _parent->_name : std::string("nothing")) +
                          ": its tree belongs to no scene, so it can't become a root");
        return;
    }
    // Pose and active state are read before detaching, because they are worked out through the old
    // parent.
    Vector3 worldPosition = GetPosition();
    Quaternion worldRotation = GetRotation();
    Vector3 worldScale = GetLossyScale();
    bool wasLiveActive = IsLive() && ActiveInHierarchy();
    Scene* targetScene = parent ? parent->_scene : _scene;

    std::unique_ptr<Node> self = DetachFromParent();
    if (!self)
        return;  // not in a tree: nothing owns it, nothing to move
    if (parent) {
        _parent = parent;
        SetSceneRecursive(targetScene);
        parent->_children.push_back(std::move(self));
    } else if (targetScene) {
        SetSceneRecursive(targetScene);
        targetScene->_roots.push_back(std::move(self));
    }
    NoteTreeChanged();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = _parent ? _parent->GetLossyScale() : Vector3::one();
        // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. Where the
        // parent's axis is zero, the world value is used as it is.
        auto ratio = [](float w, float p) { return p != 0.0f ? w / p : w; };
        localScale = {ratio(worldScale.x, parentScale.x), ratio(worldScale.y, parentScale.y),
                      ratio(worldScale.z, parentScale.z)};
    }
    bool nowLiveActive = IsLive() && ActiveInHierarchy();
    // Callbacks run only if the state flipped; a move between two active parents in loaded scenes
    // triggers none.
    if (nowLiveActive && !wasLiveActive)
        Lifecycle::ActivateTree(*this);
    else if (wasLiveActive && !nowLiveActive)
        Lifecycle::DeactivateTree(*this);
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_node = this;
    _components.push_back(std::move(component));
    NoteTreeChanged();
    // On an inactive or unloaded node the component is only stored; ActivateTree gives it Awake
    // later.
    if (IsLive() && ActiveInHierarchy()) {
        if (!raw->_awoken) {
            raw->_awoken = true;
            ComponentCalls::Awake(*raw);
        }
        // Awake may have disabled or destroyed the component, switched the node off, or led to a
        // nested activation that already enabled it.
        if (raw->_enabled && !raw->_onEnabled && !raw->IsDestroyPending() && ActiveInHierarchy())
            Lifecycle::EnableComponent(*raw);
    }
    return raw;
}

// Both active flags are registered through their getters, next to SetActive, which runs the
// lifecycle when the state changes.
void RegisterNode(TypeRegistry& registry) {
    registry.Register<Node>("Node")
        .Describe("A named node of the scene tree: active flag, tag, layer, transform (local position, rotation and scale relative to the parent), ordered children and attached components, all owned by it.")
        .Method("SetActive", &Node::SetActive)
        .Property("activeSelf", &Node::ActiveSelf)
        .Property("activeInHierarchy", &Node::ActiveInHierarchy)
        .Property("name", &Node::GetName);
}
