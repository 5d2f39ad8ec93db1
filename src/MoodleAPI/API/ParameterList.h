#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Moodle {

/// The ordered (name, value) pairs a query is built from. Names are compared without regard to
/// case; a name keeps the position where it was first added and collects its values in the
/// order added. Copies are independent.
class ParameterList {
public:
    struct Parameter {
        std::string name;
        std::vector<std::string> values;
    };

    /// Appends `name` with `value`, or, when the name is present, appends `value` to it.
    void Add(std::string_view name, std::string value);
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    /// The values of `name` in the order added; empty when absent.
    std::vector<std::string> Values(std::string_view name) const;
    /// Number of distinct names.
    std::size_t Count() const { return _parameters.size(); }
    bool Empty() const { return _parameters.empty(); }

    std::vector<Parameter>::const_iterator begin() const { return _parameters.begin(); }
    std::vector<Parameter>::const_iterator end() const { return _parameters.end(); }

private:
    const Parameter* Find(std::string_view name) const;

    std::vector<Parameter> _parameters;
};

}  // namespace Moodle
