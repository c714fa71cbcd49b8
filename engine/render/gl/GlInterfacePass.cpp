// Walking the canvases into one frame of quads, then drawing them batch by batch.
#include "engine/render/gl/GlInterfacePass.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlInterfaceShaders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>

namespace engine {
namespace {

// The kind travels with each vertex, so sprites, glyphs and pictures can share a draw call.
constexpr std::uint8_t kSpriteKind = 0;
constexpr std::uint8_t kGlyphKind = 1;
constexpr std::uint8_t kPictureKind = 2;
// Sideways shift per unit of height above the baseline: a glyph top 10 units up moves 2 units
// right, a lean of about 11 degrees.
constexpr float kItalicSlant = 0.2f;
constexpr std::uint64_t kPruneEvery = 240;  // frames between sweeps of texts no longer drawn

// Clamps before scaling, since a tint can push a channel past 1 and the cast would wrap: 1.2 gives
// 255, and 0.5 gives 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool SameClip(const PixelRect& a, bool aOn, const PixelRect& b, bool bOn) {
    // When neither clip is on their rects are ignored, so leftover values there cannot split a
    // batch.
    return aOn == bOn && (!aOn || a == b);
}

// Where a ray from the centre at the angle leaves the unit square.
glm::vec2 SquareExit(glm::vec2 centre, float degrees) {
    const float r = glm::radians(degrees);
    const glm::vec2 dir(std::cos(r), std::sin(r));
    // Any start longer than the square's diagonal (about 1.41) will do, because a unit direction
    // always has an axis that replaces it below.
    float t = 4.0f;
    // The nearest side the ray heads for wins. The small threshold ignores axes that are zero but
    // for rounding: at 180 degrees the sine is not exactly 0, and from a centre on the bottom edge
    // it could otherwise end the ray at once.
    if (dir.x > 1e-6f) t = std::min(t, (1.0f - centre.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -centre.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (1.0f - centre.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -centre.y / dir.y);
    return glm::clamp(centre + dir * t, 0.0f, 1.0f);
}

// The unit-square polygon swept from the start angle (degrees, counter-clockwise from +x) by
// sweep degrees about the centre: its boundary points in sweep order. Returns how many.
int RadialFan(glm::vec2 centre, float start, float sweep, glm::vec2 (&points)[6]) {
    // For example, centre (0.5, 0.5), start 90 and sweep -90 has only the corner (1, 1) inside, 45
    // degrees along, and gives (0.5, 1), (1, 1), (1, 0.5). Two exits and at most four corners fit
    // the six places.
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float along[4];
    glm::vec2 inside[4];
    int count = 0;
    const float span = std::abs(sweep);
    for (const glm::vec2& corner : corners) {
        const glm::vec2 d = corner - centre;
        // A corner that is the centre itself, as in a quarter fill, has no direction to measure.
        if (glm::dot(d, d) < 1e-10f) continue;
        const float angle = glm::degrees(std::atan2(d.y, d.x));
        // The distance from the start, measured in the direction of the sweep and brought into 0
        // to 360, so both turning directions share the same test and order.
        float rel = std::fmod(sweep < 0.0f ? start - angle : angle - start, 360.0f);
        if (rel < 0.0f) rel += 360.0f;
        // Corners on the first or last ray are dropped, because SquareExit already gives those
        // points and repeating them would add empty triangles.
        if (rel <= 1e-3f || rel >= span - 1e-3f) continue;
        int at = count++;
        // Insertion sort by distance along the sweep; the boundary must be in order or the fan's
        // triangles would overlap.
        for (; at > 0 && along[at - 1] > rel; --at) {
            along[at] = along[at - 1];
            inside[at] = inside[at - 1];
        }
        along[at] = rel;
        inside[at] = corner;
    }
    int n = 0;
    points[n++] = SquareExit(centre, start);
    for (int i = 0; i < count; ++i) points[n++] = inside[i];
    points[n++] = SquareExit(centre, start + sweep);
    return n;
}

}  // namespace

GlInterfacePass::GlInterfacePass() : GlInterfacePass(Settings{}) {}

GlInterfacePass::GlInterfacePass(Settings settings)
    : _text(settings.fonts, settings.glyphAtlasSize) {
    // Room for 4096 quads of six vertices. EnsureGl sizes the first vertex buffer from this
    // capacity, so changing it changes both.
    _vertices.reserve(6 * 4096);
    _batches.reserve(64);
    _canvases.reserve(8);
    _runs.reserve(16);
    _textCache.reserve(256);
}

GlInterfacePass::~GlInterfacePass() {
    // Without a loaded table the delete functions may be null. When it is loaded, the context that
    // owns these objects must still be current.
    if (!gl::IsLoaded()) return;
    if (_vbo) gl::DeleteBuffers(1, &_vbo);
    if (_vao) gl::DeleteVertexArrays(1, &_vao);
    if (_pictureTexture) gl::DeleteTextures(1, &_pictureTexture);
}

// Adds the sprite atlas, once it exists, to the text atlas's own count; the texture for captured
// pictures is not included.
int GlInterfacePass::TexturesCreated() const {
    return _text.TexturesCreated() + (_sprites.Texture() ? 1 : 0);
}

bool GlInterfacePass::EnsureGl(bool openGlEs) {
    using namespace gl;
    // Setup is tried once and its outcome kept, so a failure is logged a single time and later
    // frames return at once.
    if (_glTried) return _ready;
    _glTried = true;
    if (!IsLoaded()) {
        Log::Error("the interface is not drawn: OpenGL is not loaded");
        return false;
    }
    if (!_program.Build("interface", shaders::kInterfaceVertex, shaders::kInterfaceFragment,
                        openGlEs)) {
        Log::Error("the interface is not drawn: its shader did not build");
        return false;
    }
    _pictureSizeUniform = _program.Uniform("uPictureSize");
    UseProgram(_program.Id());
    // Sampler uniforms keep their value in the program, so the units are set just here. They must
    // match the units Submit binds: 0 sprites, 1 glyphs, 2 the picture.
    Uniform1i(_program.Uniform("uSprites"), 0);
    Uniform1i(_program.Uniform("uGlyphs"), 1);
    Uniform1i(_program.Uniform("uPicture"), 2);
    UseProgram(0);

    GenVertexArrays(1, &_vao);
    GenBuffers(1, &_vbo);
    // The vertex array records the layout below together with the buffer bound at each
    // VertexAttribPointer call, so Submit need only bind the array. The buffer has to be bound
    // before the pointers are set.
    BindVertexArray(_vao);
    BindBuffer(ARRAY_BUFFER, _vbo);
    _vboCapacity = _vertices.capacity() * sizeof(Vertex);
    BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 2, FLOAT, FALSE_, stride, at(offsetof(Vertex, x)));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 2, FLOAT, FALSE_, stride, at(offsetof(Vertex, u)));
    EnableVertexAttribArray(2);
    // Normalised, so the shader sees bytes 0 to 255 as 0 to 1.
    VertexAttribPointer(2, 4, UNSIGNED_BYTE, TRUE_, stride, at(offsetof(Vertex, color)));
    EnableVertexAttribArray(3);
    // Not normalised, so kinds 0, 1 and 2 arrive as those very numbers.
    VertexAttribPointer(3, 1, UNSIGNED_BYTE, FALSE_, stride, at(offsetof(Vertex, kind)));
    BindVertexArray(0);
    BindBuffer(ARRAY_BUFFER, 0);

