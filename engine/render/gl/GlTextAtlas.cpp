// Opening the CJK font collection, drawing glyphs with SDL_ttf and packing them into the atlas.
#include "engine/render/gl/GlTextAtlas.h"

#include "engine/core/Log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr int kOpenSize = 32;
// Hangul, hiragana, simplified Han and Latin: the face must have them all.
constexpr char32_t kProbes[] = {0xAC00, 0x3042, 0x4F60, U'A'};

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool Covers(TTF_Font* font) {
    for (char32_t probe : kProbes)
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(probe))) return false;
    return true;
}

// The face of the collection to use: the Korean one (the game's first language) when it covers
// every script, else the first proportional face that does, else the first face.
long ChooseFace(const std::filesystem::path& path, std::string& family) {
    TTF_Font* first = TTF_OpenFontIndex(path.c_str(), kOpenSize, 0);
    if (!first) return 0;
    const long faces = TTF_FontFaces(first);
    TTF_CloseFont(first);
    long chosen = -1;
    long fallback = -1;
    for (long i = 0; i < faces; ++i) {
        TTF_Font* font = TTF_OpenFontIndex(path.c_str(), kOpenSize, i);
        if (!font) continue;
        const char* name = TTF_FontFaceFamilyName(font);
        const std::string_view n = name ? name : "";
        const bool usable = Covers(font) && n.find("Mono") == std::string_view::npos;
        if (usable && fallback < 0) fallback = i;
        if (usable && n.find("KR") != std::string_view::npos) chosen = i;
        if (i == chosen || (chosen < 0 && i == fallback)) family = n;
        TTF_CloseFont(font);
        if (chosen >= 0) break;
    }
    return chosen >= 0 ? chosen : std::max(fallback, 0L);
}

TTF_Font* OpenFace(const std::filesystem::path& path, long& index, std::string& family) {
    index = ChooseFace(path, family);
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), kOpenSize, index);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

std::uint8_t AlphaAt(const SDL_Surface& surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface.pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    const SDL_PixelFormat& format = *surface.format;
    return static_cast<std::uint8_t>((pixel & format.Amask) >> format.Ashift);
}

}  // namespace

FontFiles GlTextAtlas::FindFonts() {
    std::vector<std::filesystem::path> folders;
    if (const char* own = std::getenv("LOOKABOUT_FONT_DIR")) folders.emplace_back(own);
    for (const char* folder : {"assets/fonts", "/usr/share/fonts/opentype/noto",
                               "/usr/share/fonts/noto-cjk", "/usr/share/fonts/google-noto-cjk",
                               "/usr/share/fonts/truetype/noto", "/usr/local/share/fonts"})
        folders.emplace_back(folder);
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path regular = folder / "NotoSansCJK-Regular.ttc";
        if (!Exists(regular)) continue;
        FontFiles files{regular, folder / "NotoSansCJK-Bold.ttc"};
        if (!Exists(files.bold)) files.bold.clear();
        return files;
    }
    return {};
}

GlTextAtlas::GlTextAtlas(const FontFiles& files, int atlasSize)
    : _atlasSize(std::clamp(atlasSize, 256, 4096)), _packer(_atlasSize, _atlasSize, 1) {
    _glyphs.reserve(2048);
    _staging.reserve(64 * 1024);
    if (!Exists(files.regular)) {
        Log::Error(
            "interface font '{}' not found (Noto Sans CJK; LOOKABOUT_FONT_DIR may name its "
            "folder): texts are not drawn",
            files.regular.string());
        return;
    }
    if (TTF_Init() != 0) {
        Log::Error("SDL_ttf does not start ({}): texts are not drawn", TTF_GetError());
        return;
    }
    _ttfStarted = true;
    _fonts[0] = OpenFace(files.regular, _faceIndex, _family);
    if (!_fonts[0]) {
        Log::Error("interface font '{}' does not open ({}): texts are not drawn",
                   files.regular.string(), TTF_GetError());
        return;
    }
    long boldIndex = 0;
    std::string boldFamily;
    if (Exists(files.bold)) _fonts[1] = OpenFace(files.bold, boldIndex, boldFamily);
    if (!_fonts[1]) {
        // The regular face emboldened by SDL_ttf: heavier strokes, same shapes.
        _fonts[1] = TTF_OpenFontIndex(files.regular.c_str(), kOpenSize, _faceIndex);
        if (_fonts[1]) TTF_SetFontStyle(_fonts[1], TTF_STYLE_BOLD);
    }
    _fontSizes = {kOpenSize, kOpenSize};
    Log::Info("interface font: {} (face {} of {})", _family, _faceIndex, files.regular.string());
}

