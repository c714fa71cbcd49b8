// The desktop's glyphs: the Noto Sans CJK collection opened with SDL_ttf (one face covering
// Hangul, kana, Han and Latin, regular and bold), each glyph drawn blended and trimmed to its ink.
#include "engine/core/Log.h"
#include "engine/render/gl/GlyphRasterizer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Finds the font files, picks a face and turns its glyphs into trimmed coverage bytes through
// SDL_ttf. The constructor opens a regular and a bold font at this size, and Font resizes the one
// asked for before Metrics or Draw uses it. Draw renders a glyph to a surface, TrimInk copies the
// inked part into _coverage, and the result points into that buffer. If the regular font cannot be
// opened, the object still works but gives empty metrics and blank glyphs.
constexpr int kOpenSize = 32;
// Hangul, hiragana, simplified Han and Latin: the face must have them all.
constexpr char32_t kProbes[] = {0xAC00, 0x3042, 0x4F60, U'A'};

// The error_code form makes an unreadable path count as absent instead of throwing.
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
    // Opened just to learn how many faces the file holds. If that fails, 0 is returned and
    // OpenFace meets the failure itself.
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
        // With usable faces JP then KR, face 0 becomes the fallback and lends its family name;
        // face 1 then becomes chosen, replaces the name and ends the loop.
        if (usable && fallback < 0) fallback = i;
        if (usable && n.find("KR") != std::string_view::npos) chosen = i;
        // The name is copied here because n points into memory owned by the font closed on the
        // next line.
        if (i == chosen || (chosen < 0 && i == fallback)) family = n;
        TTF_CloseFont(font);
        if (chosen >= 0) break;
    }
    // With no usable face both are -1, which becomes face 0.
    return chosen >= 0 ? chosen : std::max(fallback, 0L);
}

// The caller owns the font and must close it; null when it does not open.
TTF_Font* OpenFace(const std::filesystem::path& path, long& index, std::string& family) {
    index = ChooseFace(path, family);
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), kOpenSize, index);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

// Expects 32-bit pixels. The row is found by pitch, in bytes, since rows may be padded. With alpha
// in the top byte, 0x80FFFFFF gives 128.
std::uint8_t AlphaAt(const SDL_Surface& surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface.pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    const SDL_PixelFormat& format = *surface.format;
    return static_cast<std::uint8_t>((pixel & format.Amask) >> format.Ashift);
}

class TtfGlyphRasterizer final : public IGlyphRasterizer {
public:
    explicit TtfGlyphRasterizer(const FontFiles& files);
    TtfGlyphRasterizer(const TtfGlyphRasterizer&) = delete;
    TtfGlyphRasterizer& operator=(const TtfGlyphRasterizer&) = delete;
    ~TtfGlyphRasterizer() override;

    bool HasFace() const override { return _fonts[0] != nullptr; }
    const std::string& FamilyName() const override { return _family; }
    long FaceIndex() const override { return _faceIndex; }
    text::FontMetrics Metrics(int pixelSize, bool bold) override;
    void Draw(char32_t codepoint, int pixelSize, bool bold, RasterGlyph& out) override;

private:
    TTF_Font* Font(int pixelSize, bool bold);
    // The inked part of the surface into _coverage; its size, 0 across when nothing is inked.
    glm::ivec2 TrimInk(const SDL_Surface& surface, glm::ivec2& from);

    std::array<TTF_Font*, 2> _fonts{nullptr, nullptr};
    // The size each font is set to now, so Font can skip needless resizing.
    std::array<int, 2> _fontSizes{0, 0};
    long _faceIndex = 0;
    std::string _family;
    bool _ttfStarted = false;
    // Reused by each Draw, which overwrites the previous glyph's coverage.
    std::vector<std::uint8_t> _coverage;
};

