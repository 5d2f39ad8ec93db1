/*
 * Turns raw form text into typed parameters in three steps. ParseForm splits and decodes the text
 * into ordered pairs, NestForm builds a JSON tree from the bracketed names, and
 * ParamSpec::Validate checks that tree against a description and writes a typed copy. Every leaf
 * in the tree is still text and every list is still an object, so Validate expects just strings
 * and objects as input. The first two steps refuse nothing; bad values are turned away in the
 * last.
 */
#include "Lms/Parameters.h"

#include "Platform/Net/Url.h"

#include <charconv>
#include <cstdint>

namespace Lms {

namespace {

/// Splits "a[b][c]" into "a", "b", "c"; a name whose brackets do not close stays whole.
std::vector<std::string> SplitName(const std::string& name) {
    std::size_t open = name.find('[');
    // A leading bracket leaves no base name, so "[a]" is one plain key.
    if (open == 0 || open == std::string::npos)
        return {name};
    std::vector<std::string> parts{name.substr(0, open)};
    std::size_t at = open;
    while (at < name.size() && name[at] == '[') {
        std::size_t close = name.find(']', at);
        if (close == std::string::npos)
            return {name};
        parts.push_back(name.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    return parts;  // anything after the last bracket is dropped, as the LMS does
}

// Admits one spelling per number, so "-", "007" and "-05" fail before conversion. from_chars then
// catches overflow: 9223372036854775808 is one too large for 64 bits and is refused.
bool IsCanonicalInteger(const std::string& text, std::int64_t& value) {
    if (text.empty() || text == "-0")
        return false;
    std::size_t digits = text[0] == '-' ? 1 : 0;
    if (digits == text.size() || (text[digits] == '0' && text.size() > digits + 1))
        return false;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

FormPairs ParseForm(std::string_view text) {
    FormPairs pairs;
    while (!text.empty()) {
        std::size_t end = text.find('&');
        std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (pair.empty())
            continue;
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of its name or
        // value. Just the first "=" separates: "a=b=c" gives "a" and "b=c".
        std::size_t equals = pair.find('=');
        std::string name = Url::Decode(pair.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : Url::Decode(pair.substr(equals + 1));
        if (!name.empty())
            pairs.emplace_back(std::move(name), std::move(value));
    }
    return pairs;
}

nlohmann::ordered_json NestForm(const FormPairs& pairs, const std::vector<std::string_view>& skip) {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (const auto& [name, value] : pairs) {
        std::vector<std::string> parts = SplitName(name);
        bool skipped = false;
        // The base name decides, so skipping "x" also drops "x[0]" and "x[a][b]".
        for (std::string_view s : skip)
            skipped = skipped || parts[0] == s;
        if (skipped)
            continue;
        nlohmann::ordered_json* node = &root;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A new node starts as null and becomes an object here. An earlier plain value is
            // replaced too: "a=1&a[b]=2" ends as {"a":{"b":"2"}}.
            if (!node->is_object())
                *node = nlohmann::ordered_json::object();
            // An empty bracket takes the node's current size as its key: "a[]=x&a[]=y" fills "0",
            // then "1".
            std::string key = parts[i].empty() && i > 0 ? std::to_string(node->size()) : parts[i];
            node = &(*node)[key];
        }
        *node = value;
    }
    return root;
}

ParamSpec ParamSpec::Int() { return ParamSpec(Type::Int); }
ParamSpec ParamSpec::Bool() { return ParamSpec(Type::Bool); }
ParamSpec ParamSpec::AlphaNumExt() { return ParamSpec(Type::AlphaNumExt); }
ParamSpec ParamSpec::Text() { return ParamSpec(Type::Text); }

// The element sits behind a shared pointer to const, so copies of the spec share it and none can
// change it.
ParamSpec ParamSpec::List(ParamSpec element) {
    ParamSpec spec(Type::List);
    spec._element = std::make_shared<const ParamSpec>(std::move(element));
    return spec;
}

ParamSpec ParamSpec::Struct(Fields fields) {
    ParamSpec spec(Type::Struct);
    spec._fields = std::make_shared<const Fields>(std::move(fields));
    return spec;
}

// Works on a copy, leaving the spec it is called on as it was. The default has to be typed
// already, since Validate inserts it unchecked.
ParamSpec ParamSpec::Optional(nlohmann::ordered_json defaultValue) const {
    ParamSpec spec = *this;
    spec._required = false;
    spec._default = std::move(defaultValue);
    return spec;
}

// Recurses through lists and structs. `output` must not be the same object as `input`, because it
// is reset before the input has been read, and after a false result it may hold a partly filled
// value.
bool ParamSpec::Validate(const nlohmann::ordered_json& input, nlohmann::ordered_json& output) const {
    switch (_type) {
    case Type::Int: {
        std::int64_t value = 0;
        if (!input.is_string() || !IsCanonicalInteger(input.get_ref<const std::string&>(), value))
            return false;
        output = value;
        return true;
    }
    case Type::Bool:
        if (!input.is_string() || (input != "0" && input != "1"))
            return false;
        output = input == "1";
        return true;
    case Type::AlphaNumExt: {
        if (!input.is_string())
            return false;
        for (char c : input.get_ref<const std::string&>()) {
            bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
            if (!allowed)
                return false;
        }
        output = input;
        return true;
    }
    case Type::Text:
        if (!input.is_string())
            return false;
        output = input;
        return true;
    case Type::List: {
        if (!input.is_object())
            return false;
        // Starting from an array makes a list without elements come out as [] rather than null.
        output = nlohmann::ordered_json::array();
        for (const auto& element : input) {
            nlohmann::ordered_json checked;
            if (!_element->Validate(element, checked))
                return false;
            output.push_back(std::move(checked));
        }
        return true;
    }
    case Type::Struct: {
        if (!input.is_object())
            return false;
        // Unknown keys are looked for before anything is written.
        for (const auto& [key, value] : input.items()) {
            bool known = false;
            for (const auto& field : *_fields)
                known = known || field.first == key;
            if (!known)
                return false;  // unexpected keys are refused
        }
        output = nlohmann::ordered_json::object();
        // Fields are walked in the spec's order, so the output's order does not depend on the
        // request.
        for (const auto& [name, spec] : *_fields) {
            auto found = input.find(name);
            if (found == input.end()) {
                if (spec._required)
                    return false;
                if (!spec._default.is_null())
                    output[name] = spec._default;
                continue;
            }
            nlohmann::ordered_json checked;
            if (!spec.Validate(*found, checked))
                return false;
            output[name] = std::move(checked);
        }
        return true;
    }
    }
    return false;
}

}  // namespace Lms
