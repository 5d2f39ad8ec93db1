#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Node.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

class Object;

/// Paths that name nodes and components in scenes and play scripts:
/// - "/Root/Child" starts at the root called Root (of the document, or of the loaded scenes);
/// - "Child/Grandchild", "." and ".." start at the node `from`;
/// - a suffix "#Type" names the first component of that registered type (or a derived one) on
///   the node; without it the path names the node itself.
namespace ObjectPath {

using NameMatch = Node::NameMatch;

Node* FindNode(std::string_view path, std::span<Node* const> roots, Node* from, const NameMatch& alsoMatches = {});

/// The object the path names. `accept`, when given, must return the object to use for a node or
/// component (for example its first component of a wanted type) or null when it doesn't fit.
/// The error says what is missing when nothing fits; a found object is never null.
Result<Object*> Find(std::string_view path, std::span<Node* const> roots, Node* from,
                     const std::function<Object*(Object&)>& accept = {}, std::string_view wanted = {},
                     const NameMatch& alsoMatches = {});

/// The roots of every loaded scene, the persistent one last.
std::vector<Node*> LoadedRoots();

}  // namespace ObjectPath
