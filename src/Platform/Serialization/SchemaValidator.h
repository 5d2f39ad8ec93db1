#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

/// Checks a document against a JSON schema (draft 7), for the keywords the schemas of
/// `TypeReference` use (vontra check, and the test that every shipped document fits them): $ref into "#/definitions", type, enum, const, properties, required,
/// additionalProperties, items, minItems, maxItems, minimum, pattern, minProperties,
/// maxProperties, anyOf, oneOf, allOf and if/then. Each mistake is one line: the JSON pointer of
/// the value and what is wrong with it. Another keyword fails the check, so a schema never
/// passes for using one this validator ignores.
std::vector<std::string> ValidateAgainstSchema(const nlohmann::json& document, const nlohmann::json& schema);
/// The same for a part of a schema whose "$ref"s point into `root`'s "definitions".
std::vector<std::string> ValidateAgainstSchema(const nlohmann::json& document, const nlohmann::json& schema,
                                               const nlohmann::json& root);
