#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Internal to the server: request parameters as the LMS reads and checks them.
namespace Lms {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

/// Decodes form text (a query string or a form body) in order: "+" is a blank, "%XX" a byte;
/// a pair without "=" has an empty value; empty pairs are skipped.
FormPairs ParseForm(std::string_view text);

/// Nests bracketed names the way the LMS's language does: "a[0][b]=x" gives {"a":{"0":{"b":"x"}}},
/// objects keep the order in which their keys first appear, a repeated name takes the last value
/// and "a[]" appends. Pairs whose name is in `skip` are left out.
nlohmann::ordered_json NestForm(const FormPairs& pairs, const std::vector<std::string_view>& skip = {});

/// What a web-service function accepts; `Validate` gives the typed parameters or refuses.
class ParamSpec {
public:
    enum class Type { Int, Bool, AlphaNumExt, Text, List, Struct };
    using Fields = std::vector<std::pair<std::string, ParamSpec>>;

    /// Decimal integer text in canonical form: "05", "", "5a", "-0" and "+5" are refused.
    static ParamSpec Int();
    /// "0" or "1".
    static ParamSpec Bool();
    /// Letters, digits, "_" and "-" only.
    static ParamSpec AlphaNumExt();
    static ParamSpec Text();
    /// A list whose indexes are ignored: elements in the order given.
    static ParamSpec List(ParamSpec element);
    static ParamSpec Struct(Fields fields);

    /// The same, but it may be absent; then `defaultValue` stands in unless it is null.
    ParamSpec Optional(nlohmann::ordered_json defaultValue = nullptr) const;

    /// Checks `input` (strings and objects from NestForm) and writes the typed value to
    /// `output`: numbers for Int, booleans for Bool, arrays for List. False when refused.
    bool Validate(const nlohmann::ordered_json& input, nlohmann::ordered_json& output) const;

    bool IsRequired() const { return _required; }

private:
    explicit ParamSpec(Type type) : _type(type) {}

    Type _type;
    bool _required = true;
    nlohmann::ordered_json _default;
    std::shared_ptr<const ParamSpec> _element;
    std::shared_ptr<const Fields> _fields;
};

}  // namespace Lms
