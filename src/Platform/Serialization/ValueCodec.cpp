/*
 * Turns the JSON values of a scene into typed fields and back, through ValueCodec objects whose
 * functions see a field only as a void pointer. The basic kinds are assembled by Simple, while the
 * builders in Codecs make references, lists, listeners, records and enums from callbacks that know
 * the real type. Reading pushes keys and indexes on the ReadContext as it descends, so that a
 * failure can name its place. Paths to other objects are handed to Defer, so a field must keep its
 * address until those steps have run. The code after a Fail call relies on Fail not returning.
 */
#include "Platform/Serialization/ValueCodec.h"

#include "Platform/Core/Node.h"
#include "Platform/Log/Debug.h"
#include "Platform/Net/Url.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Serialization/NodeTemplate.h"
#include "Platform/Serialization/ReadContext.h"
#include "Platform/Serialization/TypeReference.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/Application.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Basic codecs

namespace {

// Checks the kind before converting, so a text and a number too large for a float give different
// messages. The optional is dereferenced without another test, which holds only because Fail
// doesn't return.
float ReadNumber(const json& value, ReadContext& context, const char* what) {
    if (!value.is_number())
        context.Fail(std::string("expected ") + what + ", found " + JsonKindName(value));
    std::optional<float> number = JsonDocument::Float(value);
    if (!number)
        context.Fail("the number " + value.dump() + " is out of range");
    return *number;
}

/// Reads [a, b, …] with `count` numbers (or `count - 1` when the last is optional).
std::vector<float> ReadNumbers(const json& value, ReadContext& context, std::size_t count, bool lastOptional,
                               const char* what) {
    // With a count of 4 and an optional last number, arrays of 3 or 4 entries pass; callers then
    // look at the size of the result to see which they got.
    std::size_t minimum = lastOptional ? count - 1 : count;
    // The array test has to come first, since size() also answers for objects (their number of
    // keys) and gives 1 for a plain scalar.
    if (!value.is_array() || value.size() < minimum || value.size() > count)
        context.Fail(std::string("expected ") + what + ", found " + JsonKindName(value));
    std::vector<float> numbers;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The index stays on the context's path only while its element is read, so a bad third
        // entry is reported at index 2 rather than at the array.
        context.Push(i);
        numbers.push_back(ReadNumber(value[i], context, "a number"));
        context.Pop();
    }
    return numbers;
}

/// A JSON integer within [minimum, maximum].
std::int64_t ReadInteger(const json& value, ReadContext& context, const char* what, std::int64_t minimum,
                         std::int64_t maximum) {
    // Goes by how the number was parsed, not by its value: 3 is accepted, while 3.0 is a
    // floating-point number in JSON and is refused.
    if (!value.is_number_integer())
        context.Fail(std::string("expected ") + what + ", found " + JsonKindName(value));
    // An empty result means the number has no std::int64_t form and is reported like one outside
    // the bounds. Both bounds are inclusive.
    std::optional<std::int64_t> number = JsonDocument::Integer(value);
    if (!number || *number < minimum || *number > maximum)
        context.Fail("the integer " + value.dump() + " is out of range");
    return *number;
}

/// A codec of one plain value type from its schema, kind, reader, writer and (optional) argument conversion,
/// taken as they are (no std::function of their own: each codec costs one per direction).
template <typename T, typename Read, typename Write, typename Assign = std::nullptr_t>
ValueCodec Simple(std::string schema, std::string kind, Read read, Write write, Assign assign = nullptr) {
    ValueCodec codec;
    codec.kind = std::move(kind);
    codec.schema = std::move(schema);
    // The field must point to a T, as nothing here can check it. It is assigned only after the
    // reader has returned, so a value that fails leaves the old content in place.
    codec.read = [read](const json& value, void* field, ReadContext& context) {
        *static_cast<T*>(field) = read(value, context);
    };
    codec.write = [write](const void* field, json& out) { out = write(*static_cast<const T*>(field)); };
    // Without a conversion the assign function stays empty, as for vectors, rotations, poses and
    // colours, so callers have to test it before calling.
    if constexpr (!std::is_same_v<Assign, std::nullptr_t>)
        codec.assign = [assign](const Variant& value, void* field) {
            // The converter answers with an empty optional when the argument doesn't fit. The
            // field is then left alone and the caller gets false.
            std::optional<T> converted = assign(value);
            if (converted)
                *static_cast<T*>(field) = *converted;
            return converted.has_value();
        };
    return codec;
}

/// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& text, Color32& out) {
    // The length test comes before any indexing and leaves exactly three or four digit pairs after
    // the '#', so text[i + 1] below stays within the text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Alpha starts at 255, so the six-digit form gives an opaque colour.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // Starts after the '#' and takes two digits per channel: "#FF8000" is read at 1, 3 and 5 and
    // gives 255, 128 and 0.
    for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int high = Url::HexDigit(text[i]);
        int low = Url::HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        channels[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    // Written only once all digits have passed, so a malformed text leaves the caller's colour
    // unchanged.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

// The codec is a function-local static, as in the other Get functions: built on the first call and
// the same object ever after. Lists and records keep pointers to such codecs, so Get must not
// return a temporary.
const ValueCodec& CodecOf<bool>::Get() {
    static const ValueCodec codec = Simple<bool>(
        R"({"type": "boolean"})",
        "a flag (true or false)",
        [](const json& v, ReadContext& c) {
            // Only true and false pass; 0, 1 and "true" are other JSON kinds and fail.
            if (!v.is_boolean())
                c.Fail("expected a flag (true or false), found " + JsonKindName(v));
            return v.get<bool>();
        },
        [](const bool& b) { return json(b); }, VariantToBool);
    return codec;
}

const ValueCodec& CodecOf<int>::Get() {
    static const ValueCodec codec = Simple<int>(
        R"({"type": "integer"})",
        "an integer",
        [](const json& v, ReadContext& c) {
            // The bounds passed to ReadInteger are those of int, so the narrowing cast can't
            // change the value.
            return static_cast<int>(ReadInteger(v, c, "an integer", std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
        },
        [](const int& i) { return json(i); }, VariantToInt);
    return codec;
}

const ValueCodec& CodecOf<unsigned int>::Get() {
    static const ValueCodec codec = Simple<unsigned int>(
        R"({"type": "integer", "minimum": 0})",
        "a non-negative integer",
        [](const json& v, ReadContext& c) {
            // The range is checked in 64 bits, where both a negative number and the largest
            // unsigned int can be represented, before the cast could wrap either of them.
            return static_cast<unsigned int>(
                ReadInteger(v, c, "a non-negative integer", 0, std::numeric_limits<unsigned int>::max()));
        },
        [](const unsigned int& i) { return json(i); },
        [](const Variant& v) -> std::optional<unsigned int> {
            // An operation argument comes by way of int, so what is assigned lies between 0 and
            // the largest int; a negative one is refused instead of wrapping to a huge number.
            std::optional<int> i = VariantToInt(v);
            return i && *i >= 0 ? std::optional<unsigned int>(static_cast<unsigned int>(*i)) : std::nullopt;
        });
    return codec;
}

const ValueCodec& CodecOf<long long>::Get() {
    static const ValueCodec codec = Simple<long long>(
        R"({"type": "integer"})",
        "an integer",
        [](const json& v, ReadContext& c) {
            // The bounds span the whole 64-bit range, so the only integers refused are those for
            // which JsonDocument::Integer gives no result.
            return static_cast<long long>(ReadInteger(v, c, "an integer", std::numeric_limits<std::int64_t>::min(),
                                                      std::numeric_limits<std::int64_t>::max()));
        },
        [](const long long& i) { return json(i); },
        [](const Variant& v) -> std::optional<long long> {
            // The argument passes through int and is then widened, so it covers the range of int,
            // while reading from a scene covers 64 bits.
            std::optional<int> i = VariantToInt(v);
            return i ? std::optional<long long>(*i) : std::nullopt;
        });
    return codec;
}

const ValueCodec& CodecOf<float>::Get() {
    static const ValueCodec codec = Simple<float>(
        R"({"type": "number"})",
        "a number", [](const json& v, ReadContext& c) { return ReadNumber(v, c, "a number"); },
        [](const float& f) { return json(f); }, VariantToFloat);
    return codec;
}

const ValueCodec& CodecOf<double>::Get() {
    static const ValueCodec codec = Simple<double>(
        R"({"type": "number"})",
        "a number",
        [](const json& v, ReadContext& c) {
            if (!v.is_number())
                c.Fail("expected a number, found " + JsonKindName(v));
            // Doesn't go through ReadNumber, which would narrow the value to float and lose
            // digits.
            std::optional<double> number = JsonDocument::Number(v);
            if (!number)
                c.Fail("the number " + v.dump() + " is out of range");
            return *number;
        },
        [](const double& d) { return json(d); },
        [](const Variant& v) -> std::optional<double> {
            // The argument arrives as a float and widening keeps that rounding: 0.1 ends up as
            // about 0.1000000015.
            std::optional<float> f = VariantToFloat(v);
            return f ? std::optional<double>(*f) : std::nullopt;
        });
    return codec;
}

const ValueCodec& CodecOf<std::string>::Get() {
    static const ValueCodec codec = Simple<std::string>(
        R"({"type": "string"})",
        "a text",
        [](const json& v, ReadContext& c) {
            if (!v.is_string())
                c.Fail("expected a text, found " + JsonKindName(v));
            // Deployment settings ("${lms.baseUrl}") are filled in as the scene is read.
            const std::string& text = v.get_ref<const std::string&>();
            // Texts without "${" are returned as they are and never reach ExpandSettings. The
            // field holds the expanded text, so that is also what the writer gives out.
            return text.find("${") == std::string::npos ? text : Application::ExpandSettings(text);
        },
        [](const std::string& s) { return json(s); }, VariantToString);
    return codec;
}

const ValueCodec& CodecOf<Vector2>::Get() {
    static const ValueCodec codec = Simple<Vector2>(
        R"({"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 2})",
        "a 2D vector [x, y]",
        [](const json& v, ReadContext& c) {
            // ReadNumbers returns exactly two entries here or fails, so the indexes need no check
            // of their own.
            auto n = ReadNumbers(v, c, 2, false, "a 2D vector [x, y]");
            return Vector2(n[0], n[1]);
        },
        [](const Vector2& v) { return json::array({v.x, v.y}); });
    return codec;
}

const ValueCodec& CodecOf<Vector3>::Get() {
    static const ValueCodec codec = Simple<Vector3>(
        R"({"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 3})",
        "a 3D vector [x, y, z]",
        [](const json& v, ReadContext& c) {
            auto n = ReadNumbers(v, c, 3, false, "a 3D vector [x, y, z]");
            return Vector3(n[0], n[1], n[2]);
        },
        [](const Vector3& v) { return json::array({v.x, v.y, v.z}); });
    return codec;
}

