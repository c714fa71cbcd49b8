// GLSL bodies of the interface pass (the version line is added at run time). One program draws
// everything: sprites, glyphs and render textures, chosen per vertex, so switching between an
// image and a text never breaks a batch. Colours are premultiplied throughout.
#pragma once

namespace engine::gl::shaders {

inline constexpr const char* kInterfaceVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform vec2 uPictureSize;
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    vKind = aKind;
    gl_Position = vec4(aPosition / uPictureSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Kind 0: the sprite atlas (premultiplied RGBA, mipmapped), 1: the glyph atlas (coverage in
// red), 2: a camera's picture (straight alpha).
inline constexpr const char* kInterfaceFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vKind;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    vec4 sprite = texture(uSprites, vUv);
    vec4 texel;
    if (vKind < 0.5) {
        texel = sprite;
    } else if (vKind < 1.5) {
        texel = vec4(textureLod(uGlyphs, vUv, 0.0).r);
    } else {
        vec4 picture = textureLod(uPicture, vUv, 0.0);
        texel = vec4(picture.rgb * picture.a, picture.a);
    }
    fragColor = texel * vColor;
}
)";

}  // namespace engine::gl::shaders