    _sprites.Build();  // what does not fit is logged and drawn as plain rects
    _ready = CheckErrors("setting up the interface pass");
    return _ready;
}

// ---- the walk ----------------------------------------------------------------------------------

void GlInterfacePass::DrawOverlay(Scene& scene, const OverlayTarget& target) {
    // Reset before the early returns, so a frame that draws nothing reports zeros instead of the
    // previous frame's figures.
    _stats = FrameStats{};
    ++_frame;
    if (!EnsureGl(target.openGlEs)) return;
    if (target.picture.width <= 0 || target.picture.height <= 0) return;
    _vertices.clear();
    _batches.clear();
    _pictureSize = glm::vec2(target.picture.width, target.picture.height);
    // Has to come before the walk, which lays text out against this atlas.
    _text.BeginFrame();
    Canvas::RootCanvasesInDrawOrder(scene, _canvases);
    // Framebuffer pixels per screen pixel. With a 1280 by 720 screen shown in a 1920 by 1080
    // picture it is 1.5, and a canvas scale of 2 then gives 3 pixels per canvas unit.
    const glm::vec2 toPicture = _pictureSize / glm::vec2(static_cast<float>(Screen::Width()),
                                                         static_cast<float>(Screen::Height()));
    for (const Canvas* canvas : _canvases) {
        ++_stats.canvases;
        _canvasScale = canvas->ScaleFactor() * toPicture;
        // Canvas space has its origin in the middle, so canvas (0, 0) lands at (960, 540) of a
        // 1920 by 1080 picture.
        _canvasOffset = _pictureSize * 0.5f;
        // Text is laid out at one resolution, taken from the horizontal scale.
        _canvasPixels = _canvasScale.x;
        Visit(canvas->GetTransform(), glm::mat4(1.0f), 1.0f, Clip{});
    }
    // Drawing waits until all canvases are walked, so the frame needs a single vertex upload.
    Submit(target);
    // Swept after the walk, when texts drawn in this frame already carry its number.
    if (_frame % kPruneEvery == 0) PruneTextCache();
}

