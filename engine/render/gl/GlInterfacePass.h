// The interface drawn over the 3D picture with OpenGL: every enabled canvas of the scene in
// sorting order, each subtree parents first and siblings in order. Images are coloured rects or
// generated sprites (Image::sprite names one of engine/ui/Sprites.h; an empty name is a plain
// sharp rect, "rounded" the game's rounded rect). Sprites with a border ("rounded", "pill",
// "gauge"…) are always 9-sliced, whatever the image type, so corners never stretch; filled
// images cut them horizontally or vertically, or cut the whole sprite radially. RawImages show
// their render texture, texts go through the glyph atlas (Text::font "" or "regular", "bold").
// Glyphs are drawn at the canvas scale: an object's own scale (a press, a popup growing)
// stretches them instead of asking for new ones. Canvas groups fade whole subtrees, rect masks
// clip theirs (to the bounding box of a turned mask), inactive objects hide theirs.
// All quads of a frame go into one vertex buffer and are drawn in as few calls as the masks and
// render textures allow. A frame allocates nothing once every text has been seen.
// The GL context must be current for DrawOverlay and for the destructor.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlSpriteAtlas.h"
#include "engine/render/gl/GlTextAtlas.h"
#include "engine/render/text/TextLayout.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Canvas;
class Image;
class RawImage;
class RenderTexture;
struct Picture;
class Text;
class Transform;

class GlInterfacePass final : public IOverlayPass {
public:
    struct Settings {
        FontFiles fonts = GlTextAtlas::FindFonts();
        int glyphAtlasSize = 2048;
    };

    struct FrameStats {
        int canvases = 0;
        int images = 0;
        int rawImages = 0;
        int texts = 0;
        int glyphs = 0;
        int layouts = 0;  // texts laid out again this frame (new, changed or resized)
        int vertices = 0;
        int drawCalls = 0;
    };

    GlInterfacePass();
    explicit GlInterfacePass(Settings settings);
    GlInterfacePass(const GlInterfacePass&) = delete;
    GlInterfacePass& operator=(const GlInterfacePass&) = delete;
    ~GlInterfacePass() override;

    void DrawOverlay(Scene& scene, const OverlayTarget& target) override;

    // False when the shaders did not build (logged once); nothing is drawn then.
    bool IsReady() const { return _ready; }
    const FrameStats& LastFrameStats() const { return _stats; }
    const GlTextAtlas& TextAtlas() const { return _text; }
    // GL textures this pass has made over its life (the two atlases, once each).
    int TexturesCreated() const;

private:
    // A local rect point to picture pixels: origin + x · axisX + y · axisY.
    struct Affine {
        glm::vec2 origin{0.0f};
        glm::vec2 axisX{1.0f, 0.0f};
        glm::vec2 axisY{0.0f, 1.0f};
        glm::vec2 operator()(glm::vec2 p) const { return origin + p.x * axisX + p.y * axisY; }
    };
    struct Vertex {
        float x, y, u, v;
        std::uint8_t color[4];
        std::uint8_t kind, pad[3];
    };
    struct Clip {
        bool on = false;
        PixelRect rect;  // picture pixels
    };
    struct Batch {
        std::size_t first;
        std::size_t count;
        gl::GLuint picture;
        Clip clip;
    };
    struct TextCache {
        std::string text;
        glm::vec2 size{0.0f};
        float fontSize = 0.0f, pixelsPerUnit = 0.0f, lineSpacing = 0.0f;
        std::uint32_t generation = 0;
        std::uint64_t lastFrame = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool richText = false, bold = false, built = false;
        std::vector<text::PlacedGlyph> glyphs;
    };
    struct Corner {
        glm::vec2 position;
        glm::vec2 uv;
    };

    bool EnsureGl(bool openGlEs);
    void Visit(const Transform& transform, const glm::mat4& toCanvas, float alpha, Clip clip);
    void DrawImage(const Image& image, const Affine& toPixels, float alpha);
    void DrawRawImage(const RawImage& image, const Affine& toPixels, float alpha);
    // The GL texture of a render texture that shows a captured picture, uploaded on a change.
    gl::GLuint ShownPicture(const RenderTexture& texture);
    void DrawText(const Text& text, const Affine& toPixels, float alpha);
    const TextCache& LaidOut(const Text& text, glm::vec2 size, bool bold);
    bool IsBold(const Text& text);
    const AtlasSprite& SpriteFor(const Image& image);
    Clip MaskClip(const Transform& transform, const Affine& toPixels, const Clip& parent) const;

    void SlicedQuads(const Affine& toPixels, const AtlasSprite& sprite, glm::vec2 min,
                     glm::vec2 max, glm::vec2 clipMin, glm::vec2 clipMax, glm::vec4 color);
    void RadialFill(const Image& image, const Affine& toPixels, const AtlasSprite& sprite,
                    glm::vec2 min, glm::vec2 max, glm::vec4 color);
    // An axis-aligned local quad with its atlas rect (uvMin at the local top-left), cut to clip.
    void ClippedQuad(const Affine& toPixels, glm::vec2 min, glm::vec2 max, glm::vec2 uvTopLeft,
                     glm::vec2 uvBottomRight, glm::vec2 clipMin, glm::vec2 clipMax, glm::vec4 color,
                     std::uint8_t kind);
    void Quad(const Affine& toPixels, const Corner (&corners)[4], glm::vec4 color,
              std::uint8_t kind);
    void Triangle(const Affine& toPixels, const Corner& a, const Corner& b, const Corner& c,
                  glm::vec4 color, std::uint8_t kind);
    void Push(const Affine& toPixels, const Corner& corner, const std::uint8_t (&color)[4],
              std::uint8_t kind);
    void UsePicture(gl::GLuint texture);
    void Submit(const OverlayTarget& target);
    void PruneTextCache();

    GlTextAtlas _text;
    GlSpriteAtlas _sprites;
    text::TextLayouter _layouter;
    gl::Program _program;
    gl::GLint _pictureSizeUniform = -1;
    gl::GLuint _vao = 0, _vbo = 0;
    // One captured picture shown at a time (the screenshot): its texture, and what it holds.
    gl::GLuint _pictureTexture = 0;
    const Picture* _pictureShown = nullptr;
    std::uint32_t _pictureGeneration = 0;
    std::vector<std::uint8_t> _pictureRows;  // the picture bottom row first, for the upload
    std::size_t _vboCapacity = 0;
    bool _glTried = false, _ready = false;

    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    std::vector<const Canvas*> _canvases;
    std::vector<TextRun> _runs;
    std::unordered_map<const Text*, TextCache> _textCache;
    std::unordered_set<std::string> _reported;
    Clip _clip;
    glm::vec2 _pictureSize{0.0f};
    // The canvas being drawn: canvas units to picture pixels.
    glm::vec2 _canvasScale{1.0f};
    glm::vec2 _canvasOffset{0.0f};
    float _canvasPixels = 1.0f;
    std::uint64_t _frame = 0;
    FrameStats _stats;
};

}  // namespace engine
