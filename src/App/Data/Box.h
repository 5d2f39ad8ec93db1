#pragma once

#include "App/Data/Vector3.h"

namespace Data {

/// A box by its centre and size; both zero when created.
class Box {
public:
    Box() = default;
    Box(Vector3 center, Vector3 size) : Center(center), Size(size) {}

    friend bool operator==(const Box&, const Box&) = default;

    Vector3 Center;
    Vector3 Size;

    JSON_RECORD(Box, Center, Size)
};

}  // namespace Data
