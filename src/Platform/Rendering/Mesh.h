#pragma once

#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Serialization/EnumNames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One corner of a mesh's triangles: where it is, the smooth surface normal there, its texture
/// coordinates and the colour of the model part it belongs to (white for the built-in shapes).
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color32 color{255, 255, 255, 255};
};

class Texture2D;

/// A run of a mesh's triangles that shows a picture of its own: a model file's part with a
/// base-colour texture.
struct MeshPart {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::shared_ptr<Texture2D> baseMap;  // null: the part shows its colour alone
};

/// Triangles in a node's own space, drawn by the node's mesh renderer. A mesh is made once and
/// shared by every node that shows it.
class Mesh {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    Vector3 boundsMin;
    Vector3 boundsMax;
    /// The runs of `indices` in order, each with its texture, when some part of a model file has
    /// one; empty when no part does (the whole mesh is drawn in one go).
    std::vector<MeshPart> parts;

    /// Sets the bounds to the box around the vertices (empty at the origin without any).
    void RecalculateBounds();
};

/// The built-in shapes, in the sizes the primitives of 3D tools have.
enum class PrimitiveShape { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
VONTRA_ENUM_NAMES(PrimitiveShape, Cube, Sphere, Capsule, Cylinder, Plane, Quad)

namespace Primitives {

/// The shared mesh of a shape: a 1 m cube and a sphere 1 m across, centred; a capsule and a
/// cylinder 2 m tall and 1 m across along y; a plane of 10 × 10 m in x–z facing up; a quad of
/// 1 × 1 m in x–y facing −z. Texture coordinates are those a raycast reports on the shape.
std::shared_ptr<const Mesh> Get(PrimitiveShape shape);
/// A capsule along y, `height` from end to end with caps of `radius`.
std::shared_ptr<const Mesh> MakeCapsule(float radius, float height);

}  // namespace Primitives
