#pragma once

#include "Platform/Core/Object.h"
#include "Platform/Routines/Routine.h"

#include <string>

class Node;
class Collider;
struct TypeInfo;

/// An object attached to a node and called by the host. The callbacks have empty defaults:
/// - `Awake` once, when the node is first active in the hierarchy (even while disabled);
/// - `OnEnable` / `OnDisable` each time the component becomes enabled and active, or stops;
/// - `Start` once, before its first `Update`, at the start step of the frame;
/// - `Update`, `LateUpdate`, `OnGUI` every frame, `FixedUpdate` every fixed step, while enabled;
/// - `OnDestroy` when destroyed, if `Awake` ran.
/// The frame order is written down in Platform/Host/FrameOrder.h.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node& GetNode() const { return *_node; }
    const std::string& GetName() const override;
    void SetName(std::string name) override;

    bool enabled() const { return _enabled; }
    /// Enables or disables the component; calls OnEnable or OnDisable when that changes
    /// whether it is enabled and active.
    void SetEnabled(bool enabled);
    /// True between OnEnable and OnDisable.
    bool IsActiveAndEnabled() const { return _onEnabled && !_destroyPending; }

    template <typename T>
    T* GetComponent() const;

    /// Runs the routine at once up to its first wait; it goes on in later frames. Refused
    /// (logged, nothing runs) while the node is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    /// The registered type of this component, or null.
    const TypeInfo* GetTypeInfo() const { return _typeInfo; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    virtual void OnTriggerStay(Collider& other) { (void)other; }

private:
    friend class Node;
    friend class SceneFileReader;
    friend class SceneRunner;
    friend struct ComponentCalls;
    friend struct Lifecycle;

    Node* _node = nullptr;
    const TypeInfo* _typeInfo = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnabled = false;
    bool _started = false;
    bool _destroyed = false;      // OnDestroy ran
    int _behaviourIndex = -1;     // slot in the runner's list of enabled components
    unsigned char _passes = 0xF;  // the frame passes it is called in (ComponentCalls::Pass)
};
