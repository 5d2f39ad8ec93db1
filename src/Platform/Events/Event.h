#pragma once

#include "Platform/Core/Operations.h"
#include "Platform/Core/Ref.h"
#include "Platform/Core/Variant.h"

#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A listener read from the scene: an operation called by name on a target object, with no
/// argument, a static argument from the scene, or the Event's own argument.
struct PersistentCall {
    enum class Mode { Void, Static, Dynamic };

    Ref<Object> target;
    std::string operation;
    Mode mode = Mode::Void;
    Variant argument;
    /// Where the listener was read: the node's path and the Event's field ("/Ui/Next onClick").
    std::string origin;
};

/// The deepest an Event may be invoked again from inside its own invocation.
inline constexpr int kMaxEventReentry = 64;
/// Logs that an Event came back to itself too deep and was stopped, naming it by where its
/// scene listeners were read (or by its run-time listeners' keys).
void ReportEventLoop(const std::vector<PersistentCall>& persistent, const std::vector<std::string>& runtimeKeys);

/// A multicast list of callbacks. Scene listeners run first, then run-time listeners, each in
/// order of addition. A run-time listener is identified by (object, operation): a member
/// function by its object and member pointer, a closure by its owner and a key; adding the same
/// pair twice adds it twice, removing removes every entry of the pair. Invoking runs on a
/// snapshot: listeners added or removed during an invocation take effect from the next one.
/// A listener whose object (a node or component) has been destroyed is passed over.
template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    template <typename T>
    void AddListener(T* object, void (T::*method)(Args...)) {
        Listener listener{object, MethodKey(method), {}, [object, method](Args... args) { (object->*method)(args...); }};
        if constexpr (std::derived_from<T, Object>)
            listener.alive = Ref<Object>(static_cast<Object*>(object));
        Add(std::move(listener));
    }
    template <typename T>
    void RemoveListener(T* object, void (T::*method)(Args...)) {
        Remove(object, MethodKey(method));
    }

    /// A closure listener, identified by (owner, key).
    void AddListener(const void* owner, std::string key, Callback callback) {
        Add(Listener{owner, std::move(key), {}, std::move(callback)});
    }
    /// A closure listener owned by a node or component: passed over once the owner is destroyed.
    void AddListener(Object* owner, std::string key, Callback callback) {
        Add(Listener{owner, std::move(key), Ref<Object>(owner), std::move(callback)});
    }
    void RemoveListener(const void* owner, std::string_view key) { Remove(owner, key); }

    /// Clears the run-time listeners; scene listeners stay.
    void RemoveAllListeners() { _listeners.reset(); }

    void AddPersistentCall(PersistentCall call) { _persistent.push_back(std::move(call)); }
    int GetPersistentEventCount() const { return static_cast<int>(_persistent.size()); }
    const std::vector<PersistentCall>& PersistentCalls() const { return _persistent; }
    /// Run-time listeners currently registered.
    int ListenerCount() const { return _listeners ? static_cast<int>(_listeners->size()) : 0; }
    /// True when an invocation would reach someone: a scene listener whose target exists, or a
    /// run-time listener whose owner (when it is a node or component) has not been destroyed.
    bool HasLiveListeners() const {
        for (const PersistentCall& call : _persistent)
            if (call.target)
                return true;
        if (_listeners)
            for (const Listener& listener : *_listeners)
                if (!listener.alive.Slot() || listener.alive)
                    return true;
        return false;
    }

    /// Invoking again from inside its own invocation is stopped once it is `kMaxEventReentry`
    /// deep: one error is logged and the invocations still running finish without calling this
    /// Event again.
    void Invoke(Args... args) const {
        if (_stopped)
            return;
        if (_depth >= kMaxEventReentry) {
            _stopped = true;
            std::vector<std::string> keys;
            if (_listeners)
                for (const Listener& listener : *_listeners)
                    keys.push_back(listener.key);
            ReportEventLoop(_persistent, keys);
            return;
        }
        struct Depth {
            const Event& event;
            explicit Depth(const Event& e) : event(e) { ++event._depth; }
            ~Depth() {
                if (--event._depth == 0)
                    event._stopped = false;
            }
        } depth(*this);
        if (!_persistent.empty())
            InvokePersistent(args...);
        std::shared_ptr<const std::vector<Listener>> snapshot = _listeners;
        if (!snapshot)
            return;
        for (const Listener& listener : *snapshot) {
            if (listener.alive.Slot() && !listener.alive)
                continue;
            listener.callback(args...);
        }
    }

private:
    struct Listener {
        const void* owner;
        std::string key;
        Ref<Object> alive;  // set when the owner is a scene object
        Callback callback;
    };

    template <typename M>
    static std::string MethodKey(M method) {
        std::string key(sizeof(method), '\0');
        std::memcpy(key.data(), &method, sizeof(method));
        return key;
    }

    void Add(Listener listener) {
        auto next = _listeners ? std::make_shared<std::vector<Listener>>(*_listeners)
                               : std::make_shared<std::vector<Listener>>();
        next->push_back(std::move(listener));
        _listeners = std::move(next);
    }

    void Remove(const void* owner, std::string_view key) {
        if (!_listeners)
            return;
        auto next = std::make_shared<std::vector<Listener>>();
        next->reserve(_listeners->size());
        for (const Listener& listener : *_listeners)
            if (listener.owner != owner || listener.key != key)
                next->push_back(listener);
        if (next->size() != _listeners->size())
            _listeners = next->empty() ? nullptr : std::move(next);
    }

    void InvokePersistent(const Args&... args) const {
        // By index over the calls there were: the list only grows, and only while a scene is read.
        for (std::size_t i = 0, count = _persistent.size(); i < count; ++i) {
            const PersistentCall& call = _persistent[i];
            Object* target = call.target.get();
            if (!target)
                continue;
            switch (call.mode) {
            case PersistentCall::Mode::Void:
                InvokeOperation(*target, call.operation, {});
                break;
            case PersistentCall::Mode::Static:
                InvokeOperation(*target, call.operation, std::span<const Variant>(&call.argument, 1));
                break;
            case PersistentCall::Mode::Dynamic:
                InvokeDynamic(*target, call.operation, args...);
                break;
            }
        }
    }

    static void InvokeDynamic(Object& target, const std::string& operation, const Args&... args) {
        if constexpr ((VariantConversion<std::decay_t<Args>>::supported && ...)) {
            Variant values[] = {Variant{}, VariantConversion<std::decay_t<Args>>::To(args)...};
            InvokeOperation(target, operation, std::span<const Variant>(values + 1, sizeof...(Args)));
        } else {
            InvokeOperation(target, operation, {});
        }
    }

    std::shared_ptr<const std::vector<Listener>> _listeners;
    std::vector<PersistentCall> _persistent;
    mutable int _depth = 0;
    mutable bool _stopped = false;
};