GlTextAtlas::~GlTextAtlas() {
    for (TTF_Font* font : _fonts)
        if (font) TTF_CloseFont(font);
    if (_ttfStarted) TTF_Quit();
    if (_texture && gl::IsLoaded()) gl::DeleteTextures(1, &_texture);
}

TTF_Font* GlTextAtlas::Font(int pixelSize, bool bold) {
    const std::size_t which = bold && _fonts[1] ? 1 : 0;
    TTF_Font* font = _fonts[which];
    if (font && _fontSizes[which] != pixelSize) {
        TTF_SetFontSize(font, pixelSize);
        _fontSizes[which] = pixelSize;
    }
    return font;
}

text::FontMetrics GlTextAtlas::Metrics(int pixelSize, bool bold) {
    if (!HasFont() || pixelSize < 1 || pixelSize > MaxPixelSize) return {};
    const std::size_t b = bold ? 1 : 0;
    const std::size_t s = static_cast<std::size_t>(pixelSize);
    if (!_metricsKnown[b][s]) {
        TTF_Font* font = Font(pixelSize, bold);
        _metrics[b][s] = {static_cast<float>(TTF_FontAscent(font)),
                          static_cast<float>(-TTF_FontDescent(font)),
                          static_cast<float>(TTF_FontLineSkip(font))};
        _metricsKnown[b][s] = true;
    }
    return _metrics[b][s];
}

const text::Glyph* GlTextAtlas::GetGlyph(char32_t codepoint, int pixelSize, bool bold) {
    if (!HasFont() || pixelSize < 1 || pixelSize > MaxPixelSize || codepoint > 0x10FFFF)
        return nullptr;
    const std::uint64_t key = Key(codepoint, pixelSize, bold);
    if (const auto found = _glyphs.find(key); found != _glyphs.end()) return &found->second;
    // A full atlas keeps what it has until the next frame clears it.
    if (_full) return nullptr;
    text::Glyph glyph;
    if (!Rasterize(*Font(pixelSize, bold), codepoint, glyph)) return nullptr;
    return &_glyphs.emplace(key, glyph).first->second;
}

bool GlTextAtlas::Rasterize(TTF_Font& font, char32_t codepoint, text::Glyph& glyph) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const auto cp = static_cast<Uint32>(codepoint);
    if (TTF_GlyphMetrics32(&font, cp, &minX, &maxX, &minY, &maxY, &advance) != 0) return true;
    glyph.advance = static_cast<float>(advance);
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(&font, cp, SDL_Color{255, 255, 255, 255});
    if (!surface) return true;  // drawn as a blank of its advance
    SDL_LockSurface(surface);
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (AlphaAt(*surface, x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    bool placed = true;
    if (x1 >= x0) {
        const glm::ivec2 size(x1 - x0 + 1, y1 - y0 + 1);
        glm::ivec2 at;
        if (!_packer.Pack(size, at) || !EnsureTexture()) {
            _full = true;
            placed = false;
        } else {
            // The picture with a clear ring round it, so stale neighbours never bleed in.
            const int w = size.x + 2;
            const int h = size.y + 2;
            _staging.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    _staging[static_cast<std::size_t>((y + 1) * w + x + 1)] =
                        AlphaAt(*surface, x0 + x, y0 + y);
            gl::BindTexture(gl::TEXTURE_2D, _texture);
            gl::PixelStorei(gl::UNPACK_ALIGNMENT, 1);
            gl::TexSubImage2D(gl::TEXTURE_2D, 0, at.x - 1, at.y - 1, w, h, gl::RED,
                              gl::UNSIGNED_BYTE, _staging.data());
            const float texel = 1.0f / static_cast<float>(_atlasSize);
            glyph.offset = glm::vec2(static_cast<float>(std::min(0, minX) + x0),
                                     static_cast<float>(y0 - TTF_FontAscent(&font)));
            glyph.size = glm::vec2(size);
            glyph.uvMin = glm::vec2(at) * texel;
            glyph.uvMax = glm::vec2(at + size) * texel;
            ++_rasterized;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return placed;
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
        Log::Warning(
            "the glyph atlas ({0}x{0}) cannot hold the glyphs of one frame; some text "
            "is missing",
            _atlasSize);
        _warnedThrashing = true;
    }
    _glyphs.clear();
    _packer.Reset();
    ++_generation;
    _full = false;
    _fullLastFrame = true;
}

}  // namespace engine
