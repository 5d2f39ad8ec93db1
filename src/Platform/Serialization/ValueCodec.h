#pragma once

#include "Platform/Core/Ref.h"
#include "Platform/Core/Variant.h"
#include "Platform/Events/Event.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Pose.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Serialization/EnumNames.h"
#include "Platform/Serialization/NamedField.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Node;
class Object;
class ReadContext;
class NodeTemplate;

/// How one kind of field value is read from a scene, written back, and set from an operation
/// argument. Reading reports a bad value through the context, which stops the load.
struct ValueCodec {
    std::string kind;  // for messages: "a flag (true or false)", "a list of …"
    std::function<void(const nlohmann::json& value, void* field, ReadContext& context)> read;
    std::function<void(const void* field, nlohmann::json& out)> write;
    std::function<bool(const Variant& value, void* field)> assign;  // may be empty
    /// The JSON schema (as JSON text) of the values `read` accepts, for editors and the type
    /// reference; empty when the codec gives none (anything is then let through).
    std::string schema;
};

/// Which objects a reference field accepts.
struct ReferenceTarget {
    std::string typeName;                              // for messages
    bool isNode = false;                               // a node rather than a component
    std::function<Object*(Object&)> cast;              // null when the object doesn't fit
};

// Codecs of the value kinds; defined for the basic kinds in ValueCodec.cpp (templates in
// SceneFile.cpp).
template <typename T, typename = void>
struct CodecOf;

#define VONTRA_DECLARE_CODEC(T)                  \
    template <>                                  \
    struct CodecOf<T> {                          \
        static const ValueCodec& Get();          \
    }
VONTRA_DECLARE_CODEC(bool);
VONTRA_DECLARE_CODEC(int);
VONTRA_DECLARE_CODEC(unsigned int);
VONTRA_DECLARE_CODEC(long long);
VONTRA_DECLARE_CODEC(float);
VONTRA_DECLARE_CODEC(double);
VONTRA_DECLARE_CODEC(std::string);
VONTRA_DECLARE_CODEC(Vector2);
VONTRA_DECLARE_CODEC(Vector3);
VONTRA_DECLARE_CODEC(Quaternion);
VONTRA_DECLARE_CODEC(Pose);
VONTRA_DECLARE_CODEC(Color);
VONTRA_DECLARE_CODEC(Color32);
VONTRA_DECLARE_CODEC(NodeTemplate);
#undef VONTRA_DECLARE_CODEC

namespace Codecs {
ValueCodec MakeReference(ReferenceTarget target, std::function<void(void* field, Object* object)> set,
                         std::function<Object*(const void* field)> get);
ValueCodec MakeList(const ValueCodec& element, std::function<void(void* field, std::size_t size)> resize,
                    std::function<void*(void* field, std::size_t index)> at,
                    std::function<std::size_t(const void* field)> size);
ValueCodec MakeEvent(std::size_t argumentCount, bool dynamicAllowed,
                     std::function<void(void* field, PersistentCall call)> add,
                     std::function<const std::vector<PersistentCall>*(const void* field)> calls);
/// A member of a record: its key, its codec and where it is in the record.
struct RecordField {
    std::string name;
    const ValueCodec* codec;
    std::function<void*(void* record)> access;
};
/// An object whose keys are the record's fields; keys left out keep their value, an unknown key
/// fails naming the known ones.
ValueCodec MakeRecord(std::string recordName, std::vector<RecordField> fields);
ValueCodec MakeEnum(std::string_view enumName, std::span<const EnumName> names,
                    std::function<void(void* field, int value)> set, std::function<int(const void* field)> get);
}  // namespace Codecs

template <typename T>
struct CodecOf<Ref<T>> {
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeReference(
            ReferenceTarget{TypeNameFor(), std::is_same_v<T, Node>,
                            [](Object& object) -> Object* {
                                T* match = dynamic_cast<T*>(&object);
                                return match ? static_cast<Object*>(match) : nullptr;
                            }},
            [](void* field, Object* object) {
                *static_cast<Ref<T>*>(field) = object ? Ref<T>(dynamic_cast<T*>(object)) : Ref<T>();
            },
            [](const void* field) -> Object* { return static_cast<const Ref<T>*>(field)->get(); });
        return codec;
    }
    static std::string TypeNameFor();
};

template <typename T>
struct CodecOf<std::vector<T>> {
    static_assert(!std::is_same_v<T, bool>, "use std::vector<char> or a record for lists of flags");
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeList(
            CodecOf<T>::Get(), [](void* field, std::size_t size) { static_cast<std::vector<T>*>(field)->resize(size); },
            [](void* field, std::size_t index) -> void* { return &(*static_cast<std::vector<T>*>(field))[index]; },
            [](const void* field) { return static_cast<const std::vector<T>*>(field)->size(); });
        return codec;
    }
};

template <typename... Args>
struct CodecOf<Event<Args...>> {
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeEvent(
            sizeof...(Args), (VariantConversion<std::decay_t<Args>>::supported && ...),
            [](void* field, PersistentCall call) { static_cast<Event<Args...>*>(field)->AddPersistentCall(std::move(call)); },
            [](const void* field) { return &static_cast<const Event<Args...>*>(field)->PersistentCalls(); });
        return codec;
    }
};

template <typename E>
struct CodecOf<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const ValueCodec& Get() {
        static const ValueCodec codec = Codecs::MakeEnum(
            NameOfEnum<E>(), NamesOfEnum<E>(),
            [](void* field, int value) { *static_cast<E*>(field) = static_cast<E>(value); },
            [](const void* field) { return static_cast<int>(*static_cast<const E*>(field)); });
        return codec;
    }
};

/// The codec of a plain record read from scenes, field by field:
///
///     VONTRA_SCENE_RECORD(Plinthar::WidthMapping, contains, width)
///
/// at global scope after the record's declaration.
template <typename R, typename... Access>
ValueCodec RecordCodec(std::string recordName, NamedField<Access>... fields) {
    return Codecs::MakeRecord(
        std::move(recordName),
        {Codecs::RecordField{std::move(fields.name),
                     &CodecOf<std::remove_reference_t<decltype(*fields.access(static_cast<R*>(nullptr)))>>::Get(),
                     [access = fields.access](void* record) -> void* { return access(static_cast<R*>(record)); }}...});
}

#define VONTRA_SCENE_RECORD(Record, ...)                                                            \
    template <>                                                                                     \
    struct CodecOf<Record> {                                                                        \
        static const ValueCodec& Get() {                                                            \
            static const ValueCodec codec = RecordCodec<Record>(#Record, VONTRA_FIELDS(__VA_ARGS__)); \
            return codec;                                                                           \
        }                                                                                           \
    };