const ValueCodec& CodecOf<Quaternion>::Get() {
    static const ValueCodec codec = Simple<Quaternion>(
        R"({"oneOf": [{"type": "array", "items": {"type": "number"}, "minItems": 4, "maxItems": 4}, {"type": "object", "properties": {"euler": {"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 3}}, "required": ["euler"], "additionalProperties": false}]})",
        "a rotation [x, y, z, w] or {\"euler\": [x, y, z]}",
        [](const json& v, ReadContext& c) {
            // The test for a single key keeps an object with extra keys out of this branch. It
            // then reaches ReadNumbers below, which fails because it isn't an array.
            if (v.is_object() && v.size() == 1 && v.contains("euler")) {
                // The key is pushed by hand because this codec descends into the object itself;
                // without it, a bad angle would be reported at the rotation instead of inside
                // "euler".
                c.Push("euler");
                auto n = ReadNumbers(v["euler"], c, 3, false, "Euler angles [x, y, z] in degrees");
                c.Pop();
                return Quaternion::Euler(n[0], n[1], n[2]);
            }
            auto n = ReadNumbers(v, c, 4, false, "a rotation [x, y, z, w] or {\"euler\": [x, y, z]}");
            // Normalizing lets a scene give four numbers that aren't exactly of unit length, such
            // as rounded ones. Rotations are written back in this four-number form, also when they
            // were read from Euler angles.
            return Quaternion::Normalize({n[0], n[1], n[2], n[3]});
        },
        [](const Quaternion& q) { return json::array({q.x, q.y, q.z, q.w}); });
    return codec;
}

