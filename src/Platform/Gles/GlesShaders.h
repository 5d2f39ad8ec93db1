#pragma once

#include "Platform/Core/Error.h"

#include <GLES3/gl3.h>

#include <string>

/// The shader programs of the screen renderer, compiled once per context.
namespace GlesShaders {

/// A program built from the two sources; the error says which step failed when they don't
/// compile or link.
Result<GLuint> Build(const char* vertex, const char* fragment);

/// Lit meshes, unlit surfaces and shadow catchers: vertex attributes 0 position, 1 normal,
/// 2 texture coordinates, 3 colour.
extern const char* const kMeshVertex;
/// With `cutOut`, pixels of no alpha or below "_Cutoff" are left out; with `textured`, the colour
/// is multiplied by the texture where "uTextured" is set (without, no texture is sampled); with
/// `pointLights`, the point lights light it (without, none is looked at).
std::string MeshFragment(bool cutOut, bool textured, bool pointLights);
/// Depth only, seen from the light.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// A picture over the whole target (attribute 0: the corner in -1..1); `uFlip` reads it top row
/// first, `uSwizzle` takes Cairo's premultiplied BGRA words.
extern const char* const kPictureVertex;
extern const char* const kPictureFragment;
/// Lines in one colour each (attribute 0 position, 3 colour).
extern const char* const kLineVertex;
extern const char* const kLineFragment;

}  // namespace GlesShaders