// Draws the object first and then its children in order, so later ones cover earlier ones; there
// is no depth test to sort them. Alpha and clip are passed by value, so changes made here reach
// the children but not the siblings.
void GlInterfacePass::Visit(const Transform& transform, const glm::mat4& toCanvas, float alpha,
                            Clip clip) {
    const GameObject& object = transform.GetGameObject();
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    bool masks = false;
    // Groups and masks are gathered in a pass of their own, so a group fades the object's graphics
    // wherever it stands among the components.
    for (const auto& owned : object.Components()) {
        const Component& component = *owned;
        if (!component.Enabled()) continue;
        // Compares exact types, so a class derived from one of these is not recognised here or in
        // the drawing loop below.
        const std::type_info& type = typeid(component);
        if (type == typeid(CanvasGroup)) {
            const auto& group = static_cast<const CanvasGroup&>(component);
            const float own = std::clamp(group.alpha, 0.0f, 1.0f);
            // A parent at 0.5 and a group at 0.5 give 0.25; a group that ignores its parents gives
            // 0.5.
            alpha = group.ignoreParentGroups ? own : alpha * own;
        } else if (type == typeid(RectMask)) {
            masks = true;
        }
    }
    const RectTransform* rect = transform.Rect();
    // Keeps just the flat part of the matrix: its translation and its x and y axes, scaled to
    // pixels. Depth is dropped.
    const Affine toPixels{glm::vec2(toCanvas[3]) * _canvasScale + _canvasOffset,
                          glm::vec2(toCanvas[0]) * _canvasScale,
                          glm::vec2(toCanvas[1]) * _canvasScale};
    // Zero alpha skips the object's own graphics but not its children, since a group below may
    // ignore its parents and be visible again.
    if (rect && alpha > 0.0f) {
        // UsePicture reads this member when it opens or matches a batch, so it must be set before
        // anything is drawn.
        _clip = clip;
        for (const auto& owned : object.Components()) {
            const Component& component = *owned;
            if (!component.Enabled()) continue;
            const std::type_info& type = typeid(component);
            if (type == typeid(Image))
                DrawImage(static_cast<const Image&>(component), toPixels, alpha);
            else if (type == typeid(Text))
                DrawText(static_cast<const Text&>(component), toPixels, alpha);
            else if (type == typeid(RawImage))
                DrawRawImage(static_cast<const RawImage&>(component), toPixels, alpha);
        }
    }
    if (masks && rect) {
        // The mask is applied after the object's own graphics, so it cuts the children and not the
        // object that carries it.
        clip = MaskClip(transform, toPixels, clip);
        // Nothing can show through an empty clip, so the whole branch is left out.
        if (clip.rect.width <= 0 || clip.rect.height <= 0) return;
    }
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        const Transform& child = transform.GetChild(i);
        Visit(child, toCanvas * RectTransform::LocalMatrix(child), alpha, clip);
    }
}

GlInterfacePass::Clip GlInterfacePass::MaskClip(const Transform& transform, const Affine& toPixels,
                                                const Clip& parent) const {
    const UiRect local = transform.Rect()->LocalRect();
    // All four corners are turned into pixels and boxed, because a scissor rect cannot be rotated:
    // a turned mask clips to its upright bounding box.
    const glm::vec2 corners[4] = {toPixels(local.min), toPixels({local.min.x, local.max.y}),
                                  toPixels(local.max), toPixels({local.max.x, local.min.y})};
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // Pixels whose centres lie inside.
    int x0 = static_cast<int>(std::lround(lo.x)), y0 = static_cast<int>(std::lround(lo.y));
    int x1 = static_cast<int>(std::lround(hi.x)), y1 = static_cast<int>(std::lround(hi.y));
    // A nested mask can shrink the clip but never widen it.
    if (parent.on) {
        x0 = std::max(x0, parent.rect.x);
        y0 = std::max(y0, parent.rect.y);
        x1 = std::min(x1, parent.rect.x + parent.rect.width);
        y1 = std::min(y1, parent.rect.y + parent.rect.height);
    }
    // Masks that do not overlap would give negative sizes, which Scissor rejects: 120 to 100
    // becomes width 0. The rect is relative to the picture; Submit adds the picture's place in the
    // framebuffer.
    return {true, {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)}};
}

// ---- graphics ----------------------------------------------------------------------------------

