/*
 * Builds the built-in shapes and capsules of a given size as indexed triangle meshes. Flat faces
 * are put together from quads and round surfaces by turning a profile of rings about y; Made then
 * works out the bounds, which the builders leave unset. Primitives::Get builds all six shapes on
 * its first call and shares them from then on, while MakeCapsule makes a new mesh each time.
 * Triangles are wound clockwise seen from the side their normals point to, and added geometry has
 * to match.
 */
#include "Platform/Rendering/Mesh.h"

#include "Platform/Math/Mathf.h"

#include <algorithm>
#include <array>
#include <cmath>

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vector3();
        return;
    }
    // Starting from a vertex rather than from zero keeps the origin out of the box: x values of 2
    // and 5 give 2 to 5, not 0 to 5.
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = Vector3(std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y),
                            std::min(boundsMin.z, v.position.z));
        boundsMax = Vector3(std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y),
                            std::max(boundsMax.z, v.position.z));
    }
}

namespace {

/// Adds the quad a, b, c, d (in order around it) with its flat normal.
void AddQuad(Mesh& mesh, const std::array<Vector3, 4>& corners, const std::array<Vector2, 4>& uvs, Vector3 normal) {
    // Each quad brings four vertices of its own, so neighbouring faces keep separate normals and
    // their edges stay sharp. The second quad of a mesh starts at 4 and adds the triangles 4, 5, 6
    // and 4, 6, 7.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t i = 0; i < 4; ++i)
        mesh.vertices.push_back({corners[i], normal, uvs[i]});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh.indices.push_back(first + i);
}

std::shared_ptr<Mesh> MakeCube() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cube";
    // Each face with the texture coordinates a raycast reports on it: (z, y) on the x faces,
    // (x, z) on the y faces, (x, y) on the z faces.
    const std::array<std::array<std::array<float, 3>, 4>, 6> faces{{
        {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
        {{{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},
        {{{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
        {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
        {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
        {{{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},
    }};
    // In the order of `faces`: front and back in z, then the x pair, then the y pair. The choice
    // of texture coordinates by `f` below depends on the same order.
    const std::array<Vector3, 6> normals{Vector3(0, 0, -1), Vector3(0, 0, 1), Vector3(-1, 0, 0),
                                         Vector3(1, 0, 0),  Vector3(0, 1, 0), Vector3(0, -1, 0)};
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::array<Vector3, 4> corners;
        std::array<Vector2, 4> uvs;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& c = faces[f][i];
            // The table holds signs, halved here to a cube 1 m across. The corner (-1, 1, -1) of
            // the first face lands at (-0.5, 0.5, -0.5) with texture coordinates (0, 1).
            corners[i] = Vector3(c[0], c[1], c[2]) * 0.5f;
            const Vector2 uv = f < 2 ? Vector2(c[0], c[1]) : f < 4 ? Vector2(c[2], c[1]) : Vector2(c[0], c[2]);
            uvs[i] = Vector2(uv.x * 0.5f + 0.5f, uv.y * 0.5f + 0.5f);
        }
        AddQuad(*mesh, corners, uvs, normals[f]);
    }
    return mesh;
}

/// A surface of revolution about y: rings from the bottom up, each `(radius, y, normal radius,
/// normal y)`, `segments` around; its texture coordinates are longitude and the ring's share.
std::shared_ptr<Mesh> MakeLathe(std::string name, const std::vector<std::array<float, 4>>& rings, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    // One column more than there are segments: the last lies on the first but has the texture
    // coordinate 1 instead of 0, so the texture doesn't run backwards across the seam.
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto& [radius, y, nr, ny] = rings[r];
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * Mathf::PI * s / segments;
            const float c = std::cos(angle), sn = std::sin(angle);
            // The ring's share divides by the number of rings less one, so a profile needs at
            // least two rings. The share counts rings, not height.
            mesh->vertices.push_back({Vector3(radius * c, y, radius * sn), Vector3(nr * c, ny, nr * sn).normalized(),
                                      Vector2(static_cast<float>(s) / segments,
                                              static_cast<float>(r) / static_cast<float>(rings.size() - 1))});
        }
    }
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 48 segments a row has 49 vertices, so the first cell is a = 0, b = 1, c = 49, d
            // = 50 and gives the triangles 0, 49, 50 and 0, 50, 1.
            const std::uint32_t a = r * columns + s, b = a + 1, c = a + columns, d = c + 1;
            for (std::uint32_t i : {a, c, d, a, d, b})
                mesh->indices.push_back(i);
        }
    return mesh;
}

// Gives 2 * (rings + 1) rings, from the bottom pole to the top one. Both halves include their
// equator; when lowY equals highY, as for a sphere, those two rings coincide and the band between
// them has no area.
std::vector<std::array<float, 4>> SphereRings(float radius, float lowY, float highY, int rings) {
    // A hemisphere below lowY and one above highY, joined by the straight part between them.
    std::vector<std::array<float, 4>> out;
    for (int i = 0; i <= rings; ++i) {
        const float a = -Mathf::PI / 2 + Mathf::PI / 2 * i / rings;
        out.push_back({radius * std::cos(a), lowY + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
    for (int i = 0; i <= rings; ++i) {
        const float a = Mathf::PI / 2 * i / rings;
        out.push_back({radius * std::cos(a), highY + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
    return out;
}

std::shared_ptr<Mesh> MakeCylinder() {
    // The side's normals are horizontal, so the caps below can't reuse its rims and add vertices
    // with vertical normals.
    auto mesh = MakeLathe("Cylinder", {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 48);
    for (const float y : {-1.0f, 1.0f}) {
        // The side takes 2 * 49 = 98 vertices, so the bottom cap's centre is 98 and its rim 99 to
        // 147; the top cap starts at 148.
        const auto centre = static_cast<std::uint32_t>(mesh->vertices.size());
        const Vector3 normal(0, y, 0);
        mesh->vertices.push_back({Vector3(0, y, 0), normal, Vector2(0.5f, 0.5f)});
        for (int s = 0; s <= 48; ++s) {
            const float angle = 2.0f * Mathf::PI * s / 48;
            mesh->vertices.push_back({Vector3(0.5f * std::cos(angle), y, 0.5f * std::sin(angle)), normal,
                                      Vector2(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle))});
        }
        // Both caps wound clockwise seen from outside, as the side is.
        for (std::uint32_t s = 0; s < 48; ++s)
            for (std::uint32_t i : {centre, centre + (y > 0 ? 2 : 1) + s, centre + (y > 0 ? 1 : 2) + s})
                mesh->indices.push_back(i);
    }
    return mesh;
}

// Call this last, when the vertices are final: later changes to them would leave the bounds
// behind.
std::shared_ptr<Mesh> Made(std::shared_ptr<Mesh> mesh) {
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

namespace Primitives {

std::shared_ptr<const Mesh> Get(PrimitiveShape shape) {
    static const std::array<std::shared_ptr<const Mesh>, 6> meshes = [] {
        auto quad = std::make_shared<Mesh>();
        quad->name = "Quad";
        AddQuad(*quad, {Vector3(-0.5f, -0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(0.5f, -0.5f, 0)},
                {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}, Vector3(0, 0, -1));
        auto plane = std::make_shared<Mesh>();
        plane->name = "Plane";
        AddQuad(*plane, {Vector3(-5, 0, -5), Vector3(-5, 0, 5), Vector3(5, 0, 5), Vector3(5, 0, -5)},
                {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}, Vector3(0, 1, 0));
        // The order must be that of PrimitiveShape, whose value is the index. MakeCapsule returns
        // a mesh to const, and the cast lets it pass through Made again, which merely repeats its
        // bounds.
        return std::array<std::shared_ptr<const Mesh>, 6>{
            Made(MakeCube()), Made(MakeLathe("Sphere", SphereRings(0.5f, 0, 0, 16), 48)),
            Made(std::const_pointer_cast<Mesh>(MakeCapsule(0.5f, 2.0f))), Made(MakeCylinder()), Made(plane), Made(quad)};
    }();
    // A value outside the enum gives the nearest end of the list, the cube or the quad, instead of
    // reading past the array.
    return meshes[std::clamp(static_cast<int>(shape), 0, 5)];
}

std::shared_ptr<const Mesh> MakeCapsule(float radius, float height) {
    radius = std::max(radius, 0.0f);
    // Half the length of the straight part. A height of 2 with radius 0.5 gives 0.5; a height of
    // 0.6 would give -0.2 and is held at 0, which leaves a sphere 1 m tall.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    return Made(MakeLathe("Capsule", SphereRings(radius, -half, half, 8), 48));
}

}  // namespace Primitives
