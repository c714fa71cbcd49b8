// GLSL bodies of the 3D pass (the version line is added at run time). Lighting is per vertex:
// the towns are low-poly, and a software renderer pays for every fragment instruction.
#pragma once

namespace engine::gl::shaders {

// Meshes, one instance per MeshRenderer: per-vertex colour × tint, lit by the sun, a sky/ground
// ambient and a soft rim, fading into the horizon colour with distance.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uRim;
uniform vec3 uFog;
out vec4 vColor;
out float vFog;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(model) * aNormal);
    vec4 base = aColor * aTint;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 toEye = uCameraPosition - world.xyz;
    float eyeDistance = length(toEye);
    float facing = max(dot(n, toEye / max(eyeDistance, 0.0001)), 0.0);
    float rim = pow(1.0 - facing, 3.0) * uRim;
    vColor = vec4(base.rgb * (ambient + uLightColor * diffuse) + vec3(rim), base.a);
    vFog = clamp((eyeDistance - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vColor.rgb, uFogColor, vFog), 1.0);
}
)";

// The sky: one triangle over the whole view; the view direction is interpolated from the
// corners (it is linear across the screen) and only normalised per pixel.
inline constexpr const char* kSkyVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vDirection = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
    float up = normalize(vDirection).y;
    // Deeper both ways from a band of haze at the horizon; smoothstep starts flat, so the two
    // halves meet without a line.
    vec3 sky = up >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.55, up))
                         : mix(uHorizon, uBelow, smoothstep(0.0, 0.85, -up));
    // Interleaved gradient noise of a quarter step hides the bands a slow 8-bit gradient shows.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    fragColor = vec4(sky + (noise - 0.5) / 255.0, 1.0);
}
)";

// Ground shadows: a mesh lying on the ground whose vertex alpha says how dark it is there,
// fading with the fog like the ground it lies on.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uFog;
out float vOpacity;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    float fog = clamp((length(uCameraPosition - world.xyz) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vOpacity = aColor.a * aTint.a * (1.0 - fog);
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kShadowFragment = R"(
in float vOpacity;
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(uShadowColor, vOpacity);
}
)";

// Blob shadows: a flat quad on the ground per caster, darkest in the middle.
inline constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 aBlob;
layout(location = 4) in float aOpacity;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
void main() {
    vCorner = aCorner;
    vOpacity = aOpacity;
    vec3 p = aBlob.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aBlob.w;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

inline constexpr const char* kBlobFragment = R"(
in vec2 vCorner;
in float vOpacity;
uniform vec3 uShadowColor;
out vec4 fragColor;
void main() {
    float a = vOpacity * (1.0 - smoothstep(0.3, 1.0, length(vCorner)));
    fragColor = vec4(uShadowColor, a);
}
)";

// Particle dots: camera-facing quads with a soft round edge and a bright core.
inline constexpr const char* kDotVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 aCenterSize;
layout(location = 4) in vec4 aColor;
layout(location = 5) in float aRotation;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    float c = cos(aRotation);
    float s = sin(aRotation);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
    vec3 p = aCenterSize.xyz + (uCameraRight * r.x + uCameraUp * r.y) * (aCenterSize.w * 0.5);
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

inline constexpr const char* kDotFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.6, 1.0, d));
    if (a < 0.004) discard;
    fragColor = vec4(mix(vColor.rgb, vec3(1.0), (1.0 - d) * 0.3), a);
}
)";

// Particle bits: tiny lit gems tumbling about two axes.
inline constexpr const char* kBitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aCenterSize;
layout(location = 4) in vec4 aColor;
layout(location = 5) in float aRotation;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
out vec4 vColor;
void main() {
    float cy = cos(aRotation);
    float sy = sin(aRotation);
    float cx = cos(aRotation * 0.7);
    float sx = sin(aRotation * 0.7);
    mat3 turn = mat3(cy, 0.0, -sy, 0.0, 1.0, 0.0, sy, 0.0, cy) *
                mat3(1.0, 0.0, 0.0, 0.0, cx, sx, 0.0, -sx, cx);
    vec3 n = turn * aNormal;
    vec3 p = aCenterSize.xyz + turn * aPosition * (aCenterSize.w * 0.5);
    float light = 0.7 + 0.45 * max(dot(n, -uLightDirection), 0.0);
    vColor = vec4(aColor.rgb * light, aColor.a);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

inline constexpr const char* kBitFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace engine::gl::shaders