const AtlasSprite& GlInterfacePass::SpriteFor(const Image& image) {
    if (image.sprite.empty()) return _sprites.White();
    if (const AtlasSprite* sprite = _sprites.Find(image.sprite)) return *sprite;
    // Remembered by name, so an image drawn every frame does not repeat its warning.
    if (_reported.find(image.sprite) == _reported.end()) {
        _reported.insert(image.sprite);
        Log::Warning(
            "image '{}' names sprite '{}', which the game does not have; drawn as a "
            "plain rect",
            image.GetGameObject().Name(), image.sprite);
    }
    return _sprites.White();
}

void GlInterfacePass::DrawImage(const Image& image, const Affine& toPixels, float alpha) {
    glm::vec4 color = image.color * image.tint;
    color.a *= alpha;
    // Written as a negated comparison so that a NaN alpha is rejected too; the size test below
    // works the same way.
    if (!(color.a > 0.0f)) return;
    const UiRect rect = image.GetTransform().Rect()->LocalRect();
    glm::vec2 min = rect.min, max = rect.max;
    if (!(max.x > min.x && max.y > min.y)) return;
    ++_stats.images;
    const AtlasSprite& sprite = SpriteFor(image);
    // Must come before any vertex is added, because a batch begins at the current vertex count.
    // Zero means the graphic needs no picture texture.
    UsePicture(0);
    if (image.type == ImageType::Filled) {
        const float amount = image.FillAmount();
        if (amount <= 0.0f) return;
        if (image.fillMethod != FillMethod::Horizontal &&
            image.fillMethod != FillMethod::Vertical) {
            // Radial fills stretch the whole sprite over the rect, even one marked as sliced.
            RadialFill(image, toPixels, sprite, min, max, color);
            return;
        }
        glm::vec2 clipMin = min, clipMax = max;
        const int axis = image.fillMethod == FillMethod::Horizontal ? 0 : 1;
        // The quad keeps its full size and is only clipped, so the fill uncovers the sprite
        // instead of squeezing it. At width 200 and amount 0.25, 50 units show, on the right or
        // top for origin 1 and otherwise on the left or bottom.
        const float length = (max[axis] - min[axis]) * amount;
        if (image.fillOrigin == 1)
            clipMin[axis] = max[axis] - length;
        else
            clipMax[axis] = min[axis] + length;
        if (sprite.sliced)
            SlicedQuads(toPixels, sprite, min, max, clipMin, clipMax, color);
        else
            ClippedQuad(toPixels, min, max, sprite.uvMin, sprite.uvMax, clipMin, clipMax, color,
                        kSpriteKind);
        return;
    }
    if (sprite.sliced) {
        SlicedQuads(toPixels, sprite, min, max, min, max, color);
        return;
    }
    if (image.preserveAspect && sprite.pixelSize.x > 0.0f && sprite.pixelSize.y > 0.0f) {
        // The largest rect of the sprite's shape that fits, centred.
        const glm::vec2 size = max - min;
        const float aspect = sprite.pixelSize.x / sprite.pixelSize.y;
        // A square sprite in a 200 by 100 rect: 2 is greater than 1, so height limits it to 100 by
        // 100, and min moves 50 to the right.
        const glm::vec2 fitted = size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y)
                                                          : glm::vec2(size.x, size.x / aspect);
        min += (size - fitted) * 0.5f;
        max = min + fitted;
    }
    ClippedQuad(toPixels, min, max, sprite.uvMin, sprite.uvMax, min, max, color, kSpriteKind);
}

void GlInterfacePass::RadialFill(const Image& image, const Affine& toPixels,
                                 const AtlasSprite& sprite, glm::vec2 min, glm::vec2 max,
                                 glm::vec4 color) {
    // Keeps any stored origin within the four-entry tables.
    const int origin = image.fillOrigin & 3;
    const float turn = image.fillClockwise ? -1.0f : 1.0f;
    const float amount = image.FillAmount();
    glm::vec2 centre(0.5f);
    float start = 0.0f;
    float sweep = 0.0f;
    switch (image.fillMethod) {
        case FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right; the fan opens inwards.
            const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float inward[4] = {45.0f, -45.0f, -135.0f, 135.0f};
            centre = corners[origin];
            // Starts on the edge of the quarter that the turn leaves from. Clockwise from
            // bottom-left, start is 45 + 45 = 90 degrees and half an amount sweeps -45, so the
            // fill opens from the left edge.
            start = inward[origin] - turn * 45.0f;
            sweep = turn * 90.0f * amount;
            break;
        }
        case FillMethod::Radial180: {
            // Origins: bottom, left, top, right edge middles.
            const glm::vec2 middles[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float inward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            centre = middles[origin];
            // The same scheme with a half turn: clockwise from the bottom middle begins at 180
            // degrees, pointing left, and ends pointing right.
            start = inward[origin] - turn * 90.0f;
            sweep = turn * 180.0f * amount;
            break;
        }
        default: {
            const float towards[4] = {-90.0f, 180.0f, 90.0f, 0.0f};  // bottom, left, top, right
            // A full turn keeps the centre in the middle and begins on the ray towards the chosen
            // side.
            start = towards[origin];
            sweep = turn * 360.0f * amount;
            break;
        }
    }
    glm::vec2 points[6];
    const int n = RadialFan(centre, start, sweep, points);
    // Maps the unit square to the rect and the sprite. Unit y grows upwards while the atlas's v
    // grows downwards, so y = 0 takes uvMax.y.
    auto corner = [&](glm::vec2 unit) {
        return Corner{min + unit * (max - min),
                      {glm::mix(sprite.uvMin.x, sprite.uvMax.x, unit.x),
                       glm::mix(sprite.uvMax.y, sprite.uvMin.y, unit.y)}};
    };
    const Corner middle = corner(centre);
    // n boundary points give n - 1 triangles round the centre. A full circle has six points, the
    // first and last the same, and so five triangles.
    for (int i = 0; i + 1 < n; ++i)
        Triangle(toPixels, middle, corner(points[i]), corner(points[i + 1]), color, kSpriteKind);
}