TtfGlyphRasterizer::TtfGlyphRasterizer(const FontFiles& files) {
    _coverage.reserve(64 * 1024);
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
    // Set before any font is opened, so the destructor shuts SDL_ttf down even if the opening
    // fails.
    _ttfStarted = true;
    _fonts[0] = OpenFace(files.regular, _faceIndex, _family);
    if (!_fonts[0]) {
        Log::Error("interface font '{}' does not open ({}): texts are not drawn",
                   files.regular.string(), TTF_GetError());
        return;
    }
    // The bold face's index and family are discarded; FaceIndex and FamilyName describe the
    // regular one.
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

TtfGlyphRasterizer::~TtfGlyphRasterizer() {
    // Fonts must be closed before TTF_Quit.
    for (TTF_Font* font : _fonts)
        if (font) TTF_CloseFont(font);
    if (_ttfStarted) TTF_Quit();
}

TTF_Font* TtfGlyphRasterizer::Font(int pixelSize, bool bold) {
    // Bold falls back to the regular font when no bold one could be opened.
    const std::size_t which = bold && _fonts[1] ? 1 : 0;
    TTF_Font* font = _fonts[which];
    if (font && _fontSizes[which] != pixelSize) {
        TTF_SetFontSize(font, pixelSize);
        _fontSizes[which] = pixelSize;
    }
    return font;
}

text::FontMetrics TtfGlyphRasterizer::Metrics(int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return {};
    // SDL_ttf gives the descent as a negative number below the baseline; -9 becomes 9 here.
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
            static_cast<float>(TTF_FontLineSkip(font))};
}

void TtfGlyphRasterizer::Draw(char32_t codepoint, int pixelSize, bool bold, RasterGlyph& out) {
    // Reset first, so each early return leaves a glyph with nothing inked.
    out = RasterGlyph{};
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const auto cp = static_cast<Uint32>(codepoint);
    if (TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &advance) != 0) return;
    out.advance = static_cast<float>(advance);
    // Opaque white, so the alpha left in each pixel is the glyph's coverage.
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!surface) return;  // drawn as a blank of its advance
    SDL_LockSurface(surface);
    glm::ivec2 from;
    out.size = TrimInk(*surface, from);
    out.coverage = _coverage.data();
    // The surface starts at the pen, or left of it when minX is negative, and its top lies one
    // ascent above the baseline. With minX -2, ink from (0, 10) and ascent 38, the offset is (-2,
    // -28).
    out.offset = glm::vec2(static_cast<float>(std::min(0, minX) + from.x),
                           static_cast<float>(from.y - TTF_FontAscent(font)));
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

glm::ivec2 TtfGlyphRasterizer::TrimInk(const SDL_Surface& surface, glm::ivec2& from) {
    // The bounds start inside out, so the first inked pixel sets all four; with no ink x1 stays -1
    // and the size comes back zero. Ink over x 3 to 7 and y 10 to 20 gives 5x11.
    int x0 = surface.w, y0 = surface.h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface.h; ++y)
        for (int x = 0; x < surface.w; ++x)
            if (AlphaAt(surface, x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    from = {x0, y0};
    if (x1 < x0) return glm::ivec2(0);
    const glm::ivec2 size(x1 - x0 + 1, y1 - y0 + 1);
    _coverage.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y));
    // Rows are written without padding, size.x bytes each, which is how the atlas steps through
    // them.
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            _coverage[static_cast<std::size_t>(y * size.x + x)] = AlphaAt(surface, x0 + x, y0 + y);
    return size;
}

}  // namespace

// The first folder holding the regular file wins, even if a later one also has the bold. The
// folder from the environment comes first, and the search goes on when it lacks the file.
FontFiles FindFontFiles() {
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
        // An empty bold path makes the constructor embolden the regular face.
        if (!Exists(files.bold)) files.bold.clear();
        return files;
    }
    return {};
}

// A font that fails to open still yields an object; HasFace tells the difference.
std::unique_ptr<IGlyphRasterizer> MakeGlyphRasterizer(const FontFiles& files) {
    return std::make_unique<TtfGlyphRasterizer>(files);
}

}  // namespace engine
