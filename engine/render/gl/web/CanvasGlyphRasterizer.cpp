// The browser's glyphs: drawn by the browser on an offscreen 2D canvas in the phone's own
// sans-serif face (which covers Hangul, kana and Han on any phone), for the same atlas the
// desktop fills from SDL_ttf.
#include "engine/core/Log.h"
#include "engine/render/gl/GlyphRasterizer.h"

#include <emscripten.h>

#include <vector>

// clang-format off
EM_JS(void, lookabout_font_metrics, (int pixelSize, int bold, float* out), {
    const ctx = Module.lookaboutGlyphContext || (Module.lookaboutGlyphContext =
        new OffscreenCanvas(256, 256).getContext("2d", {willReadFrequently: true}));
    ctx.font = (bold ? "bold " : "") + pixelSize + "px sans-serif";
    const m = ctx.measureText("Hg\uD55C");
    const ascent = m.fontBoundingBoxAscent || pixelSize * 0.88;
    const descent = m.fontBoundingBoxDescent || pixelSize * 0.12;
    HEAPF32[(out >> 2)] = ascent;
    HEAPF32[(out >> 2) + 1] = descent;
    HEAPF32[(out >> 2) + 2] = ascent + descent;
});

// Draws one glyph; out gets [advance, left, top, width, height] (pixels, top from the baseline,
// y down) and its coverage goes to pixels, width * height bytes, at most capacity.
EM_JS(int, lookabout_draw_glyph, (int codepoint, int pixelSize, int bold, float* out,
                                  unsigned char* pixels, int capacity), {
    const ctx = Module.lookaboutGlyphContext || (Module.lookaboutGlyphContext =
        new OffscreenCanvas(256, 256).getContext("2d", {willReadFrequently: true}));
    const text = String.fromCodePoint(codepoint);
    ctx.font = (bold ? "bold " : "") + pixelSize + "px sans-serif";
    const m = ctx.measureText(text);
    const left = Math.floor(-m.actualBoundingBoxLeft);
    const top = Math.floor(-m.actualBoundingBoxAscent);
    const w = Math.max(0, Math.ceil(m.actualBoundingBoxRight) - left);
    const h = Math.max(0, Math.ceil(m.actualBoundingBoxDescent) - top);
    const o = out >> 2;
    HEAPF32[o] = m.width; HEAPF32[o + 1] = left; HEAPF32[o + 2] = top;
    HEAPF32[o + 3] = w; HEAPF32[o + 4] = h;
    if (w === 0 || h === 0 || w > 256 || h > 256 || w * h > capacity) return 0;
    ctx.clearRect(0, 0, w, h);
    ctx.fillStyle = "#fff";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(text, -left, -top);
    const data = ctx.getImageData(0, 0, w, h).data;
    for (let i = 0; i < w * h; ++i) HEAPU8[pixels + i] = data[i * 4 + 3];
    return 1;
});
// clang-format on

namespace engine {
namespace {

constexpr int kMaxGlyphPixels = 256 * 256;

class CanvasGlyphRasterizer final : public IGlyphRasterizer {
public:
    CanvasGlyphRasterizer() : _coverage(kMaxGlyphPixels) {
        Log::Info("interface font: the browser's sans-serif, drawn on a canvas");
    }

    // The browser always has a sans-serif face to draw with.
    bool HasFace() const override { return true; }
    const std::string& FamilyName() const override { return _family; }
    long FaceIndex() const override { return 0; }

    text::FontMetrics Metrics(int pixelSize, bool bold) override {
        float m[3] = {0.0f, 0.0f, 0.0f};
        lookabout_font_metrics(pixelSize, bold, m);
        return {m[0], m[1], m[2]};
    }

    void Draw(char32_t codepoint, int pixelSize, bool bold, RasterGlyph& out) override {
        out = RasterGlyph{};
        float box[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        const bool drawn = lookabout_draw_glyph(static_cast<int>(codepoint), pixelSize, bold, box,
                                                _coverage.data(), kMaxGlyphPixels) != 0;
        out.advance = box[0];
        if (!drawn) return;
        out.offset = glm::vec2(box[1], box[2]);
        out.size = glm::ivec2(static_cast<int>(box[3]), static_cast<int>(box[4]));
        out.coverage = _coverage.data();
    }

private:
    std::string _family = "sans-serif (the browser's)";
    std::vector<std::uint8_t> _coverage;
};

}  // namespace

FontFiles FindFontFiles() {
    return {};  // the browser's own faces: no files
}

std::unique_ptr<IGlyphRasterizer> MakeGlyphRasterizer(const FontFiles&) {
    return std::make_unique<CanvasGlyphRasterizer>();
}

}  // namespace engine