gl::GLuint GlInterfacePass::ShownPicture(const RenderTexture& texture) {
    using namespace gl;
    const Picture& picture = *texture.picture;
    if (!picture.IsValid() || picture.Empty()) return 0;
    // The same picture at the same generation is already in the texture. The address alone would
    // not do, since new pixels may be written into the same object.
    if (_pictureTexture && _pictureShown == &picture &&
        _pictureGeneration == texture.pictureGeneration)
        return _pictureTexture;
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    _pictureRows.resize(picture.rgb.size());
    // Copies the rows in reverse, so the upload begins with the bottom row, like a texture a
    // camera drew, and DrawRawImage can treat both alike.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.rgb.data() + row * static_cast<std::size_t>(picture.height - 1 - y),
                    row, _pictureRows.data() + row * static_cast<std::size_t>(y));
    if (!_pictureTexture) GenTextures(1, &_pictureTexture);
    BindTexture(TEXTURE_2D, _pictureTexture);
    // Rows are packed at three bytes a pixel: a width of 5 gives 15 bytes, which the default
    // alignment would read as 16, shearing the picture. The default is put back for other uploads.
    PixelStorei(UNPACK_ALIGNMENT, 1);
    TexImage2D(TEXTURE_2D, 0, static_cast<GLint>(RGB8), picture.width, picture.height, 0, RGB,
               UNSIGNED_BYTE, _pictureRows.data());
    PixelStorei(UNPACK_ALIGNMENT, 4);
    // The texture has a single level, so the default filter, which wants mipmaps, would leave it
    // incomplete.
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, static_cast<GLint>(CLAMP_TO_EDGE));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, static_cast<GLint>(CLAMP_TO_EDGE));
    _pictureShown = &picture;
    _pictureGeneration = texture.pictureGeneration;
    return _pictureTexture;
}

void GlInterfacePass::DrawRawImage(const RawImage& image, const Affine& toPixels, float alpha) {
    if (!image.texture) return;
    const gl::GLuint handle =
        image.texture->picture ? ShownPicture(*image.texture) : image.texture->rendererHandle;
    // Zero means there is nothing to show yet: an unusable picture, or a render texture no camera
    // has been drawn into.
    if (handle == 0) return;
    glm::vec4 color = image.color * image.tint;
    color.a *= alpha;
    if (!(color.a > 0.0f)) return;
    const UiRect rect = image.GetTransform().Rect()->LocalRect();
    if (!(rect.max.x > rect.min.x && rect.max.y > rect.min.y)) return;
    ++_stats.rawImages;
    const UiRect& uv = image.UvRect();
    UsePicture(handle);
    // Render textures start at their bottom row (a captured picture is uploaded so too).
    ClippedQuad(toPixels, rect.min, rect.max, {uv.min.x, uv.max.y}, {uv.max.x, uv.min.y}, rect.min,
                rect.max, color, kPictureKind);
}

bool GlInterfacePass::IsBold(const Text& text) {
    // An empty name counts as regular and is not reported.
    if (text.font.empty() || text.font == "regular") return false;
    if (text.font == "bold") return true;
    if (_reported.find(text.font) == _reported.end()) {
        _reported.insert(text.font);
        Log::Warning(
            "text '{}' asks for font '{}'; the game has 'regular' and 'bold', so the "
            "regular one is used",
            text.GetGameObject().Name(), text.font);
    }
    return false;
}

