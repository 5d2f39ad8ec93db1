/*
 * Draws a frame of the loaded scenes into off-screen framebuffers and lets callers read it back or
 * show it in the window. Draw makes the context current through Gpu::Ready, then Gpu::Frame goes
 * in a fixed order: camera picture, gathering of items, lights and decals, shadow map, meshes,
 * decals and lines in a multisampled target, which is resolved into a plain one where the canvases
 * are painted on top. The passes share state through Gpu's members and the GL state the one before
 * leaves, so their order can't be changed freely. ReadPixels and Present take the result of the
 * last Draw.
 */
#include "Platform/Gles/ScreenRenderer.h"

#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Gles/GlesContext.h"
#include "Platform/Gles/GlesShaders.h"
#include "Platform/Log/Debug.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Math/Matrix4x4.h"
#include "Platform/Media/WebCamTexture.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/CapsuleCollider.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/SphereCollider.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/CameraFeed.h"
#include "Platform/Gles/CanvasPainter.h"
#include "Platform/Rendering/DebugLines.h"
#include "Platform/Rendering/DecalProjector.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/Mesh.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Screen.h"
#include "Platform/XR/ARPlane.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

constexpr int kSamples = 4;
constexpr int kShadowMapSize = 1024;
constexpr int kMaxPictureWidth = 1280;

/// A mesh's vertex and index buffers on the GPU.
struct GpuMesh {
    // Weak, so the cache keeps no mesh alive; it also tells a new mesh from a destroyed one that
    // had the same address, which is the cache's key.
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
};

/// A texture's copy on the GPU, with the revision it was made from.
struct GpuTexture {
    GLuint name = 0;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    bool seeThrough = false;  // some texel is not opaque
    bool repeats = false;     // wraps round (a model's texture) instead of stopping at its edges
    int lastUsed = 0;
};

// The numbers are sent as uMode and have to match the branches of the mesh fragment shader.
enum class Mode { Lit = 0, Unlit = 1, ShadowCatcher = 2 };

// One mesh to draw in this frame. Visit fills in the shape, place and mode, then Collect works out
// the rest once textures are known. The material pointer is borrowed from its renderer and the
// texture pointer from Gpu's texture cache, so an item is good only until the frame ends.
struct DrawItem {
    std::shared_ptr<const Mesh> mesh;
    Matrix4x4 model;
    const Material* material = nullptr;
    Mode mode = Mode::Lit;
    bool seeThrough = false;
    bool cut = false;  // some pixels may be left out
    bool closed = false;  // a closed surface (a built-in solid): from outside its back faces are hidden
    bool cull = false;    // its back faces are left out
    bool mirrored = false;  // the model turns the faces' winding around
    const GpuTexture* texture = nullptr;  // shown on it
    bool partTextures = false;            // without one, its model's parts show pictures of their own
    float depth = 0.0f;
};

// What the mesh shader gets about light. The point arrays are packed as the uniforms are: four
// floats per light for position and range, three for colour, four lights at most.
struct Lighting {
    Vector3 ambient;
    Vector3 sunDirection{0, -1, 0};
    Vector3 sunColor;
    bool shadows = false;
    int points = 0;
    std::array<float, 16> pointPlaces{};
    std::array<float, 12> pointColors{};
};

// Locations in one mesh program; Ready fills them by position, so a new field must take the same
// place in both lists. A variant without some uniform has -1 there, which glUniform calls ignore.
struct Uniforms {
    GLint model, normalMatrix, viewProjection, lightViewProjection, color, texture, textured, cutoff, mode, eye,
        ambient, sunDirection, sunColor, shadows, shadowMap, pointCount, pointPlaces, pointColors;
};

// Takes the values row by row. Matrices hold rows here while GL expects columns, hence the GL_TRUE
// (transpose) wherever one is uploaded.
Matrix4x4 Row(std::array<float, 16> v) {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = v[r * 4 + c];
    return m;
}

/// Everything the renderer keeps from frame to frame, in the one GPU context it was made in.
class Gpu {
public:
    /// Makes the context current and, the first time, builds the programs; the error says why
    /// the screen can't be drawn.
    Error Ready() {
        if (Error error = GlesContext::MakeCurrent())
            return error;
        // The first program doubles as the mark that setup is done.
        if (_meshPrograms[0])
            return {};
        // Every program is built; a failure names the last that failed.
        Error failure;
        auto build = [&failure](const char* vertex, const char* fragment) -> GLuint {
            Result<GLuint> program = GlesShaders::Build(vertex, fragment);
            if (!program) {
                failure = program.error();
                return 0;
            }
            return *program;
        };
        // Surfaces that show every pixel go without the cut-out: a shader that may discard
        // pixels is shaded before the depth test, hidden or not.
        // Nor does a surface without a texture sample one: a branch on a uniform would still
        // cost every pixel its sampling here.
        for (int i = 0; i < kVariants; ++i)
            _meshPrograms[i] =
                build(GlesShaders::kMeshVertex, GlesShaders::MeshFragment(i & kCut, i & kTextured, i & kPointLights).c_str());
        _shadowProgram = build(GlesShaders::kShadowVertex, GlesShaders::kShadowFragment);
        _pictureProgram = build(GlesShaders::kPictureVertex, GlesShaders::kPictureFragment);
        _lineProgram = build(GlesShaders::kLineVertex, GlesShaders::kLineFragment);
        if (failure) {
            // Clears the mark tested above, so the next call tries again instead of drawing with
            // missing programs.
            _meshPrograms[0] = 0;
            return failure;
        }
        for (int i = 0; i < kVariants; ++i) {
            const GLuint p = _meshPrograms[i];
            auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
            _uniforms[i] = {at("uModel"),     at("uNormalMatrix"), at("uViewProjection"), at("uLightViewProjection"),
                            at("uColor"),     at("uTexture"),      at("uTextured"),       at("uCutoff"),
                            at("uMode"),      at("uEye"),          at("uAmbient"),        at("uSunDirection"),
                            at("uSunColor"),  at("uShadows"),      at("uShadowMap"),      at("uPointCount"),
                            at("uPointPlaces"), at("uPointColors")};
        }
        _u = &_uniforms[kCut | kTextured];
        // The corners of a picture over the whole target.
        const std::array<float, 8> corners{-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &_pictureVao);
        glGenBuffers(1, &_pictureBuffer);
        glBindVertexArray(_pictureVao);
        glBindBuffer(GL_ARRAY_BUFFER, _pictureBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        // This vertex array and buffer serve both decals and lines. The layout is set once:
        // growing the buffer later keeps its name, so the attribute pointers stay valid.
        glGenVertexArrays(1, &_dynamicVao);
        glGenBuffers(1, &_dynamicBuffer);
        glBindVertexArray(_dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, _dynamicBuffer);
        VertexLayout();
        glBindVertexArray(0);
        return {};
    }

    void Frame(int width, int height);
    void ReadPixels(std::vector<Color32>& pixels) const;
    void Present(int width, int height) const;
    int Width() const { return _width; }
    void SetCornerText(std::string text) { _painter.SetCornerText(std::move(text)); }
    long UiPaintCount() const { return _painter.PaintCount(); }
    int Height() const { return _height; }

private:
    // Writes the layout into the bound vertex array for the bound array buffer, so both must be
    // bound first. Colours are bytes that the shader sees as 0..1 (255 becomes 1.0).
    static void VertexLayout() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    }

