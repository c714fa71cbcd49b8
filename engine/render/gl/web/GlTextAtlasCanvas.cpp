// The glyph atlas of the browser build: glyphs drawn by the browser on an offscreen 2D canvas in
// the phone's own sans-serif face (which covers Hangul, kana and Han on any phone), then packed
// into the same single-channel atlas the desktop fills from SDL_ttf.
#include "engine/render/gl/GlTextAtlas.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <algorithm>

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
// The atlas has a face as soon as the browser can draw text; this stands for it.
char gCanvasFace;
constexpr int kMaxGlyphPixels = 256 * 256;

// The picture with a clear ring round it, so stale neighbours in the atlas never bleed in.
void UploadWithClearRing(const std::vector<std::uint8_t>& coverage, glm::ivec2 size, glm::ivec2 at,
                         gl::GLuint texture) {
    static std::vector<std::uint8_t> ringed;
    const int w = size.x + 2;
    const int h = size.y + 2;
    ringed.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            ringed[static_cast<std::size_t>((y + 1) * w + x + 1)] =
                coverage[static_cast<std::size_t>(y * size.x + x)];
    gl::BindTexture(gl::TEXTURE_2D, texture);
    gl::PixelStorei(gl::UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(gl::TEXTURE_2D, 0, at.x - 1, at.y - 1, w, h, gl::RED, gl::UNSIGNED_BYTE,
                      ringed.data());
}
}  // namespace

FontFiles GlTextAtlas::FindFonts() {
    return {};  // the browser's own faces: no files
}

GlTextAtlas::GlTextAtlas(const FontFiles&, int atlasSize)
    : _atlasSize(std::clamp(atlasSize, 256, 4096)), _packer(_atlasSize, _atlasSize, 1) {
    _glyphs.reserve(2048);
    _staging.reserve(64 * 1024);
    _fonts = {reinterpret_cast<TTF_Font*>(&gCanvasFace), reinterpret_cast<TTF_Font*>(&gCanvasFace)};
    _family = "sans-serif (the browser's)";
    Log::Info("interface font: the browser's sans-serif, drawn on a canvas");
}

GlTextAtlas::~GlTextAtlas() {
    if (_texture && gl::IsLoaded()) gl::DeleteTextures(1, &_texture);
}

TTF_Font* GlTextAtlas::Font(int, bool bold) {
    return _fonts[bold ? 1 : 0];
}

text::FontMetrics GlTextAtlas::Metrics(int pixelSize, bool bold) {
    if (pixelSize < 1 || pixelSize > MaxPixelSize) return {};
    const std::size_t b = bold ? 1 : 0;
    const std::size_t s = static_cast<std::size_t>(pixelSize);
    if (!_metricsKnown[b][s]) {
        float m[3] = {0.0f, 0.0f, 0.0f};
        lookabout_font_metrics(pixelSize, bold, m);
        _metrics[b][s] = {m[0], m[1], m[2]};
        _metricsKnown[b][s] = true;
    }
    return _metrics[b][s];
}

const text::Glyph* GlTextAtlas::GetGlyph(char32_t codepoint, int pixelSize, bool bold) {
    if (pixelSize < 1 || pixelSize > MaxPixelSize || codepoint > 0x10FFFF) return nullptr;
    const std::uint64_t key = Key(codepoint, pixelSize, bold);
    if (const auto found = _glyphs.find(key); found != _glyphs.end()) return &found->second;
    // A full atlas keeps what it has until the next frame clears it.
    if (_full) return nullptr;
    float box[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    _staging.resize(kMaxGlyphPixels);
    const bool drawn = lookabout_draw_glyph(static_cast<int>(codepoint), pixelSize, bold, box,
                                            _staging.data(), kMaxGlyphPixels) != 0;
    text::Glyph glyph;
    glyph.advance = box[0];
    if (drawn) {
        const glm::ivec2 size(static_cast<int>(box[3]), static_cast<int>(box[4]));
        glm::ivec2 at;
        if (!_packer.Pack(size, at) || !EnsureTexture()) {
            _full = true;
            return nullptr;
        }
        UploadWithClearRing(_staging, size, at, _texture);
        const float texel = 1.0f / static_cast<float>(_atlasSize);
        glyph.offset = glm::vec2(box[1], box[2]);
        glyph.size = glm::vec2(size);
        glyph.uvMin = glm::vec2(at) * texel;
        glyph.uvMax = glm::vec2(at + size) * texel;
        ++_rasterized;
    }
    return &_glyphs.emplace(key, glyph).first->second;
}

bool GlTextAtlas::EnsureTexture() {
    using namespace gl;
    if (_texture) return true;
    if (!IsLoaded()) return false;
    GenTextures(1, &_texture);
    ++_texturesCreated;
    const std::vector<std::uint8_t> clear(
        static_cast<std::size_t>(_atlasSize) * static_cast<std::size_t>(_atlasSize), 0);
    BindTexture(TEXTURE_2D, _texture);
    PixelStorei(UNPACK_ALIGNMENT, 1);
    TexImage2D(TEXTURE_2D, 0, static_cast<GLint>(R8), _atlasSize, _atlasSize, 0, RED, UNSIGNED_BYTE,
               clear.data());
    TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, static_cast<GLint>(LINEAR));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, static_cast<GLint>(CLAMP_TO_EDGE));
    TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, static_cast<GLint>(CLAMP_TO_EDGE));
    return CheckErrors("creating the glyph atlas");
}

void GlTextAtlas::BeginFrame() {
    if (!_full) {
        _fullLastFrame = false;
        return;
    }
    if (_fullLastFrame && !_warnedThrashing) {
        Log::Warning("the glyph atlas ({0}x{0}) cannot hold the glyphs of one frame", _atlasSize);
        _warnedThrashing = true;
    }
    _glyphs.clear();
    _packer.Reset();
    ++_generation;
    _full = false;
    _fullLastFrame = true;
}

}  // namespace engine