const GlInterfacePass::TextCache& GlInterfacePass::LaidOut(const Text& text, glm::vec2 size,
                                                           bool bold) {
    // Keyed by address, which is compared but not followed. If a new text takes the address of a
    // destroyed one, the comparison below notices any difference and lays it out again.
    TextCache& cache = _textCache.try_emplace(&text).first->second;
    cache.lastFrame = _frame;
    // Covers what the layout depends on, including the atlas generation, since cached glyphs hold
    // atlas coordinates. Colour, tint and alpha are left out because DrawText applies them, so
    // fading a text costs no new layout. The string comparison comes last, as the dearest.
    const bool same = cache.built && cache.generation == _text.Generation() && cache.size == size &&
                      cache.fontSize == text.fontSize && cache.pixelsPerUnit == _canvasPixels &&
                      cache.lineSpacing == text.lineSpacing && cache.alignment == text.alignment &&
                      cache.richText == text.richText && cache.bold == bold &&
                      cache.text == text.GetText();
    if (same) return cache;
    ++_stats.layouts;
    cache.text.assign(text.GetText());
    cache.size = size;
    cache.fontSize = text.fontSize;
    cache.pixelsPerUnit = _canvasPixels;
    cache.lineSpacing = text.lineSpacing;
    cache.alignment = text.alignment;
    cache.richText = text.richText;
    cache.bold = bold;
    text.BuildRuns(_runs);
    text::LayoutSettings settings;
    settings.fontSize = text.fontSize;
    settings.pixelsPerUnit = _canvasPixels;
    settings.size = size;
    settings.alignment = text.alignment;
    settings.lineSpacing = text.lineSpacing;
    settings.bold = bold;
    settings.maxPixelSize = GlTextAtlas::MaxPixelSize;
    _layouter.Layout(_runs, settings, _text, cache.glyphs);
    // Read after the layout, which works with the atlas; a different value at a later call forces
    // a new layout.
    cache.generation = _text.Generation();
    cache.built = true;
    return cache;
}

void GlInterfacePass::DrawText(const Text& text, const Affine& toPixels, float alpha) {
    const float visible = text.color.a * text.tint.a * alpha;
    // Tested before LaidOut, so invisible or empty texts cost no layout and no cache entry.
    if (!(visible > 0.0f) || !_text.HasFont() || text.GetText().empty()) return;
    const UiRect rect = text.GetTransform().Rect()->LocalRect();
    const TextCache& cache = LaidOut(text, rect.Size(), IsBold(text));
    ++_stats.texts;
    if (cache.glyphs.empty()) return;
    UsePicture(0);
    // Glyph positions count down from the top of the rect, while the rect's own y grows upwards;
    // hence the subtractions below.
    const glm::vec2 topLeft(rect.min.x, rect.max.y);
    Affine snapped = toPixels;
    // Unturned, unscaled text lands on whole pixels, as its glyphs were drawn.
    const bool upright = std::abs(toPixels.axisX.y) < 1e-4f && std::abs(toPixels.axisY.x) < 1e-4f &&
                         std::abs(toPixels.axisX.x - _canvasPixels) < 1e-4f &&
                         std::abs(toPixels.axisY.y - _canvasScale.y) < 1e-4f;
    if (upright) {
        const glm::vec2 at = toPixels(topLeft);
        // Moves the whole text by less than a pixel: a corner at (100.3, 50.6) shifts by (-0.3,
        // 0.4) to (100, 51). Turned or scaled text is left alone, since snapping would make it
        // jitter as it moves.
        snapped.origin += glm::round(at) - at;
    }
    const glm::vec4 own = text.color * text.tint;
    for (const text::PlacedGlyph& g : cache.glyphs) {
        glm::vec4 color =
            g.colored ? glm::vec4(glm::vec3(g.color), g.color.a * text.color.a) * text.tint : own;
        color.a *= alpha;
        const float top = topLeft.y - g.min.y;
        const float bottom = topLeft.y - g.max.y;
        // The slant is measured from the baseline, so parts above it lean right and parts below it
        // lean left. A bottom 3 units under the baseline moves 0.6 to the left.
        const float slantTop = g.italic ? (g.baseline - g.min.y) * kItalicSlant : 0.0f;
        const float slantBottom = g.italic ? (g.baseline - g.max.y) * kItalicSlant : 0.0f;
        const float left = topLeft.x + g.min.x;
        const float right = topLeft.x + g.max.x;
        const Corner corners[4] = {
            {{left + slantBottom, bottom}, {g.uvMin.x, g.uvMax.y}},
            {{left + slantTop, top}, g.uvMin},
            {{right + slantTop, top}, {g.uvMax.x, g.uvMin.y}},
            {{right + slantBottom, bottom}, g.uvMax},
        };
        Quad(snapped, corners, color, kGlyphKind);
        ++_stats.glyphs;
    }
}