    void Targets(int width, int height);
    static Camera* ScreenCamera();
    void Background(Camera& camera);
    void Collect(const Camera& camera);
    void Visit(const Node& node, Vector3 eye, Vector3 forward);
    void Lights();
    bool ShadowPass();
    void MeshPass(const Camera& camera, const Matrix4x4& viewProjection);
    void Decals(const Camera& camera);
    void Lines(const Matrix4x4& viewProjection);
    void Canvases();
    void DrawItem(const ::DrawItem& item);
    const GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    const GpuTexture* Upload(const MaterialTexture& texture);
    GpuTexture* Upload(const Texture2D& picture);
    /// The texture a mesh's part shows when its material sets none of its own, wrapping round as a
    /// model file's textures do; null without one.
    const GpuTexture* PartTexture(const ::DrawItem& item, const MeshPart& part);
    GpuTexture* Upload(const void* key, std::uint64_t revision, int width, int height, const Color32* pixels);
    void Picture(GLuint texture, bool flip, bool swizzle);
    std::shared_ptr<const Mesh> CapsuleOf(const CapsuleCollider& capsule);

    static constexpr int kCut = 1, kTextured = 2, kPointLights = 4, kVariants = 8;
    std::array<GLuint, kVariants> _meshPrograms{};  // by kCut, kTextured and kPointLights
    GLuint _shadowProgram = 0, _pictureProgram = 0, _lineProgram = 0;
    std::array<Uniforms, kVariants> _uniforms{};
    const Uniforms* _u = &_uniforms[kCut | kTextured];
    /// Draws meshes with the program of the variant (kCut, kTextured, kPointLights, combined).
    void UseMeshProgram(int variant) {
        glUseProgram(_meshPrograms[variant]);
        // glUniform calls go to the program in use, so the locations have to change together with
        // it.
        _u = &_uniforms[variant];
    }
    GLuint _pictureVao = 0, _pictureBuffer = 0, _dynamicVao = 0, _dynamicBuffer = 0;
    std::size_t _dynamicCapacity = 0;
    int _width = 0, _height = 0;
    GLuint _msFramebuffer = 0, _msColor = 0, _msDepth = 0, _framebuffer = 0, _color = 0;
    GLuint _shadowFramebuffer = 0, _shadowMap = 0;
    GLuint _backgroundTexture = 0, _uiTexture = 0;
    int _backgroundWidth = 0, _backgroundHeight = 0, _uiWidth = 0, _uiHeight = 0;
    std::unique_ptr<RenderTexture> _background;
    const CameraFeed* _backgroundFeed = nullptr;  // whose picture _background holds
    std::uint64_t _uiDigest = 0;                   // of the UI picture in _uiTexture
    CanvasPainter _painter;
    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    // Keyed by the address of the picture's source. Pointers to entries stay valid while others
    // are added, which the texture pointers in the draw items rely on.
    std::unordered_map<const void*, GpuTexture> _textures;
    std::map<std::pair<float, float>, std::shared_ptr<const Mesh>> _capsules;
    std::vector<Scene*> _scenes;
    std::vector<::DrawItem> _items;
    // Points into _items, so _items mustn't change between Collect and the end of the mesh pass.
    std::vector<::DrawItem*> _order;
    std::vector<const Light*> _lights;
    std::vector<const DecalProjector*> _decals;
    std::vector<MeshVertex> _dynamic;
    Lighting _lighting;
    Matrix4x4 _lightViewProjection = Matrix4x4::identity();
    int _frame = 0;
};

// Makes the render targets for a screen size and keeps them until it changes. Colour and depth
// have kSamples samples per pixel for smooth edges; the second framebuffer has a single sample and
// no depth, since it only receives the resolved picture and the flat UI.
void Gpu::Targets(int width, int height) {
    if (width == _width && height == _height)
        return;
    if (_msFramebuffer) {
        glDeleteFramebuffers(1, &_msFramebuffer);
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_msColor);
        glDeleteRenderbuffers(1, &_msDepth);
        glDeleteRenderbuffers(1, &_color);
    }
    _width = width, _height = height;
    glGenRenderbuffers(1, &_msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &_msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &_msFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _msFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _msDepth);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
}

/// The AR camera — the first enabled one that shows its camera feed on the screen — else the
/// main camera.
Camera* Gpu::ScreenCamera() {
    // Cameras with a target texture are passed over. The fallback can be null, which Frame handles
    // by drawing only a plain background and the canvases.
    for (Camera* camera : Camera::allCameras())
        if (camera->IsActiveAndEnabled() && !camera->targetTexture)
            if (CameraFeed* feed = camera->GetComponent<CameraFeed>(); feed && feed->IsActiveAndEnabled())
                return camera;
    return Camera::main();
}

