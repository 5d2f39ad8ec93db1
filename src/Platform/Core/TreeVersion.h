#pragma once

#include <cstdint>

/// A count that goes up whenever a node tree changes shape: a node or component added, moved,
/// reordered, marked for destruction or removed, a scene attached or gone, a runner started or
/// ended. A cache of what lies where in the trees keeps the count it was built at and is stale
/// once it differs.
std::uint64_t TreeVersion();
/// Called by whatever changes a tree's shape.
void NoteTreeChanged();