const ValueCodec& CodecOf<Pose>::Get() {
    static const ValueCodec codec = Simple<Pose>(
        R"({"type": "object", "properties": {"position": {"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 3}, "rotation": {"oneOf": [{"type": "array", "items": {"type": "number"}, "minItems": 4, "maxItems": 4}, {"type": "object", "properties": {"euler": {"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 3}}, "required": ["euler"], "additionalProperties": false}]}}, "additionalProperties": false})",
        "a pose {\"position\": [x, y, z], \"rotation\": rotation}",
        [](const json& v, ReadContext& c) {
            if (!v.is_object())
                c.Fail("expected a pose {\"position\": [x, y, z], \"rotation\": rotation}, found " + JsonKindName(v));
            // Both keys are optional, so without this check a misspelt one would pass unnoticed
            // and leave its part at the default.
            CheckKeys(v, c, {"position", "rotation"}, "a pose");
            // Starts from a fresh pose and replaces the whole field, so a key left out gives the
            // default of Pose, not what the field held before. Records made by MakeRecord differ
            // here: they keep the old value.
            Pose pose;
            if (v.contains("position")) {
                c.Push("position");
                pose.position = ReadWith<Vector3>(v["position"], c);
                c.Pop();
            }
            if (v.contains("rotation")) {
                // The rotation is read as a Quaternion value rather than as four plain numbers,
                // which is why the schema above repeats both of its forms. A change to the
                // Quaternion forms has to be made there too.
                c.Push("rotation");
                pose.rotation = ReadWith<Quaternion>(v["rotation"], c);
                c.Pop();
            }
            return pose;
        },
        [](const Pose& p) {
            return json{{"position", json::array({p.position.x, p.position.y, p.position.z})},
                        {"rotation", json::array({p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})}};
        });
    return codec;
}

const ValueCodec& CodecOf<Color>::Get() {
    static const ValueCodec codec = Simple<Color>(
        R"({"oneOf": [{"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 4}, {"type": "string", "pattern": "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}]})",
        "a colour [r, g, b, a] in 0–1 or \"#RRGGBB\"",
        [](const json& v, ReadContext& c) {
            if (v.is_string()) {
                // The text form is parsed in bytes and then converted, so both colour codecs
                // accept the same texts.
                Color32 parsed;
                if (!ParseHexColor(v.get<std::string>(), parsed))
                    c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + v.get<std::string>() + "\"");
                return parsed.ToColor();
            }
            auto n = ReadNumbers(v, c, 4, true, "a colour [r, g, b, a] in 0–1 or \"#RRGGBB\"");
            // Three numbers give an alpha of 1. The numbers aren't limited to 0–1, so a component
            // of 2 is stored as 2.
            return Color(n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f);
        },
        [](const Color& c) { return json::array({c.r, c.g, c.b, c.a}); });
    return codec;
}

const ValueCodec& CodecOf<Color32>::Get() {
    static const ValueCodec codec = Simple<Color32>(
        R"({"oneOf": [{"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 4}, {"type": "string", "pattern": "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}]})",
        "a colour [r, g, b, a] in 0–255 or \"#RRGGBB\"",
        [](const json& v, ReadContext& c) {
            Color32 parsed;
            if (v.is_string()) {
                if (!ParseHexColor(v.get<std::string>(), parsed))
                    c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + v.get<std::string>() + "\"");
                return parsed;
            }
            auto n = ReadNumbers(v, c, 4, true, "a colour [r, g, b, a] in 0–255 or \"#RRGGBB\"");
            // Clamping has to come before the cast, since converting a float that doesn't fit into
            // the integer type is undefined in C++. 300 becomes 255, -5 becomes 0, and 127.9 loses
            // its fraction and becomes 127.
            auto channel = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 255.0f)); };
            // Three numbers give an opaque colour, here with 255 where the Color codec uses 1.
            return Color32(channel(n[0]), channel(n[1]), channel(n[2]), n.size() > 3 ? channel(n[3]) : 255);
        },
        [](const Color32& c) { return json::array({c.r, c.g, c.b, c.a}); });
    return codec;
}

// ---------------------------------------------------------------------------------------------
// Compound codecs