void GlInterfacePass::PruneTextCache() {
    std::erase_if(_textCache,
                  [this](const auto& entry) { return entry.second.lastFrame + 1 < _frame; });
}

// ---- geometry ----------------------------------------------------------------------------------

void GlInterfacePass::SlicedQuads(const Affine& toPixels, const AtlasSprite& sprite, glm::vec2 min,
                                  glm::vec2 max, glm::vec2 clipMin, glm::vec2 clipMax,
                                  glm::vec4 color) {
    const glm::vec2 size = max - min;
    const float border = sprite.borderUnits;
    // Shrinks the border when the rect cannot hold two of them. A border of 16 in a 20 by 100 rect
    // gives 20 / 32 = 0.625, so the corners become 10 wide and the middle column vanishes.
    const float fit = std::min({1.0f, size.x / (2.0f * border), size.y / (2.0f * border)});
    const float c = border * fit;
    const float xs[4] = {min.x, min.x + c, max.x - c, max.x};
    const float ys[4] = {min.y, min.y + c, max.y - c, max.y};  // bottom to top
    // The texture borders do not shrink with the corners, so a small rect shows the complete
    // corner art at a smaller size.
    const float us[4] = {sprite.uvMin.x, sprite.uvMin.x + sprite.uvBorder.x,
                         sprite.uvMax.x - sprite.uvBorder.x, sprite.uvMax.x};
    const float vs[4] = {sprite.uvMax.y, sprite.uvMax.y - sprite.uvBorder.y,
                         sprite.uvMin.y + sprite.uvBorder.y, sprite.uvMin.y};  // bottom to top
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips columns and rows squeezed to nothing, which also keeps the texture
            // interpolation from dividing by zero.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            ClippedQuad(toPixels, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]},
                        {us[i + 1], vs[j]}, clipMin, clipMax, color, kSpriteKind);
        }
}

void GlInterfacePass::ClippedQuad(const Affine& toPixels, glm::vec2 min, glm::vec2 max,
                                  glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, glm::vec2 clipMin,
                                  glm::vec2 clipMax, glm::vec4 color, std::uint8_t kind) {
    const glm::vec2 lo = glm::max(min, clipMin);
    const glm::vec2 hi = glm::min(max, clipMax);
    // Past this test max is greater than min on both axes, so the division by span below is sound.
    if (!(hi.x > lo.x && hi.y > lo.y)) return;
    const glm::vec2 span = max - min;
    auto uvAt = [&](glm::vec2 p) {
        // Texture coordinates follow the cut: a quad from 0 to 100 clipped at 25 ends a quarter of
        // the way across its texture.
        const glm::vec2 t = (p - min) / span;
        return glm::vec2(glm::mix(uvTopLeft.x, uvBottomRight.x, t.x),
                         glm::mix(uvBottomRight.y, uvTopLeft.y, t.y));
    };
    const glm::vec2 topLeft(lo.x, hi.y), bottomRight(hi.x, lo.y);
    const Corner corners[4] = {
        {lo, uvAt(lo)}, {topLeft, uvAt(topLeft)}, {hi, uvAt(hi)}, {bottomRight, uvAt(bottomRight)}};
    Quad(toPixels, corners, color, kind);
}

void GlInterfacePass::Quad(const Affine& toPixels, const Corner (&corners)[4], glm::vec4 color,
                           std::uint8_t kind) {
    const std::uint8_t bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b),
                                   ToByte(color.a)};
    // The corners run round the quad, so 0-1-2 and 0-2-3 share the diagonal and cover it without
    // overlap. Corners given in another order would fold it.
    Push(toPixels, corners[0], bytes, kind);
    Push(toPixels, corners[1], bytes, kind);
    Push(toPixels, corners[2], bytes, kind);
    Push(toPixels, corners[0], bytes, kind);
    Push(toPixels, corners[2], bytes, kind);
    Push(toPixels, corners[3], bytes, kind);
}

void GlInterfacePass::Triangle(const Affine& toPixels, const Corner& a, const Corner& b,
                               const Corner& c, glm::vec4 color, std::uint8_t kind) {
    const std::uint8_t bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b),
                                   ToByte(color.a)};
    Push(toPixels, a, bytes, kind);
    Push(toPixels, b, bytes, kind);
    Push(toPixels, c, bytes, kind);
}

void GlInterfacePass::Push(const Affine& toPixels, const Corner& corner,
                           const std::uint8_t (&color)[4], std::uint8_t kind) {
    const glm::vec2 p = toPixels(corner.position);
    // Positions are stored in picture pixels, so differently placed and turned objects can share a
    // batch. The three zeros pad the kind byte to four bytes.
    _vertices.push_back({p.x,
                         p.y,
                         corner.uv.x,
                         corner.uv.y,
                         {color[0], color[1], color[2], color[3]},
                         kind,
                         {0, 0, 0}});
}

