#pragma once

#include <cstdint>
#include <memory>
#include <string>

/// The slot a `Ref` reads: it points at the object until the object is destroyed.
struct ObjectSlot {
    class Object* object = nullptr;
};

/// Base of everything that lives in a scene (nodes and components). An object is owned by its
/// scene or node; everything else refers to it through `Ref<T>`, which reads null once the
/// object is destroyed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& GetName() const = 0;
    virtual void SetName(std::string name) = 0;

    /// Unique for the life of the process, never 0.
    std::uint64_t GetInstanceID() const { return _instanceId; }

    /// Destroys the object at the end of the current frame (at once outside a frame, or when no
    /// runner runs its scene). From the call on, it is treated as disabled: no more frame
    /// callbacks or routine steps.
    static void Destroy(Object* object);
    /// Keeps a root node (or a component's node) alive across scene loads.
    static void DontDestroyOnLoad(Object* object);

    bool IsDestroyPending() const { return _destroyPending; }

    const std::shared_ptr<ObjectSlot>& Slot() const { return _slot; }

protected:
    friend struct Lifecycle;
    bool _destroyPending = false;

private:
    std::shared_ptr<ObjectSlot> _slot;
    std::uint64_t _instanceId;
};

/// Name of an object for log lines; empty for null.
std::string_view ObjectNameForLog(const Object* context);