namespace Codecs {

// The real type of the field is known only to set and get. A null clears the field at once, while
// a path is checked to be a text now and resolved later, when the nodes it may name have been
// read.
ValueCodec MakeReference(ReferenceTarget target, std::function<void(void* field, Object* object)> set,
                         std::function<Object*(const void* field)> get) {
    ValueCodec codec;
    codec.kind = "a path to " + std::string(target.isNode ? "a node" : "a " + target.typeName);
    // Uses codec.kind for its description, so the kind has to be set first. The "x-reference"
    // entry names the accepted type in a form that tools can read without parsing the description.
    codec.schema = json{{"type", json::array({"string", "null"})},
                        {"description", codec.kind + " (\"/Root/Child\", \"Child\", \"..\", with \"#Type\" for a component)"},
                        {"x-reference", target.isNode ? std::string("Node") : target.typeName}}
                       .dump();
    // The target is moved away here, so kind and schema must be built before this line. Reader,
    // converter and deferred steps then share one copy.
    auto shared = std::make_shared<ReferenceTarget>(std::move(target));
    codec.read = [shared, set](const json& value, void* field, ReadContext& context) {
        if (value.is_null()) {
            set(field, nullptr);
            return;
        }
        if (!value.is_string())
            context.Fail("expected a path to " + std::string(shared->isNode ? "a node" : "a " + shared->typeName) +
                         " (a text such as \"/Root/Child\"), found " + JsonKindName(value));
        // Path and current node are taken by value because the deferred step runs after this call,
        // when the JSON value may be gone and the context may have moved on to another node.
        std::string path = value.get<std::string>();
        Node* from = context.currentNode;
        // The context is captured by reference and the field by address, so both must still be in
        // place when the step runs.
        context.Defer([&context, shared, set, field, path, from] {
            set(field, &context.ResolveObject(path, from, shared.get()));
        });
    };
    codec.write = [get](const void* field, json& out) {
        Object* object = get(field);
        if (!object) {
            out = nullptr;
            return;
        }
        // Nodes are tried first and written as their plain path; whatever else get returns is
        // taken to be a Component.
        if (auto* node = dynamic_cast<Node*>(object)) {
            out = node->GetPath();
            return;
        }
        auto* component = dynamic_cast<Component*>(object);
        // The type name tells apart several components on one node, as in "/Ui/Next#Button".
        // Without a registered type, the path of the node stands alone.
        const TypeInfo* type = TypeRegistry::Instance().FindFor(*object);
        out = component->GetNode().GetPath() + (type ? "#" + type->name : std::string());
    };
    codec.assign = [shared, set](const Variant& value, void* field) {
        // An empty argument is a valid way to clear the reference and counts as success, unlike a
        // Ref that points to nothing, which is refused below.
        if (std::holds_alternative<std::monostate>(value)) {
            set(field, nullptr);
            return true;
        }
        const Ref<Object>* ref = std::get_if<Ref<Object>>(&value);
        if (!ref || !*ref)
            return false;
        Object* fitting = nullptr;
        // A node field also takes a component and then stores the node it sits on. A component
        // field has no such step and goes by the target's cast alone.
        if (shared->isNode) {
            fitting = dynamic_cast<Node*>(ref->get());
            if (!fitting)
                if (auto* component = dynamic_cast<Component*>(ref->get()))
                    fitting = &component->GetNode();
        } else {
            fitting = shared->cast(**ref);
        }
        // Refused before set is called, so an argument of the wrong type doesn't clear the
        // reference that is there.
        if (!fitting)
            return false;
        set(field, fitting);
        return true;
    };
    return codec;
}

// Works on the container only through resize, at and size, and leaves each entry to the element
// codec, so lists of lists, records or references need no code of their own.
ValueCodec MakeList(const ValueCodec& element, std::function<void(void* field, std::size_t size)> resize,
                    std::function<void*(void* field, std::size_t index)> at,
                    std::function<std::size_t(const void* field)> size) {
    ValueCodec codec;
    codec.kind = "a list of " + element.kind;
    // The element's schema is kept as text and has to be parsed to be nested as JSON instead of as
    // a quoted string. An empty one becomes {}, which lets anything through.
    codec.schema = json{{"type", "array"}, {"items", element.schema.empty() ? json::object() : json::parse(element.schema)}}.dump();
    // Only the address is kept, so the element codec must outlive this one; the static codecs
    // returned by Get do.
    const ValueCodec* elementCodec = &element;
    codec.read = [elementCodec, resize, at](const json& value, void* field, ReadContext& context) {
        if (!value.is_array())
            context.Fail("expected a list of " + elementCodec->kind + ", found " + JsonKindName(value));
        // The list gets its final size before any element is read. Elements such as references
        // hand their address to a deferred step, and growing the list entry by entry could move
        // them and leave that address dangling.
        resize(field, value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            context.Push(i);
            elementCodec->read(value[i], at(field, i), context);
            context.Pop();
        }
    };
    codec.write = [elementCodec, at, size](const void* field, json& out) {
        out = json::array();
        for (std::size_t i = 0, n = size(field); i < n; ++i) {
            json item;
            // The const_cast is needed because at serves both directions and takes a mutable
            // field; the element's writer gets it as const again.
            elementCodec->write(at(const_cast<void*>(field), i), item);
            out.push_back(std::move(item));
        }
    };
    return codec;
}

namespace {

/// A static argument of a scene listener: a flag, a number, a text, or {"ref": path}.
Variant ReadStaticArgument(const json& value, ReadContext& context, std::function<void(Variant)> assignLater) {
    // Scalars are tried first and returned at once; only an object whose single key is "ref" goes
    // on to be resolved as a path.
    if (std::optional<Variant> scalar = ScalarVariant(value))
        return *scalar;
    if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string()) {
        std::string path = value["ref"].get<std::string>();
        Node* from = context.currentNode;
        context.Defer([&context, path, from, assignLater] {
            assignLater(Ref<Object>(&context.ResolveObject(path, from, nullptr)));
        });
        // An empty value stands in until the deferred step passes the resolved object to
        // assignLater, so the caller must not use the argument before then.
        return Variant{};
    }
    context.Fail("expected an argument (a flag, a number, a text or {\"ref\": path}), found " + JsonKindName(value));
}

}  // namespace

