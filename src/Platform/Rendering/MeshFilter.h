#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Serialization/ValueCodec.h"

#include <memory>

/// The mesh its node's mesh renderer draws: a built-in shape or a model file's meshes.
class MeshFilter : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
};

/// A mesh field in a scene: a built-in shape's name ("Cube", "Sphere", "Capsule", "Cylinder",
/// "Plane", "Quad"), a model file by its path in the project, or null. A model file that can't be
/// read fails the read with its name and the reason.
template <>
struct CodecOf<std::shared_ptr<const Mesh>> {
    static const ValueCodec& Get();
};