// ---- batches and drawing -----------------------------------------------------------------------

void GlInterfacePass::UsePicture(gl::GLuint texture) {
    // Tries to extend the last batch. Sprites and glyphs have units of their own, so just a
    // different clip or a second picture forces a new one.
    if (!_batches.empty()) {
        Batch& last = _batches.back();
        const bool empty = last.first == _vertices.size();
        const bool sameClip = SameClip(last.clip.rect, last.clip.on, _clip.rect, _clip.on);
        const bool pictureFits = texture == 0 || last.picture == 0 || last.picture == texture;
        if (sameClip && pictureFits) {
            // A batch without a picture can take one on later, because its earlier quads do not
            // sample that unit. After sprites, picture 7 joins the batch, but picture 9 then
            // starts another.
            if (texture) last.picture = texture;
            return;
        }
        // A graphic may have opened this batch and added nothing; it is reused instead of leaving
        // an empty one behind.
        if (empty) {
            last.clip = _clip;
            last.picture = texture;
            return;
        }
    }
    // The count stays 0 until Submit, when the start of the next batch is known.
    _batches.push_back({_vertices.size(), 0, texture, _clip});
}

void GlInterfacePass::Submit(const OverlayTarget& target) {
    using namespace gl;
    _stats.vertices = static_cast<int>(_vertices.size());
    if (_vertices.empty()) return;
    for (std::size_t i = 0; i < _batches.size(); ++i)
        _batches[i].count = (i + 1 < _batches.size() ? _batches[i + 1].first : _vertices.size()) -
                            _batches[i].first;

    UseProgram(_program.Id());
    Uniform2f(_pictureSizeUniform, _pictureSize.x, _pictureSize.y);
    BindVertexArray(_vao);
    BindBuffer(ARRAY_BUFFER, _vbo);
    const std::size_t bytes = _vertices.size() * sizeof(Vertex);
    // The store is made again only when the frame outgrows it; last frame's draws are long
    // done when the next frame's interface is written (the picture was shown in between).
    if (bytes > _vboCapacity) {
        // At least doubles, so an interface that grows slowly does not get a new store every
        // frame.
        _vboCapacity = std::max(bytes, _vboCapacity * 2);
        BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, STREAM_DRAW);
    }
    BufferSubData(ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _vertices.data());

    Enable(BLEND);
    // The source is added as it is, so the fragment colours must already be multiplied by their
    // alpha.
    BlendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    ActiveTexture(TEXTURE0);
    BindTexture(TEXTURE_2D, _sprites.Texture());
    ActiveTexture(TEXTURE0 + 1);
    BindTexture(TEXTURE_2D, _text.Texture());
    ActiveTexture(TEXTURE0 + 2);
    GLuint boundPicture = 0;
    BindTexture(TEXTURE_2D, 0);
    bool scissor = false;
    for (const Batch& batch : _batches) {
        // Left by graphics that asked for a batch but added no vertices.
        if (batch.count == 0) continue;
        // A batch without a picture leaves the last one bound, as none of its quads reads that
        // unit.
        if (batch.picture && batch.picture != boundPicture) {
            BindTexture(TEXTURE_2D, batch.picture);
            boundPicture = batch.picture;
        }
        if (batch.clip.on) {
            if (!scissor) Enable(SCISSOR_TEST);
            scissor = true;
            // Scissor counts in framebuffer pixels, so the picture's offset is added to the clip;
            // without it, masks would be misplaced whenever the picture does not start at the
            // corner.
            Scissor(target.picture.x + batch.clip.rect.x, target.picture.y + batch.clip.rect.y,
                    batch.clip.rect.width, batch.clip.rect.height);
        } else if (scissor) {
            Disable(SCISSOR_TEST);
            scissor = false;
        }
        DrawArrays(TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
        ++_stats.drawCalls;
    }

    // Returns to the state the overlay began with. Blend and scissor would otherwise affect
    // whatever is drawn next.
    Disable(SCISSOR_TEST);
    Disable(BLEND);
    // Unit 2 is still active here, so units 2, 1 and 0 are emptied in turn, ending with unit 0
    // active. A camera's texture left bound could be sampled while it is being drawn into.
    BindTexture(TEXTURE_2D, 0);
    ActiveTexture(TEXTURE0 + 1);
    BindTexture(TEXTURE_2D, 0);
    ActiveTexture(TEXTURE0);
    BindTexture(TEXTURE_2D, 0);
    BindVertexArray(0);
    BindBuffer(ARRAY_BUFFER, 0);
    UseProgram(0);
}

}  // namespace engine