namespace {

/// "/Ui/Next onClick" for the listener being read: the node and the Event's field.
std::string ListenerOrigin(const ReadContext& context) {
    // Expects the listener's index to be the last part of the pointer. For "/children/0/onClick/2"
    // the last slash is at 19 and the one before at 11, so the 7 characters from 12 give
    // "onClick".
    std::string pointer = context.Pointer();
    std::size_t last = pointer.rfind('/');
    // With no slash, or only one at the start, there is no earlier one to look for, and last - 1
    // would wrap around. The whole pointer then serves as the name.
    std::size_t field = last == std::string::npos || last == 0 ? std::string::npos : pointer.rfind('/', last - 1);
    std::string name = field == std::string::npos ? pointer : pointer.substr(field + 1, last - field - 1);
    return (context.currentNode ? context.currentNode->GetPath() + " " : std::string()) + name;
}

}  // namespace

// Reads a listener in two stages: its shape is checked at once, while target and operation are
// looked up in a deferred step that finally adds the call to the event.
ValueCodec MakeEvent(std::size_t argumentCount, bool dynamicAllowed,
                     std::function<void(void* field, PersistentCall call)> add,
                     std::function<const std::vector<PersistentCall>*(const void* field)> calls) {
    ValueCodec codec;
    codec.kind = "a list of listeners {\"target\": path, \"call\": operation}";
    codec.schema = json{{"type", "array"},
                        {"items",
                         {{"type", "object"},
                          {"properties",
                           {{"target", {{"type", "string"}, {"description", "a path to the node or component called"}}},
                            {"call", {{"type", "string"}, {"description", "an operation registered for the target's type"}}},
                            {"arg", {{"description", "a static argument: a flag, a number, a text or {\"ref\": path}"}}},
                            {"dynamic", {{"type", "boolean"}, {"description", "passes the event's own argument on"}}}}},
                          {"required", json::array({"target", "call"})},
                          {"additionalProperties", false}}},
                        {"x-event-arguments", argumentCount}}
                       .dump();
    codec.read = [argumentCount, dynamicAllowed, add](const json& value, void* field, ReadContext& context) {
        if (!value.is_array())
            context.Fail("expected a list of listeners {\"target\": path, \"call\": operation, \"arg\": value}, found " +
                         JsonKindName(value));
        for (std::size_t i = 0; i < value.size(); ++i) {
            context.Push(i);
            const json& entry = value[i];
            if (!entry.is_object())
                context.Fail("expected a listener {\"target\": path, \"call\": operation}, found " + JsonKindName(entry));
            for (const auto& [key, ignored] : entry.items())
                if (key != "target" && key != "call" && key != "arg" && key != "dynamic") {
                    // Pushed without a matching Pop, because Fail ends the read; the message then
                    // points at the unknown key itself.
                    context.Push(key);
                    context.Fail("unknown key \"" + key + "\" in a listener (known: target, call, arg, dynamic)");
                }
            if (!entry.contains("target") || !entry["target"].is_string())
                context.Fail("a listener needs \"target\": a path to a node or component");
            if (!entry.contains("call") || !entry["call"].is_string())
                context.Fail("a listener needs \"call\": the name of an operation");
            bool dynamic = entry.contains("dynamic") && entry["dynamic"].is_boolean() && entry["dynamic"].get<bool>();
            if (dynamic && entry.contains("arg"))
                context.Fail("a listener takes either \"arg\" or \"dynamic\", not both");
            // The count needs its own test: for an event without arguments, the check that all
            // argument types convert is true over an empty list, so dynamicAllowed alone would let
            // "dynamic" through.
            if (dynamic && (!dynamicAllowed || argumentCount == 0))
                context.Fail("this event has no argument that a listener can take (\"dynamic\")");

            // Shared because up to two deferred steps use it after this pass of the loop has
            // ended: one fills in a {"ref"} argument, the other sets the target and adds the call.
            auto call = std::make_shared<PersistentCall>();
            call->operation = entry["call"].get<std::string>();
            // Taken before "arg" is pushed, as ListenerOrigin counts on the index being the last
            // part of the pointer.
            call->origin = ListenerOrigin(context);
            call->mode = dynamic ? PersistentCall::Mode::Dynamic
                                 : (entry.contains("arg") ? PersistentCall::Mode::Static : PersistentCall::Mode::Void);
            if (call->mode == PersistentCall::Mode::Static) {
                context.Push("arg");
                // A {"ref"} argument defers its step here, ahead of the listener's own below. That
                // order matters, since the later step copies the call into the event and would
                // otherwise copy the empty placeholder.
                call->argument = ReadStaticArgument(entry["arg"], context, [call](Variant v) { call->argument = std::move(v); });
                context.Pop();
            }
            // The number of arguments the operation must take. For an event with two arguments it
            // is 0 for a plain listener, 1 with "arg" and 2 with "dynamic".
            int arity = call->mode == PersistentCall::Mode::Void ? 0
                        : call->mode == PersistentCall::Mode::Static ? 1
                                                                      : static_cast<int>(argumentCount);
            std::string path = entry["target"].get<std::string>();
            Node* from = context.currentNode;
            context.Defer([&context, call, path, from, arity, add, field] {
                const std::string& operation = call->operation;
                // The path first (a wrong one says where it stops), then the operation there.
                Object& named = context.ResolveObject(path, from, nullptr);
                // Name and arity are matched together, so an operation of the same name with
                // another number of arguments doesn't count as found.
                Object* target = ObjectOrComponentWith(named, [&](const TypeInfo& type) {
                    return type.FindMethod(operation, arity) != nullptr;
                });
                if (!target)
                    context.Fail(TypeReference::MissingOperation(named, path, operation, arity) +
                                 (arity == 0 ? " (a listener without \"arg\" passes no argument)" : ""));
                call->target = Ref<Object>(target);
                // Reached only with a target that has the operation. The event gets its own copy,
                // so later changes to the shared call would not reach it.
                add(field, *call);
            });
            context.Pop();
        }
    };
    codec.write = [calls](const void* field, json& out) {
        out = json::array();
        for (const PersistentCall& call : *calls(field)) {
            json entry;
            Object* target = call.target.get();
            auto* node = dynamic_cast<Node*>(target);
            auto* component = dynamic_cast<Component*>(target);
            // A dynamic_cast of a null pointer gives null, so a call whose target is unset or gone
            // ends in the last choice and is never dereferenced.
            entry["target"] = node ? node->GetPath() : (component ? component->GetNode().GetPath() : "");
            entry["call"] = call.operation;
            out.push_back(std::move(entry));
        }
    };
    return codec;
}

