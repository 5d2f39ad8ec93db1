/*
 * Turns GLSL sources into linked programs and holds the sources themselves for lit meshes, the
 * shadow depth pass, whole-target pictures and lines. Compile makes one stage and Build joins two,
 * handing back either a program the caller owns or an error with nothing left to delete. The mesh
 * fragment source is completed by MeshFragment, which puts the version line and the switches for
 * cut-out, texture and point lights before it, giving eight possible variants. The vertex
 * attribute places and uniform names written here have to agree with those the drawing code sets.
 */
#include "Platform/Gles/GlesShaders.h"

#include <vector>

namespace {

Result<GLuint> Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so log.data() is a valid empty string when the driver has no log.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    return Error{ErrorCode::Unsupported, std::string("a shader doesn't compile: ") + log.data(), {}};
}

}  // namespace

namespace GlesShaders {

Result<GLuint> Build(const char* vertex, const char* fragment) {
    Result<GLuint> compiled = Compile(GL_VERTEX_SHADER, vertex);
    if (!compiled)
        return compiled.error();
    const GLuint v = *compiled;
    compiled = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!compiled) {
        glDeleteShader(v);
        return compiled.error();
    }
    const GLuint f = *compiled;
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion and goes with the program, so
    // this can be done before the link result is known, and deleting the program is enough on
    // failure.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return Error{ErrorCode::Unsupported, "a shader program doesn't link", {}};
    }
    return program;
}

// uNormalMatrix is apart from uModel because normals need the inverse transpose under uneven
// scale; their length isn't kept, so the fragment stage normalises them.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

namespace {

const char* const kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform float uCutoff;
uniform int uMode;            // 0 lit, 1 unlit, 2 shadow catcher
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform int uPointCount;
uniform vec4 uPointPlaces[4]; // position, range
uniform vec3 uPointColors[4];
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
out vec4 fragColor;

float Lit() {
    if (!uShadows)
        return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    // Four taps, each filtered over 2 × 2 texels by the sampler: a soft edge.
    vec2 texel = 0.75 / vec2(textureSize(uShadowMap, 0));
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-texel.x, -texel.y), p.z - 0.0015));
    sum += texture(uShadowMap, vec3(p.xy + vec2(texel.x, -texel.y), p.z - 0.0015));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-texel.x, texel.y), p.z - 0.0015));
    sum += texture(uShadowMap, vec3(p.xy + vec2(texel.x, texel.y), p.z - 0.0015));
    return sum * 0.25;
}

void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    if (uTextured)
        base *= texture(uTexture, vUv);
#endif
#ifdef CUT_OUT
    if (base.a <= 0.0 || base.a < uCutoff)
        discard;
#endif
    if (uMode == 1) {
        fragColor = base;
        return;
    }
    float lit = Lit();
    if (uMode == 2) {
        fragColor = vec4(0.0, 0.0, 0.0, (1.0 - lit) * 0.55 * uColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0)
        n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0) * lit;
#ifdef POINT_LIGHTS
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount)
            break;
        vec3 toLight = uPointPlaces[i].xyz - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / max(uPointPlaces[i].w, 0.001), 0.0, 1.0);
        light += uPointColors[i] * max(dot(n, toLight / max(distance, 0.0001)), 0.0) * fade * fade;
    }
#endif
    fragColor = vec4(base.rgb * light, base.a);
}
)";

}  // namespace

std::string MeshFragment(bool cutOut, bool textured, bool pointLights) {
    return std::string("#version 300 es\n") + (cutOut ? "#define CUT_OUT 1\n" : "") + (textured ? "#define TEXTURED 1\n" : "") +
           (pointLights ? "#define POINT_LIGHTS 1\n" : "") + kMeshFragment;
}

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0)); }
)";

// Empty, as the depth is written without any fragment output.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// A corner of -1..1 becomes a coordinate of 0..1: (-1, 1) gives (0, 1), or (0, 0) when flipped,
// which puts the first stored row at the top.
const char* const kPictureVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform bool uFlip;
out vec2 vUv;
void main() {
    vUv = aCorner * 0.5 + 0.5;
    if (uFlip)
        vUv.y = 1.0 - vUv.y;
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

// Without the swizzle alpha is forced to 1, so the alpha stored in the picture has no effect.
const char* const kPictureFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
uniform bool uSwizzle;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 c = texture(uPicture, vUv);
    fragColor = uSwizzle ? c.bgra : vec4(c.rgb, 1.0);
}
)";

const char* const kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace GlesShaders
