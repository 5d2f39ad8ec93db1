/*
 * Keeps query parameters in a plain vector searched from the front, which preserves insertion
 * order.
 */
#include "MoodleAPI/API/ParameterList.h"

#include <algorithm>
#include <cctype>

namespace Moodle {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    // The size check comes first because std::equal reads b for the whole length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void ParameterList::Add(std::string_view name, std::string value) {
    // The cast is sound because Add is not const. Adding "id" and then "ID" leaves one entry,
    // "id", with two values.
    if (auto* present = const_cast<Parameter*>(Find(name))) {
        present->values.push_back(std::move(value));
        return;
    }
    _parameters.push_back(Parameter{std::string(name), {std::move(value)}});
}

std::vector<std::string> ParameterList::Values(std::string_view name) const {
    const Parameter* parameter = Find(name);
    return parameter ? parameter->values : std::vector<std::string>{};
}

const ParameterList::Parameter* ParameterList::Find(std::string_view name) const {
    for (const Parameter& parameter : _parameters)
        if (SameName(parameter.name, name))
            return &parameter;
    return nullptr;
}

}  // namespace Moodle