ValueCodec MakeRecord(std::string recordName, std::vector<RecordField> fields) {
    // Builds the quoted list of keys for messages: fields contains and width give "contains",
    // "width" with the quotes, the comma being added only from the second field on.
    std::string keys;
    for (const RecordField& field : fields)
        keys += (keys.empty() ? "\"" : ", \"") + field.name + "\"";
    ValueCodec codec;
    codec.kind = "a record " + recordName + " {" + keys + "}";
    json properties = json::object();
    // Each field's schema text is parsed so that it nests as JSON; a codec without a schema
    // contributes {}, which accepts any value under that key.
    for (const RecordField& field : fields)
        properties[field.name] = field.codec->schema.empty() ? json::object() : json::parse(field.codec->schema);
    codec.schema = json{{"type", "object"}, {"properties", properties}, {"additionalProperties", false}}.dump();
    // The field list is copied into the reader and again into the writer, so the codec doesn't
    // depend on the caller's vector. The codecs it points to must live on, though.
    codec.read = [kind = codec.kind, keys, fields](const json& value, void* record, ReadContext& context) {
        if (!value.is_object())
            context.Fail("expected " + kind + ", found " + JsonKindName(value));
        // Goes through the keys present in the JSON, not through the fields. A field that isn't
        // mentioned is therefore never touched, and an unknown key can't be missed.
        for (const auto& [key, item] : value.items()) {
            auto field = std::find_if(fields.begin(), fields.end(), [&key](const RecordField& f) { return f.name == key; });
            // Pushed before the lookup is judged, so that the message for an unknown key points at
            // that key.
            context.Push(key);
            if (field == fields.end())
                context.Fail("unknown key \"" + key + "\" in " + kind);
            field->codec->read(item, field->access(record), context);
            context.Pop();
        }
    };
    codec.write = [fields](const void* record, json& out) {
        out = json::object();
        // Indexing the object creates the entry, which the field's codec then fills in place. All
        // fields are written, including those that were left out when the record was read.
        for (const RecordField& field : fields)
            field.codec->write(field.access(const_cast<void*>(record)), out[field.name]);
    };
    return codec;
}