/// The picture in a texture of the given size, reusing it while the size stays.
/// A 64-bit digest of a picture's rows, `stride` words apart: four independent lanes of
/// multiply-and-rotate, so that a whole screen costs about a millisecond.
std::uint64_t PictureDigest(const std::uint32_t* pixels, int width, int height, int stride) {
    if (!pixels)
        return 0;
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    auto mix = [](std::uint64_t lane, std::uint64_t value) {
        lane ^= value * kPrime;
        return ((lane << 31) | (lane >> 33)) * 0xBF58476D1CE4E5B9ull;
    };
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        int x = 0;
        // Eight pixels a step, two to each lane: at width 10, pixels 0 to 7 go to the four lanes,
        // then 8 and 9 to lane 0 one by one.
        for (; x + 8 <= width; x += 8)
            for (int k = 0; k < 4; ++k) {
                std::uint64_t value;
                // Copied with memcpy, since a row needn't start on an eight-byte boundary.
                std::memcpy(&value, row + x + 2 * k, sizeof value);
                lanes[k] = mix(lanes[k], value);
            }
        for (; x < width; ++x)
            lanes[0] = mix(lanes[0], row[x]);
    }
    // The size is mixed in, so that the same words in another shape count as another picture.
    return mix(mix(mix(lanes[0], lanes[1]), lanes[2]), lanes[3]) ^ (static_cast<std::uint64_t>(width) << 32 | height);
}

