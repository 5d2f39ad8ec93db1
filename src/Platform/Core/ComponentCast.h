#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

class Component;

/// `dynamic_cast<T*>(component)` answered by the component's class: the first cast of each class
/// to `T` is worked out and kept (the distance from the component to its `T`, or none), later
/// ones cost a table look-up. The table is shared by every thread; a class whose place is taken
/// by another is cast the ordinary way.
template <typename T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else {
        if (!component)
            return nullptr;
        struct Known {
            const std::type_info* type;
            std::ptrdiff_t offset;  // from the component to its T; kNone when it is no T
        };
        static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
        static constexpr std::size_t kPlaces = 64;
        static std::atomic<const Known*> known[kPlaces] = {};

        const std::type_info& type = typeid(*component);
        std::atomic<const Known*>& place = known[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kPlaces];
        const Known* entry = place.load(std::memory_order_acquire);
        if (entry && entry->type == &type)
            return entry->offset == kNone
                       ? nullptr
                       : reinterpret_cast<T*>(reinterpret_cast<char*>(component) + entry->offset);
        T* cast = dynamic_cast<T*>(component);
        if (!entry) {
            const std::ptrdiff_t offset =
                cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : kNone;
            auto* fresh = new Known{&type, offset};  // kept for the program's life
            if (!place.compare_exchange_strong(entry, fresh, std::memory_order_acq_rel))
                delete fresh;
        }
        return cast;
    }
}
