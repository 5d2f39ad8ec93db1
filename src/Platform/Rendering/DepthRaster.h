#pragma once

#include "Platform/Math/Color.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

#include <cstdint>
#include <vector>

/// What the pixels of a triangle or sphere are painted with: `color`, times the texture sampled
/// (bilinear, clamped at its edges) at the texture coordinates when there is one. A pixel whose
/// alpha is 0 or below `cutoff` is left out; the others are blended over what is there and hide
/// what lies behind them once they are at least half opaque.
struct RasterSurface {
    Color color = Color::white();
    const Color32* texels = nullptr;  // bottom row first
    int textureWidth = 0;
    int textureHeight = 0;
    float cutoff = 0.0f;
};

/// How much of its colour a surface with unit normal `normal` shows under a light travelling
/// along the unit vector `light`: 0.45 in shade, up to 1 when facing the light.
float LitShare(Vector3 normal, Vector3 light);

/// Draws a camera's 3D content into a picture with a depth buffer of its own. Points are in the
/// camera's view space (x right, y up, z forward, metres), projected by a pinhole of focal length
/// `focal` pixels about the picture's centre; what lies nearer than `nearPlane` is clipped off,
/// pixels farther than `farPlane` are left out, and each pixel keeps the nearest surface. The
/// picture's words are 0xAARRGGBB, opaque, rows top first, `strideWords` words apart.
class DepthRaster {
public:
    DepthRaster(std::uint32_t* pixels, int width, int height, int strideWords, float focal, float nearPlane,
                float farPlane);

    struct Vertex {
        Vector3 view;
        Vector2 uv;
    };

    /// One triangle, its colour multiplied by `shade` (0–1); texture coordinates are interpolated
    /// with perspective.
    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const RasterSurface& surface, float shade);

    /// A sphere of `radius` about `centre`, each pixel lit by its own normal against `light` (a
    /// unit vector in view space). `viewToLocal` turns a view-space normal into the sphere's own
    /// frame, where its texture coordinates are longitude and latitude. Nothing is drawn while the
    /// camera is inside it.
    void DrawSphere(Vector3 centre, float radius, Vector3 light, Quaternion viewToLocal, const RasterSurface& surface);

private:
    struct Projected {
        float x, y;          // picture pixels, y down from the top
        float invZ;          // 1 / depth
        float uOverZ, vOverZ;
    };

    Projected Project(const Vertex& v) const;
    void Fill(const Projected& a, const Projected& b, const Projected& c, const RasterSurface& surface, float shade);
    /// Blends the colour (r, g, b, a in 0–1) of a surface at depth 1 / `invZ` into a pixel already
    /// known to lie behind it, and takes the depth once the colour hides what is behind.
    static void Plot(std::uint32_t& word, float& depth, float invZ, float r, float g, float b, float a);

    std::uint32_t* _pixels;
    int _width;
    int _height;
    int _stride;
    float _focal;
    float _near;
    float _far;
    std::vector<float> _depth;  // 1 / depth of the nearest surface; 0 where there is none
};