// Leaves a texture of the wanted size bound to the active unit. glTexStorage2D fixes the size for
// good, so another size needs a new texture, whose contents are undefined until the caller uploads
// a whole picture.
void SizedTexture(GLuint& texture, int& haveWidth, int& haveHeight, int width, int height) {
    if (texture && haveWidth == width && haveHeight == height) {
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    if (texture)
        glDeleteTextures(1, &texture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    haveWidth = width, haveHeight = height;
}

// Covers the viewport with a texture as a strip of two triangles. Blending and depth testing are
// left to the caller, who sets them beforehand.
void Gpu::Picture(GLuint texture, bool flip, bool swizzle) {
    glUseProgram(_pictureProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(_pictureProgram, "uPicture"), 0);
    glUniform1i(glGetUniformLocation(_pictureProgram, "uFlip"), flip);
    glUniform1i(glGetUniformLocation(_pictureProgram, "uSwizzle"), swizzle);
    glBindVertexArray(_pictureVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Gpu::Background(Camera& camera) {
    CameraFeed* feed = camera.GetComponent<CameraFeed>();
    if (!feed || !feed->IsActiveAndEnabled())
        return;
    // The picture as a phone camera's preview gives it, at most 1280 pixels wide (a whole
    // fraction of the screen), stretched over the screen.
    const int share = (_width + kMaxPictureWidth - 1) / kMaxPictureWidth;
    // Rounded up, the share keeps the width within the limit: a 1280 pixel screen gives share 1
    // and width 1280, 1920 gives (1920 + 1279) / 1280 = 2 and width 960. The height shrinks by the
    // same share; neither falls below 1.
    const int w = std::max(1, _width / share), h = std::max(1, _height / share);
    if (!_background || _background->width() != w || _background->height() != h)
        _background = std::make_unique<RenderTexture>(w, h, 24);
    const std::size_t size = static_cast<std::size_t>(w) * h;
    if (_background->pixels().size() != size)
        _background->pixels().assign(size, Color32());
    // The picture is uploaded only when the feed drew a new one; what another feed drew is
    // drawn over.
    const CameraFeed::Preview preview = feed->DrawPreview(camera, *_background, feed == _backgroundFeed);
    _backgroundFeed = feed;
    // The size is checked again after the preview call, as the upload below reads w * h pixels.
    // With the feed forgotten, the next call doesn't tell it that its picture is still held.
    if (preview == CameraFeed::Preview::Nothing || _background->pixels().size() != size) {
        _backgroundFeed = nullptr;
        return;
    }
    if (preview == CameraFeed::Preview::Drawn || _backgroundWidth != w || _backgroundHeight != h) {
        SizedTexture(_backgroundTexture, _backgroundWidth, _backgroundHeight, w, h);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, _background->pixels().data());
    }
    // Without depth testing nothing is written to the depth buffer either, so the camera picture
    // lies behind whatever the later passes draw.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    Picture(_backgroundTexture, false, false);
}

// Capsules of the same radius and height share one mesh, and with it one set of GPU buffers, as
// Upload goes by the mesh's address. Scaling a single capsule unevenly wouldn't do: its round ends
// would be stretched.
std::shared_ptr<const Mesh> Gpu::CapsuleOf(const CapsuleCollider& capsule) {
    const std::pair<float, float> key{capsule.radius, capsule.height};
    auto it = _capsules.find(key);
    if (it == _capsules.end())
        it = _capsules.emplace(key, Primitives::MakeCapsule(capsule.radius, capsule.height)).first;
    return it->second;
}

// Goes by identity: only the shared built-in meshes count, so a model's mesh counts as open even
// when its surface is closed. Answering true for an open mesh would let culling remove faces that
// can be seen.
bool IsClosedPrimitive(const Mesh* mesh) {
    for (PrimitiveShape shape : {PrimitiveShape::Cube, PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder})
        if (mesh == Primitives::Get(shape).get())
            return true;
    return false;
}

/// The corners of a mesh's bounds in the world.
std::array<Vector3, 8> WorldCorners(const ::DrawItem& item) {
    const Mesh& mesh = *item.mesh;
    std::array<Vector3, 8> corners;
    // The three bits of the number choose minimum or maximum on x, y and z: corner 5 (binary 101)
    // takes maximum x, minimum y and maximum z.
    for (int corner = 0; corner < 8; ++corner)
        corners[corner] = item.model.MultiplyPoint3x4(Vector3((corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                                                              (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                                                              (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z));
    return corners;
}

/// True when no point of the item's bounds is within `margin` of `eye`: then the near plane
/// cuts nothing of it open, and of a closed opaque surface only the faces turned to the eye show.
bool SeenFromOutside(const ::DrawItem& item, Vector3 eye, float margin) {
    // The test uses the upright world box around the turned corners, which can be larger than the
    // item. An eye inside that box but outside the surface gives false, which only leaves the back
    // faces in.
    const std::array<Vector3, 8> corners = WorldCorners(item);
    Vector3 lo = corners[0], hi = corners[0];
    for (const Vector3& c : corners)
        lo = Vector3::Min(lo, c), hi = Vector3::Max(hi, c);
    return eye.x < lo.x - margin || eye.x > hi.x + margin || eye.y < lo.y - margin || eye.y > hi.y + margin ||
           eye.z < lo.z - margin || eye.z > hi.z + margin;
}

// Gathers the node's lights, decals and drawable items, then goes down its children; an inactive
// node takes its whole subtree out. The lists fill in tree order, which later decides which
// directional light is the sun, which four point lights count and how equal depths are ordered.
void Gpu::Visit(const Node& node, Vector3 eye, Vector3 forward) {
    if (!node.ActiveInHierarchy())
        return;
    for (const auto& component : node.Components()) {
        if (auto* light = dynamic_cast<const Light*>(component.get())) {
            if (light->IsActiveAndEnabled())
                _lights.push_back(light);
            continue;
        }
        if (auto* decal = dynamic_cast<const DecalProjector*>(component.get())) {
            if (decal->IsActiveAndEnabled())
                _decals.push_back(decal);
            continue;
        }
        ::DrawItem item;
        if (auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
            if (!renderer->IsActiveAndEnabled())
                continue;
            item.material = renderer->material.get();
            Matrix4x4 local = Matrix4x4::identity();
            // The shape comes from the first of these the node has: its mesh, a box, sphere,
            // capsule or mesh collider; with none of them it's a cube. The local matrix fits the
            // shared mesh to the collider, inside the node's own scale.
            if (auto* filter = node.GetComponent<MeshFilter>(); filter && filter->mesh) {
                item.mesh = filter->mesh;
                item.closed = IsClosedPrimitive(item.mesh.get());
            } else if (auto* box = node.GetComponent<BoxCollider>()) {
                item.mesh = Primitives::Get(PrimitiveShape::Cube);
                item.closed = true;
                local = Matrix4x4::TRS(box->center, Quaternion::identity(), box->size);
            } else if (auto* sphere = node.GetComponent<SphereCollider>()) {
                item.mesh = Primitives::Get(PrimitiveShape::Sphere);
                item.closed = true;
                // The sphere mesh is taken to be 1 across: radius 0.5 gives scale 1.
                local = Matrix4x4::TRS(sphere->center, Quaternion::identity(), Vector3::one() * (2 * sphere->radius));
            } else if (auto* capsule = node.GetComponent<CapsuleCollider>()) {
                item.mesh = CapsuleOf(*capsule);
                item.closed = true;
                // The capsule mesh stands along y; direction 0 turns it onto x and 2 onto z.
                const Quaternion along = capsule->direction == 0   ? Quaternion::Euler(0, 0, 90)
                                         : capsule->direction == 2 ? Quaternion::Euler(90, 0, 0)
                                                                   : Quaternion::identity();
                local = Matrix4x4::TRS(capsule->center, along, Vector3::one());
            } else if (auto* surface = node.GetComponent<MeshCollider>()) {
                item.mesh = Primitives::Get(surface->mesh == MeshShape::Quad ? PrimitiveShape::Quad : PrimitiveShape::Plane);
            } else {
                item.mesh = Primitives::Get(PrimitiveShape::Cube);
                item.closed = true;
            }
            item.model = node.LocalToWorldMatrix() * local;
            if (item.material && item.material->GetFloat("_ShadowOnly") > 0.5f)
                item.mode = Mode::ShadowCatcher;
        } else if (auto* plane = dynamic_cast<const ARPlane*>(component.get())) {
            // A mesh renderer on the node takes the plane's place, even a disabled one.
            if (!plane->IsActiveAndEnabled() || node.GetComponent<MeshRenderer>())
                continue;
            item.mesh = Primitives::Get(PrimitiveShape::Plane);
            // The plane mesh is taken to be 10 units wide, so a size of 2 becomes a scale of 0.2.
            item.model = node.LocalToWorldMatrix() *
                         Matrix4x4::TRS(Vector3(), Quaternion::identity(), Vector3(plane->size.x / 10, 1, plane->size.y / 10));
            item.mode = Mode::ShadowCatcher;
        } else {
            continue;
        }
        // Distance along the view direction of the node's position, not of its mesh; used only for
        // sorting.
        item.depth = Vector3::Dot(node.GetPosition() - eye, forward);
        _items.push_back(std::move(item));
    }
    for (const auto& child : node.Children())
        Visit(*child, eye, forward);
}

// Builds the frame's draw list: Visit gathers, the loop below uploads textures and works out how
// each item has to be drawn, and the sort sets the order. Textures are uploaded before seeThrough
// is settled, as it depends on their texels.
void Gpu::Collect(const Camera& camera) {
    // How far the near plane's corners lie from the eye.
    const float tangent = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float aspect = static_cast<float>(_width) / static_cast<float>(std::max(_height, 1));
    // The near plane's corner is near * sqrt(1 + tan² * (1 + aspect²)) away: 0.1 at 90 degrees and
    // aspect 1 gives 0.1 * 1.732 * 1.01, about 0.175. The last factor is a margin for rounding.
    const float nearReach = camera.nearClipPlane * std::sqrt(1.0f + tangent * tangent * (1.0f + aspect * aspect)) * 1.01f;
    _items.clear();
    _lights.clear();
    _decals.clear();
    const Vector3 eye = camera.GetNode().GetPosition(), forward = camera.GetNode().Forward();
    SceneManager::GetLoadedScenes(_scenes);
    for (Scene* scene : _scenes)
        for (const auto& root : scene->GetRootNodes())
            Visit(*root, eye, forward);
    _order.clear();
    // Pointers are taken only now that _items has stopped growing.
    for (::DrawItem& item : _items) {
        const Color colour = item.material ? item.material->color : Color::white();
        bool seeThrough = colour.a < 0.999f || item.mode == Mode::ShadowCatcher;
        item.texture = item.material && item.mode != Mode::ShadowCatcher ? Upload(item.material->ShownTexture()) : nullptr;
        item.partTextures = false;
        // With a cutoff, transparent texels are discarded rather than blended, so the texture's
        // alpha doesn't make the item see-through; the colour's alpha still can.
        const bool cutOut = item.material && item.material->HasFloat("_Cutoff");
        if (item.texture && !cutOut)
            seeThrough = seeThrough || item.texture->seeThrough;
        if (!item.texture)
            for (const MeshPart& part : item.mesh->parts)
                if (const GpuTexture* own = PartTexture(item, part)) {
                    // One textured part is enough for the textured program, and one see-through
                    // part makes the whole item see-through, since it's sorted as one.
                    item.partTextures = true;
                    seeThrough = seeThrough || (!cutOut && own->seeThrough);
                }
        item.seeThrough = seeThrough;
        item.cut = seeThrough || item.mode == Mode::ShadowCatcher || cutOut;
        // Back faces of a closed, wholly opaque surface seen from outside are hidden by its
        // front faces: left out, they are neither rasterised nor shaded.
        item.cull = item.closed && !item.cut && SeenFromOutside(item, eye, nearReach);
        const auto& m = item.model.m;
        // The determinant of the 3 × 3 part: below zero the model mirrors, as a scale of (-1, 1,
        // 1) does with -1, and its triangles turn the other way round.
        item.mirrored = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]) <
                        0;
        _order.push_back(&item);
    }
    // Opaque surfaces first (whole ones, then cut-out ones), near first (what they hide isn't
    // shaded), then the see-through
    // ones far first; at equal depths in scene order (the items' order in memory). A plain sort:
    // a stable one would take memory each frame.
    std::sort(_order.begin(), _order.end(), [](const ::DrawItem* a, const ::DrawItem* b) {
        if (a->seeThrough != b->seeThrough)
            return !a->seeThrough;
        if (a->cut != b->cut)
            return !a->cut;
        if (a->depth != b->depth)
            return a->seeThrough ? a->depth > b->depth : a->depth < b->depth;
        return a < b;
    });
}

// Sums up the gathered lights for the shader. Ambient lights add up; the first directional light
// becomes the sun, the only light that casts shadows; the first four others are point lights, and
// later ones are left out as the shader's arrays hold four.
void Gpu::Lights() {
    Lighting l;
    bool any = false, sun = false;
    for (const Light* light : _lights) {
                any = true;
                const Vector3 c = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
                if (light->lightType == LightType::Ambient) {
                    l.ambient = l.ambient + c;
                } else if (light->lightType == LightType::Directional) {
                    if (!sun) {
                        sun = true;
                        l.sunDirection = light->GetNode().Forward().normalized();
                        l.sunColor = c;
                        l.shadows = light->shadows;
                    } else {
                        // Further directional lights add to the even light by how much they light.
                        l.ambient = l.ambient + c * 0.5f;
                    }
                } else if (l.points < 4) {
                    const Vector3 p = light->GetNode().GetPosition();
                    const int i = l.points++;
                    l.pointPlaces[i * 4] = p.x, l.pointPlaces[i * 4 + 1] = p.y, l.pointPlaces[i * 4 + 2] = p.z;
                    l.pointPlaces[i * 4 + 3] = light->range;
                    l.pointColors[i * 3] = c.x, l.pointColors[i * 3 + 1] = c.y, l.pointColors[i * 3 + 2] = c.z;
                }
            }
    // One light of whatever kind switches this default off, so a scene with only an ambient light
    // has no sun added.
    if (!any) {
        l.ambient = Vector3(0.45f, 0.45f, 0.45f);
        l.sunDirection = Vector3(0.3f, -1.0f, 0.5f).normalized();
        l.sunColor = Vector3(0.55f, 0.55f, 0.55f);
        l.shadows = true;
    }
    _lighting = l;
}

// Draws the scene's depth as the sun sees it and sets the matrix MeshPass samples it with. False
// when the sun casts no shadows or nothing can cast one; Frame stores the result in
// _lighting.shadows, so the shader doesn't read a map that wasn't drawn.
bool Gpu::ShadowPass() {
    if (!_lighting.shadows)
        return false;
    // The light's frame: its forward along the light, looking at everything drawn.
    const Vector3 f = _lighting.sunDirection;
    // A helper axis nearly parallel to the light would give a cross product close to zero:
    // straight down has |y| = 1, so x is taken.
    const Vector3 helper = std::fabs(f.y) > 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 r = Vector3::Cross(helper, f).normalized();
    const Vector3 u = Vector3::Cross(f, r);
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    bool casters = false;
    for (const ::DrawItem& item : _items) {
        // Catchers cast nothing but count in the bounds, as the places where shadows fall have to
        // be on the map too.
        casters = casters || item.mode != Mode::ShadowCatcher;
        for (const Vector3& w : WorldCorners(item)) {
            const float d[3] = {Vector3::Dot(w, r), Vector3::Dot(w, u), Vector3::Dot(w, f)};
            for (int i = 0; i < 3; ++i)
                lo[i] = std::min(lo[i], d[i]), hi[i] = std::max(hi[i], d[i]);
        }
    }
    if (!casters)
        return false;
    for (int i = 0; i < 3; ++i) {
        // The least pad keeps a flat extent from dividing by zero: 0 becomes 0.02 wide, while
        // -1..3 becomes -1.08..3.08.
        const float pad = std::max(0.01f, (hi[i] - lo[i]) * 0.02f);
        lo[i] -= pad, hi[i] += pad;
    }
    auto row = [&](Vector3 axis, int i) {
        // Maps lo..hi to -1..1 along the axis: for -1..3 the scale is 0.5 and the offset -0.5, so
        // -1 gives -1 and 3 gives 1.
        const float s = 2.0f / (hi[i] - lo[i]);
        return std::array<float, 4>{axis.x * s, axis.y * s, axis.z * s, -(hi[i] + lo[i]) / (hi[i] - lo[i])};
    };
    const auto rx = row(r, 0), ry = row(u, 1), rz = row(f, 2);
    _lightViewProjection = Row({rx[0], rx[1], rx[2], rx[3], ry[0], ry[1], ry[2], ry[3], rz[0], rz[1], rz[2], rz[3], 0, 0, 0, 1});
    if (!_shadowFramebuffer) {
        glGenTextures(1, &_shadowMap);
        glBindTexture(GL_TEXTURE_2D, _shadowMap);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes the sampler return the result of comparing depths, as sampler2DShadow needs,
        // rather than the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &_shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMap, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Depths pushed away by the surface's slope: a lit surface doesn't shadow itself.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(_shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(_shadowProgram, "uLightViewProjection"), 1, GL_TRUE,
                       &_lightViewProjection.m[0][0]);
    const GLint model = glGetUniformLocation(_shadowProgram, "uModel");
    for (const ::DrawItem& item : _items) {
        // Surfaces less than half opaque cast none. Only the colour's alpha counts: the depth
        // shader reads no texture, so a cut-out casts the shadow of its whole mesh.
        if (item.mode == Mode::ShadowCatcher || (item.material && item.material->color.a < 0.5f))
            continue;
        const GpuMesh& gpu = Upload(item.mesh);
        glUniformMatrix4fv(model, 1, GL_TRUE, &item.model.m[0][0]);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Buffers are made the first time a mesh is seen. A live source that is the same mesh means
// they're current; if the address now belongs to another mesh, the old names are filled anew. Only
// identity is compared, so vertices edited in place aren't sent again.
const GpuMesh& Gpu::Upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& gpu = _meshes[mesh.get()];
    if (gpu.vao && gpu.source.lock() == mesh)
        return gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    gpu.source = mesh;
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    VertexLayout();
    // The index buffer binding belongs to the bound vertex array, so it is made while that is
    // bound, and the array is unbound before returning so that later bindings don't change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    gpu.count = static_cast<GLsizei>(mesh->indices.size());
    glBindVertexArray(0);
    return gpu;
}

// Gives the cached texture for the key, uploaded again when the revision differs; revision 0 means
// the pixels are sent on each call. The caller must pass at least width * height pixels. Null when
// there is nothing to show. An upload leaves the texture bound to the active unit.
GpuTexture* Gpu::Upload(const void* key, std::uint64_t revision, int width, int height, const Color32* pixels) {
    if (width <= 0 || height <= 0 || !pixels)
        return nullptr;
    GpuTexture& t = _textures[key];
    t.lastUsed = _frame;
    if (t.name && t.revision == revision && revision != 0)
        return &t;
    if (!t.name || t.width != width || t.height != height) {
        if (t.name)
            glDeleteTextures(1, &t.name);
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        // Levels down to 1 × 1: for 1280 × 720, log2(1280) is about 10.3, so 1 + 10 = 11.
        const int levels = 1 + static_cast<int>(std::floor(std::log2(std::max(width, height))));
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.width = width, t.height = height;
        t.repeats = false;
    }
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    t.revision = revision;
    t.seeThrough = std::any_of(pixels, pixels + static_cast<std::size_t>(width) * height,
                               [](Color32 c) { return c.a < 255; });
    return &t;
}

GpuTexture* Gpu::Upload(const Texture2D& picture) {
    // Too few pixels would make the upload read past the end of the array.
    if (picture.GetPixels32().size() < static_cast<std::size_t>(picture.width()) * picture.height())
        return nullptr;
    return Upload(&picture, picture.revision(), picture.width(), picture.height(), picture.GetPixels32().data());
}

const GpuTexture* Gpu::PartTexture(const ::DrawItem& item, const MeshPart& part) {
    if (!part.baseMap || item.mode == Mode::ShadowCatcher)
        return nullptr;
    // Unit 1 holds the shadow map during the mesh pass, and an upload binds to the active unit, so
    // unit 0 is chosen first.
    glActiveTexture(GL_TEXTURE0);
    GpuTexture* texture = Upload(*part.baseMap);
    if (texture && !texture->repeats) {
        glBindTexture(GL_TEXTURE_2D, texture->name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        texture->repeats = true;
    }
    return texture;
}

// Takes the first source that is set: picture, render texture, then live camera. Null when none
// is, or when its pixels don't fill its stated size.
const GpuTexture* Gpu::Upload(const MaterialTexture& texture) {
    if (const Texture2D* p = texture.picture.get())
        return Upload(*p);
    if (const RenderTexture* r = texture.renderTarget.get()) {
        const std::vector<Color32>& pixels = r->pixels();
        if (pixels.size() < static_cast<std::size_t>(r->width()) * r->height())
            return nullptr;
        return Upload(r, r->revision(), r->width(), r->height(), pixels.data());
    }
    if (WebCamTexture* live = texture.live.get()) {
        const std::vector<Color32>& pixels = live->GetPixels32();
        if (pixels.size() < static_cast<std::size_t>(live->width()) * live->height())
            return nullptr;
        return Upload(live, 0, live->width(), live->height(), pixels.data());  // a new picture each frame
    }
    return nullptr;
}

void Gpu::DrawItem(const ::DrawItem& item) {
    const Material* material = item.material;
    const Color colour = material ? material->color : Color::white();
    const GpuTexture* texture = item.texture;
    glUniformMatrix4fv(_u->model, 1, GL_TRUE, &item.model.m[0][0]);
    // The inverse transpose keeps normals at right angles to a surface under uneven scale: with
    // scale (2, 1, 1) a normal's x is halved while the surface's x doubles.
    const Matrix4x4 normal = item.model.inverse().transpose();
    const std::array<float, 9> n{normal.m[0][0], normal.m[0][1], normal.m[0][2], normal.m[1][0], normal.m[1][1],
                                 normal.m[1][2], normal.m[2][0], normal.m[2][1], normal.m[2][2]};
    glUniformMatrix3fv(_u->normalMatrix, 1, GL_TRUE, n.data());
    glUniform4f(_u->color, colour.r, colour.g, colour.b, colour.a);
    glUniform1i(_u->textured, texture != nullptr);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->name);
    }
    glUniform1f(_u->cutoff, material && material->HasFloat("_Cutoff") ? material->GetFloat("_Cutoff") : 0.0f);
    glUniform1i(_u->mode, static_cast<int>(item.mode));
    // See-through surfaces are tested against depth but don't write it, so they don't hide one
    // another.
    glDepthMask(item.seeThrough ? GL_FALSE : GL_TRUE);
    const GpuMesh& gpu = Upload(item.mesh);
    glBindVertexArray(gpu.vao);
    if (texture || item.mesh->parts.empty()) {
        glDrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
        return;
    }
    // The material sets no picture: each part of the model shows its own, or its colour alone.
    for (const MeshPart& part : item.mesh->parts) {
        const GpuTexture* own = PartTexture(item, part);
        glUniform1i(_u->textured, own != nullptr);
        if (own)
            glBindTexture(GL_TEXTURE_2D, own->name);
        // The offset is in bytes: first index 300 starts at 300 * 4 = 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(part.firstIndex) * sizeof(std::uint32_t)));
    }
}

void Gpu::MeshPass(const Camera& camera, const Matrix4x4& viewProjection) {
    const Vector3 eye = camera.GetNode().GetPosition();
    const Lighting& l = _lighting;
    // Uniforms belong to a program, so each variant gets the frame's values before the loop below
    // switches between them.
    for (int variant = 0; variant < kVariants; ++variant) {
        UseMeshProgram(variant);
        glUniformMatrix4fv(_u->viewProjection, 1, GL_TRUE, &viewProjection.m[0][0]);
        glUniformMatrix4fv(_u->lightViewProjection, 1, GL_TRUE, &_lightViewProjection.m[0][0]);
        glUniform3f(_u->eye, eye.x, eye.y, eye.z);
        glUniform3f(_u->ambient, l.ambient.x, l.ambient.y, l.ambient.z);
        glUniform3f(_u->sunDirection, l.sunDirection.x, l.sunDirection.y, l.sunDirection.z);
        glUniform3f(_u->sunColor, l.sunColor.x, l.sunColor.y, l.sunColor.z);
        glUniform1i(_u->shadows, l.shadows);
        glUniform1i(_u->pointCount, l.points);
        glUniform4fv(_u->pointPlaces, 4, l.pointPlaces.data());
        glUniform3fv(_u->pointColors, 4, l.pointColors.data());
        glUniform1i(_u->texture, 0);
        // A shadow sampler and a plain one mustn't share a texture unit, hence 0 and 1.
        glUniform1i(_u->shadowMap, 1);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowMap);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    // Colour blended by its alpha; the target's alpha stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    int program = -1;
    const int lights = l.points > 0 ? kPointLights : 0;
    bool culling = false;
    for (const ::DrawItem* item : _order) {
        // A sum of bits: cut, textured and with point lights is 1 + 2 + 4 = 7; an opaque item with
        // neither texture nor point lights is 0. As cut is one of the bits, blending needs
        // changing only when the variant does.
        const int variant = (item->cut ? kCut : 0) | (item->texture || item->partTextures ? kTextured : 0) | lights;
        if (variant != program) {
            program = variant;
            UseMeshProgram(program);
            // Whole surfaces replace what is behind; cut-out and see-through ones blend.
            if (item->cut)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (item->cull != culling) {
            culling = item->cull;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        // Front faces run clockwise on the screen here, unlike GL's default; a mirrored model
        // turns them round.
        if (culling)
            glFrontFace(item->mirrored ? GL_CCW : GL_CW);
        DrawItem(*item);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    UseMeshProgram(kCut | kTextured);  // decals next: unlit
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws each decal as two triangles on the quad it projects, using the program and view uniforms
// MeshPass left in use. Depth is tested but not written, so things in front hide decals while
// overlapping decals blend in list order.
void Gpu::Decals(const Camera& camera) {
    const Vector3 eye = camera.GetNode().GetPosition();
    glUniform1i(_u->mode, static_cast<int>(Mode::Unlit));
    glUniform1f(_u->cutoff, 0.0f);
    const Matrix4x4 identity = Matrix4x4::identity();
    glUniformMatrix4fv(_u->model, 1, GL_TRUE, &identity.m[0][0]);
    glDepthMask(GL_FALSE);
    for (const DecalProjector* decal : _decals) {
                if (!decal->material)
                    continue;
                const std::optional<std::array<Vector3, 4>> quad = decal->ProjectedQuad();
                // Corners 0 and 2 lie opposite, so half their sum is the centre. Forward points
                // into the surface, so an eye on the projector's side gives a negative product.
                if (!quad || Vector3::Dot(decal->GetNode().Forward(), eye - ((*quad)[0] + (*quad)[2]) * 0.5f) >= 0)
                    continue;  // on no surface, or seen from behind the surface it lies on
                const Material& material = *decal->material;
                MaterialTexture picture = material.GetTexture("_Mask");
                if (!picture)
                    picture = material.GetTexture("_BaseMap");
                const GpuTexture* texture = Upload(picture);
                glUniform4f(_u->color, material.color.r, material.color.g, material.color.b, material.color.a);
                glUniform1i(_u->textured, texture != nullptr);
                if (texture) {
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, texture->name);
                }
                // A millimetre towards the eye: before the surface it lies on, behind what stands before it.
                constexpr std::array<Vector2, 4> kCorners{Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
                std::array<MeshVertex, 6> v;
                constexpr std::array<int, 6> kOrder{0, 1, 2, 0, 2, 3};
                for (std::size_t i = 0; i < 6; ++i) {
                    const Vector3 p = (*quad)[kOrder[i]];
                    const Vector3 toEye = eye - p;
                    const float distance = toEye.magnitude();
                    // Nearer than that, the point stays where it is: the step would reach or pass
                    // the eye, and a distance of 0 would divide by zero.
                    v[i].position = distance > 0.001f ? p + toEye * (0.001f / distance) : p;
                    v[i].uv = kCorners[kOrder[i]];
                }
                glBindVertexArray(_dynamicVao);
                glBindBuffer(GL_ARRAY_BUFFER, _dynamicBuffer);
                if (_dynamicCapacity < v.size()) {
                    _dynamicCapacity = std::max<std::size_t>(v.size(), 1024);
                    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynamicCapacity * sizeof(MeshVertex)), nullptr,
                                 GL_DYNAMIC_DRAW);
                }
                glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(v), v.data());
                glDrawArrays(GL_TRIANGLES, 0, 6);
            }
    glDepthMask(GL_TRUE);
}

// Draws the visible debug lines, two vertices each, with the vertex buffer the decals use; its
// contents are replaced from the start.
void Gpu::Lines(const Matrix4x4& viewProjection) {
    const std::vector<DebugLine> lines = DebugLines::Visible();
    if (lines.empty())
        return;
    _dynamic.clear();
    for (const DebugLine& line : lines) {
        MeshVertex a, b;
        a.position = line.start, b.position = line.end;
        a.color = b.color = Color32::FromColor(line.color);
        _dynamic.push_back(a);
        _dynamic.push_back(b);
    }
    glUseProgram(_lineProgram);
    glUniformMatrix4fv(glGetUniformLocation(_lineProgram, "uViewProjection"), 1, GL_TRUE, &viewProjection.m[0][0]);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicBuffer);
    if (_dynamicCapacity < _dynamic.size()) {
        _dynamicCapacity = std::max<std::size_t>(_dynamic.size(), 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynamicCapacity * sizeof(MeshVertex)), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_dynamic.size() * sizeof(MeshVertex)), _dynamic.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_dynamic.size()));
}

// Lays the UI over the finished frame, after the resolve. The work falls away in steps: nothing to
// paint returns at once, a kept picture is only drawn, and a repainted one is hashed and uploaded
// only when its digest or size changed.
void Gpu::Canvases() {
    const CanvasPainter::Painting painting = _painter.Paint(_width, _height);
    if (painting == CanvasPainter::Painting::None)
        return;
    // A new painting goes to the GPU only when it differs from the last one uploaded; a kept one
    // is there already.
    if (painting == CanvasPainter::Painting::Kept && _uiWidth == _width && _uiHeight == _height) {
        glBindTexture(GL_TEXTURE_2D, _uiTexture);
    } else {
        const std::uint64_t digest = PictureDigest(_painter.Pixels(), _width, _height, _painter.StrideWords());
        if (digest != _uiDigest || _uiWidth != _width || _uiHeight != _height) {
            SizedTexture(_uiTexture, _uiWidth, _uiHeight, _width, _height);
            // Rows may be longer than the picture is wide, and the length counts pixels, which are
            // one word each. It is set back to 0, as the setting applies to later uploads too.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, _painter.StrideWords());
            // Sent as RGBA although the words lie in memory as B, G, R, A on a little-endian
            // machine; the swizzle in Picture puts the channels right.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _painter.Pixels());
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            _uiDigest = digest;
        } else {
            glBindTexture(GL_TEXTURE_2D, _uiTexture);
        }
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // Cairo's colours are premultiplied
    Picture(_uiTexture, true, true);
}

void Gpu::Frame(int width, int height) {
    ++_frame;
    Targets(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _msFramebuffer);
    glViewport(0, 0, width, height);
    // glClear obeys the write masks, so they are opened first.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Camera* camera = ScreenCamera();
    if (camera) {
        const Color c = camera->backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
    } else {
        // Without a camera nothing clears the screen: a light grey keeps the UI readable.
        glClearColor(0.85f, 0.85f, 0.85f, 1.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
        Background(*camera);
        Collect(*camera);
        Lights();
        const bool shadows = ShadowPass();
        _lighting.shadows = shadows;
        glBindFramebuffer(GL_FRAMEBUFFER, _msFramebuffer);
        glViewport(0, 0, width, height);
        // The camera's pinhole: the focal length from the vertical field of view, square pixels.
        const Node& eye = camera->GetNode();
        // In pixels: height 1080 at 60 degrees gives 540 / 0.577, about 935.
        const float focal = static_cast<float>(height * 0.5 / std::tan(camera->fieldOfView * 0.5 * Mathf::Deg2Rad));
        const float n = camera->nearClipPlane, f = camera->farClipPlane;
        // x and y are scaled to -1..1 and w becomes the depth z. The third row takes z = n to -n,
        // so -1 after the division by w, and z = f to f, so 1.
        const Matrix4x4 projection = Row({2 * focal / width, 0, 0, 0, 0, 2 * focal / height, 0, 0, 0, 0, (f + n) / (f - n),
                                          -2 * f * n / (f - n), 0, 0, 1, 0});
        // The scale is left at one, so a scaled camera node doesn't stretch the view.
        const Matrix4x4 view = Matrix4x4::TRS(eye.GetPosition(), eye.GetRotation(), Vector3::one()).inverse();
        const Matrix4x4 viewProjection = projection * view;
        MeshPass(*camera, viewProjection);
        Decals(*camera);
        Lines(viewProjection);
        // Textures unused for a while are let go.
        for (auto it = _textures.begin(); it != _textures.end();)
            if (_frame - it->second.lastUsed > 120) {
                // A texture last used in frame 10 goes in frame 131, the first with a gap above
                // 120. Those of this frame's items have lastUsed equal to _frame, so the items'
                // pointers stay valid; a picture needed again later is uploaded anew.
                glDeleteTextures(1, &it->second.name);
                it = _textures.erase(it);
            } else {
                ++it;
            }
    }
    // Averages the samples of each pixel into the plain framebuffer. Resolving needs the same size
    // on both sides, so stretching waits for Present.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    Canvases();
}

// Rows come bottom first, as GL stores them. The context of the last Draw has to be current, since
// nothing here makes it so.
void Gpu::ReadPixels(std::vector<Color32>& pixels) const {
    pixels.resize(static_cast<std::size_t>(_width) * _height);
    if (!_framebuffer)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// Framebuffer 0 is the window's own, so this needs the window's context; the picture is stretched
// smoothly when the sizes differ.
void Gpu::Present(int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

/// The renderer of the current context: made anew when the context changes, since the names of
/// the one before are gone with it.
Gpu& TheGpu() {
    static std::unique_ptr<Gpu> gpu;
    static int generation = -1;
    if (!gpu || generation != GlesContext::Generation()) {
        // The members start out empty, so Ready builds programs and buffers anew in the new
        // context.
        gpu = std::make_unique<Gpu>();
        generation = GlesContext::Generation();
    }
    return *gpu;
}

}  // namespace

namespace ScreenRenderer {

bool Draw() {
    Gpu& gpu = TheGpu();
    if (Error notReady = gpu.Ready()) {
        static bool told = false;
        if (!told)
            Debug::LogError("The screen can't be drawn: " + notReady.message);
        told = true;
        return false;
    }
    gpu.Frame(Screen::width(), Screen::height());
    return true;
}

void ReadPixels(std::vector<Color32>& pixels) {
    Gpu& gpu = TheGpu();
    if (gpu.Width() != Screen::width() || gpu.Height() != Screen::height()) {
        // Nothing of this size was drawn yet, so the grey of a frame without a camera is given:
        // 0.85 * 255 is about 217.
        pixels.assign(static_cast<std::size_t>(Screen::width()) * Screen::height(), Color32(217, 217, 217, 255));
        return;
    }
    gpu.ReadPixels(pixels);
}

// Draws a fresh frame and gives it as a texture; when drawing fails the picture is plain grey, so
// the result has the screen's size either way.
Texture2D Render() {
    std::vector<Color32> pixels;
    if (Draw())
        ReadPixels(pixels);
    else
        pixels.assign(static_cast<std::size_t>(Screen::width()) * Screen::height(), Color32(217, 217, 217, 255));
    Texture2D picture(Screen::width(), Screen::height());
    picture.SetPixels32(std::move(pixels));
    return picture;
}

void Present(int width, int height) { TheGpu().Present(width, height); }

void Finish() { glFinish(); }

void SetCornerText(std::string text) { TheGpu().SetCornerText(std::move(text)); }

long UiPaintCount() { return TheGpu().UiPaintCount(); }

}  // namespace ScreenRenderer
