#pragma once

#include "Platform/Core/Object.h"

#include <concepts>
#include <cstddef>
#include <memory>

/// A weak handle to a node or component: reads null once the object is destroyed, so
/// "still exists" is `if (ref)`. Copying is cheap; a Ref never keeps an object alive.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _slot(object ? static_cast<const Object*>(object)->Slot() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <typename U>
        requires std::derived_from<U, T>
    Ref(const Ref<U>& other) : _slot(other.Slot()) {}

    /// The object, or null once it is destroyed.
    T* get() const {
        Object* object = _slot ? _slot->object : nullptr;
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// The same object as another type, or null when it is not one.
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset() { _slot.reset(); }

    const std::shared_ptr<ObjectSlot>& Slot() const { return _slot; }

    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(const T* object) const { return get() == object; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    // Kept as the object's own slot, so that a Ref made before the object's destruction reads
    // null after it.
    std::shared_ptr<ObjectSlot> _slot;
};