ValueCodec MakeEnum(std::string_view enumNameView, std::span<const EnumName> names,
                    std::function<void(void* field, int value)> set, std::function<int(const void* field)> get) {
    // The name is copied because the codec outlives this call. The names span is captured as a
    // view only, so the array behind it must live as long as the codec.
    std::string enumName(enumNameView);
    ValueCodec codec;
    codec.kind = "a value of " + enumName;
    json enumeration = json::array();
    for (const auto& [name, number] : names)
        enumeration.push_back(std::string(name));
    // An "enum" without entries would match nothing, so an enum type with no known names is
    // described as a plain integer.
    codec.schema = (enumeration.empty() ? json{{"type", "integer"}}
                                        : json{{"anyOf", json::array({json{{"enum", enumeration}}, json{{"type", "integer"}}})}})
                       .dump();
    codec.read = [enumName, names, set](const json& value, void* field, ReadContext& context) {
        // Any integer that fits an int is taken, even one that no name stands for; this is what
        // lets the writer fall back to a number.
        if (value.is_number_integer()) {
            std::optional<std::int64_t> number = JsonDocument::Integer(value);
            if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
                context.Fail("the integer " + value.dump() + " is out of range");
            set(field, static_cast<int>(*number));
            return;
        }
        if (value.is_string()) {
            // Names are compared exactly, including case, and the first match wins.
            for (const auto& [name, number] : names)
                if (name == value.get<std::string>()) {
                    set(field, number);
                    return;
                }
            std::string known;
            for (const auto& [name, number] : names)
                known += (known.empty() ? "" : ", ") + std::string(name);
            context.Fail("\"" + value.get<std::string>() + "\" is not a value of " + enumName +
                         (known.empty() ? "" : " (known: " + known + ")"));
        }
        context.Fail("expected a value of " + enumName + " (a name or an integer), found " + JsonKindName(value));
    };
    codec.write = [names, get](const void* field, json& out) {
        int number = get(field);
        // If several names share a number, the first in the list is written. A number without a
        // name is written as an integer, which the reader accepts.
        for (const auto& [name, value] : names)
            if (value == number) {
                out = std::string(name);
                return;
            }
        out = number;
    };
    codec.assign = [names, set](const Variant& value, void* field) {
        // A conversion to a number is tried before the names, and a name only counts if the
        // argument holds a text. If neither fits, the field stays as it was.
        if (std::optional<int> i = VariantToInt(value)) {
            set(field, *i);
            return true;
        }
        if (const auto* text = std::get_if<std::string>(&value))
            for (const auto& [name, number] : names)
                if (name == *text) {
                    set(field, number);
                    return true;
                }
        return false;
    };
    return codec;
}

}  // namespace Codecs
