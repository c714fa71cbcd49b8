// The generated sprites: each is a few signed-distance shapes laid over one another, so edges
// come out anti-aliased at whatever size the sprite is painted.
#include "engine/ui/Sprites.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

namespace engine {

// Paints shapes given as signed distances (negative inside) in sprite units: the shorter half
// side of the sprite is 1, the centre is the origin, y points up.
class SpritePainter {
public:
    // Needs a positive width and height: _half divides every coordinate, and the casts to size_t
    // would turn a negative side into a huge buffer. The canvas starts as transparent black.
    SpritePainter(int width, int height)
        : _width(width),
          _height(height),
          _half(static_cast<float>(std::min(width, height)) * 0.5f),
          _pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                  glm::vec4(0)) {}

    // Half the sprite's width and height in sprite units.
    glm::vec2 Extent() const {
        // A 96 × 48 sprite has _half 24, so its extent is (2, 1).
        return glm::vec2(static_cast<float>(_width), static_cast<float>(_height)) * 0.5f / _half;
    }
    // One pixel in sprite units.
    float Pixel() const { return 1.0f / _half; }

    // Lays a shape over what is painted; color is a straight-alpha colour or a function of the
    // point giving one (gradients).
    template <class Sdf, class Color>
    void Fill(Sdf&& sdf, Color&& color) {
        // Works on premultiplied pixels, so calls stack back to front and their order decides what
        // is on top.
        Each([&](glm::vec2 p, glm::vec4& dst) {
            const float coverage = Coverage(sdf(p));
            // Leaves untouched pixels outside the shape as they were and skips a gradient's colour
            // function there.
            if (coverage <= 0.0f) return;
            glm::vec4 c;
            if constexpr (std::is_invocable_v<Color, glm::vec2>)
                c = color(p);
            else
                c = color;
            const float a = c.a * coverage;
            // Source-over in premultiplied form: the new colour is scaled by its alpha and the old
            // pixel keeps the rest. White at coverage 0.5 on an empty pixel gives 0.5 in all four
            // channels.
            dst = glm::vec4(glm::vec3(c) * a, a) + dst * (1.0f - a);
        });
    }
    // Makes the shape transparent again (holes, cut-outs).
    template <class Sdf>
    void Erase(Sdf&& sdf) {
        // Scales colour and alpha together, which keeps the pixel premultiplied. It cuts through
        // everything painted so far, so it has to come after the fills it should pierce.
        Each([&](glm::vec2 p, glm::vec4& dst) { dst *= 1.0f - Coverage(sdf(p)); });
    }
    // Lays white of an opacity given per point (soft shapes such as shadows).
    template <class Opacity>
    void Glow(Opacity&& opacity) {
        // The opacity is the alpha itself and bypasses Coverage, whose ramp is only one pixel
        // wide, so a fade can be as broad as the function makes it.
        Each([&](glm::vec2 p, glm::vec4& dst) {
            const float a = std::clamp(opacity(p), 0.0f, 1.0f);
            dst = glm::vec4(a) + dst * (1.0f - a);
        });
    }

    // Writes width × 4 bytes in each row and leaves any padding up to stride alone.
    void Store(std::uint8_t* out, std::size_t stride) const {
        for (int y = 0; y < _height; ++y) {
            std::uint8_t* row = out + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < _width; ++x) {
                // Clamping first keeps the rounded value within 0..255, so the narrowing cast
                // cannot wrap.
                const glm::vec4 c = glm::clamp(_pixels[Index(x, y)], 0.0f, 1.0f);
                for (int i = 0; i < 4; ++i)
                    row[x * 4 + i] = static_cast<std::uint8_t>(std::lround(c[i] * 255.0f));
            }
        }
    }

private:
    // Row-major with row 0 at the top; both factors are widened before the multiplication.
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
               static_cast<std::size_t>(x);
    }
    // Turns a distance in sprite units into pixels and ramps over one pixel centred on the edge.
    // In a 128 px sprite _half is 64: distance 0 gives 0.5, −1/128 gives 1 and +1/128 gives 0.
    float Coverage(float distance) const { return std::clamp(0.5f - distance * _half, 0.0f, 1.0f); }
    template <class Visit>
    void Each(Visit&& visit) {
        for (int y = 0; y < _height; ++y)
            for (int x = 0; x < _width; ++x) {
                // Samples at pixel centres and flips y, because rows run downwards while sprite
                // units point up. In a 128 × 128 sprite the first pixel lies at about (−0.992,
                // 0.992).
                const glm::vec2 p((static_cast<float>(x) + 0.5f - _width * 0.5f) / _half,
                                  (_height * 0.5f - static_cast<float>(y) - 0.5f) / _half);
                visit(p, _pixels[Index(x, y)]);
            }
    }

    int _width;
    int _height;
    // Pixels per sprite unit, the same on both axes so that circles stay round in sprites that are
    // not square.
    float _half;
    // Premultiplied RGBA kept as floats, so stacked layers are rounded to bytes just once, in
    // Store.
    std::vector<glm::vec4> _pixels;
};

namespace {

using glm::vec2;
using glm::vec4;

// ---- distance shapes ---------------------------------------------------------------------------

float CircleAt(vec2 p, vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

// half is the full half size, rounding included, so radius should not exceed its smaller side;
// when equal to it, the ends become semicircles.
float BoxAt(vec2 p, vec2 centre, vec2 half, float radius = 0.0f) {
    // Measures from the corner of an inner box shrunk by radius; taking radius off the result
    // grows it back with round corners.
    const vec2 q = glm::abs(p - centre) - half + radius;
    // The first term is the distance outside the inner box, the second the negative depth inside
    // it. With half (1, 0.5), radius 0.2 and p (1, 0), q is (0.2, −0.3) and the result is 0,
    // exactly on the edge.
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A line with round caps. The ends must differ, since the squared length of the segment is a
// divisor.
float SegmentAt(vec2 p, vec2 a, vec2 b, float halfWidth) {
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    // Position of the nearest point along the segment; the clamp holds it between the ends, which
    // is what makes the caps round.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Distance to the nearest edge, with the sign found by counting edge crossings, so the points may
// run either way round and the outline may be concave. Neighbouring points must differ, or an edge
// of zero length divides by zero.
template <std::size_t N>
float PolygonAt(vec2 p, const std::array<vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    // j trails i and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        // Vector from the nearest point on this edge to p; squared lengths are compared so that
        // one square root at the end is enough.
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // The sign flips for each edge that spans p's height and lies to one fixed side of p, so
        // an odd count means inside. Using >= on one end and < on the other counts a corner level
        // with p once, not twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// radius is the middle of the band: 0.84 with half width 0.125 covers 0.715 to 0.965.
float RingAt(vec2 p, vec2 centre, float radius, float halfWidth) {
    return std::abs(CircleAt(p, centre, radius)) - halfWidth;
}

// Turns counter-clockwise with y up. Applied to the sample point, it makes the shape appear turned
// the other way.
vec2 Turn(vec2 p, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// A union whose joint is filled with a fillet. Where a and b differ by k or more it equals the
// plain minimum; where they are equal it lies k / 4 lower, which is 0.015 for k = 0.06.
float SmoothUnion(float a, float b, float k) {
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return glm::mix(b, a, h) - k * h * (1.0f - h);
}

// Ten points at 36° steps, counter-clockwise from straight up: even ones are tips at outer, odd
// ones notches at inner.
std::array<vec2, 10> StarPoints(float outer, float inner, vec2 centre = vec2(0.0f)) {
    std::array<vec2, 10> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float angle = glm::radians(90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? outer : inner;
        points[i] = centre + vec2(std::cos(angle), std::sin(angle)) * r;
    }
    return points;
}

// Mirrors p so that only the right half needs describing: a round lobe above the line x + y = 1,
// and a straight side below it.
float HeartAt(vec2 p) {
    // A heart of height about 1.1 with its tip at the origin.
    p.x = std::abs(p.x);
    auto dot2 = [](vec2 v) { return glm::dot(v, v); };
    if (p.y + p.x > 1.0f) return std::sqrt(dot2(p - vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    // Below the lobe the nearest outline is either the notch at (0, 1) or the diagonal x = y. The
    // second term projects p onto that diagonal, stopping at the tip, and points above the
    // diagonal count as inside.
    const float a = dot2(p - vec2(0.0f, 1.0f));
    const float b = dot2(p - 0.5f * std::max(p.x + p.y, 0.0f));
    return std::sqrt(std::min(a, b)) * (p.x - p.y >= 0.0f ? 1.0f : -1.0f);
}

// Reaches top at y = extent and bottom at y = −extent, holds both colours beyond that, and mixes
// them equally at y = 0.
vec4 VerticalGradient(vec2 p, vec4 top, vec4 bottom, float extent = 1.0f) {
    return glm::mix(bottom, top, std::clamp(p.y / extent * 0.5f + 0.5f, 0.0f, 1.0f));
}

constexpr vec4 kWhite{1.0f};

// ---- recipes -----------------------------------------------------------------------------------

void PaintRounded(SpritePainter& s) {
    // 40 px corners in a 96 px sprite: one transparent pixel round the edge keeps it soft.
    const float margin = s.Pixel();
    // One pixel is 1/48 of a unit here, so the corner radius is 40/48, about 0.83.
    s.Fill([&](vec2 p) { return BoxAt(p, vec2(0), vec2(1.0f - margin), 40.0f * s.Pixel()); },
           kWhite);
}

// At 48 px a pixel is 1/24 of a unit, which makes the 18 px radius 0.75. The recipe draws its 24
// px border at 24 units, so one pixel maps to one unit unless the rect is too small.
void PaintRoundedSmall(SpritePainter& s) {
    const float margin = s.Pixel();
    s.Fill([&](vec2 p) { return BoxAt(p, vec2(0), vec2(1.0f - margin), 18.0f * s.Pixel()); },
           kWhite);
}

// Also serves the pill: its 64 px border cuts the 128 px disc into four quarter circles with
// nothing between them to stretch but the middle lines.
void PaintCircle(SpritePainter& s) {
    s.Fill([&](vec2 p) { return CircleAt(p, vec2(0), 1.0f - s.Pixel()); }, kWhite);
}

void PaintShadow(SpritePainter& s) {
    s.Glow([](vec2 p) {
        // The box edge is at 0.45 and the fade ends 0.55 beyond it, exactly at the sprite's side,
        // so the shadow is not cut off there.
        const float d = BoxAt(p, vec2(0), vec2(0.45f), 0.25f);
        const float t = 1.0f - glm::smoothstep(-0.4f, 0.55f, d);
        // Squaring makes the falloff steeper near the box and fainter further out.
        return t * t;
    });
}

void PaintRing(SpritePainter& s) {
    s.Fill([](vec2 p) { return RingAt(p, vec2(0), 0.84f, 0.125f); }, kWhite);
}

// Layers go from back to front: rim, face, inner ring, star, shine, sparkle. Moving one changes
// what it hides.
void PaintCoin(SpritePainter& s) {
    const vec4 rim{0.86f, 0.55f, 0.08f, 1.0f};
    s.Fill([](vec2 p) { return CircleAt(p, vec2(0), 0.97f); }, rim);
    s.Fill([](vec2 p) { return CircleAt(p, vec2(0), 0.82f); },
           [](vec2 p) {
               return VerticalGradient(p, {1.0f, 0.87f, 0.33f, 1.0f}, {0.99f, 0.69f, 0.13f, 1.0f});
           });
    s.Fill([](vec2 p) { return RingAt(p, vec2(0), 0.62f, 0.045f); },
           vec4(0.90f, 0.60f, 0.10f, 0.85f));
    const auto star = StarPoints(0.40f, 0.18f, vec2(0.0f, -0.02f));
    // Subtracting 0.03 from the distance grows the star by that much and rounds its tips.
    s.Fill([&](vec2 p) { return PolygonAt(p, star) - 0.03f; }, vec4(1.0f, 0.95f, 0.62f, 1.0f));
    // The shine: a crescent along the upper left of the face and a small sparkle.
    s.Fill(
        [](vec2 p) {
            const float face = CircleAt(p, vec2(0), 0.78f);
            // max intersects and a negated distance means outside, so this is one disc minus
            // another shifted to the lower right. Cut by the face, a sliver remains at the upper
            // left, from about 0.65 to 0.78 from the centre.
            const float crescent = std::max(CircleAt(p, vec2(-0.06f, 0.08f), 0.74f),
                                            -CircleAt(p, vec2(0.10f, -0.06f), 0.76f));
            return std::max(face, crescent);
        },
        vec4(1.0f, 1.0f, 1.0f, 0.7f));
    // A four-pointed star about (0.50, 0.52): tips 0.2 away, notches 0.05 away on each axis.
    const auto sparkle = std::array<vec2, 8>{
        vec2(0.50f, 0.72f), vec2(0.55f, 0.57f), vec2(0.70f, 0.52f), vec2(0.55f, 0.47f),
        vec2(0.50f, 0.32f), vec2(0.45f, 0.47f), vec2(0.30f, 0.52f), vec2(0.45f, 0.57f)};
    s.Fill([&](vec2 p) { return PolygonAt(p, sparkle); }, vec4(1.0f, 1.0f, 1.0f, 0.95f));
}

void PaintEnergy(SpritePainter& s) {
    std::array<vec2, 7> bolt{vec2(0.12f, 0.96f),   vec2(-0.52f, -0.02f), vec2(-0.04f, -0.02f),
                             vec2(-0.20f, -0.96f), vec2(0.56f, 0.16f),   vec2(0.06f, 0.16f),
                             vec2(0.36f, 0.96f)};
    // Shrinks the bolt before its outline is grown by 0.08: the ends at 0.96 move to about 0.84,
    // so the outline stays within the sprite.
    for (vec2& point : bolt) point *= 0.88f;
    s.Fill([&](vec2 p) { return PolygonAt(p, bolt) - 0.08f; }, vec4(0.97f, 0.50f, 0.12f, 1.0f));
    // The same bolt drawn 0.01 smaller, leaving a dark border about 0.09 wide.
    s.Fill([&](vec2 p) { return PolygonAt(p, bolt) + 0.01f; },
           [](vec2 p) {
               return VerticalGradient(p, {1.0f, 0.96f, 0.45f, 1.0f}, {1.0f, 0.76f, 0.16f, 1.0f});
           });
    // A highlight inset by 0.06 and limited to the right of the slanted line x + 0.3y = 0.02.
    s.Fill(
        [&](vec2 p) { return std::max(PolygonAt(p, bolt) + 0.06f, -(p.x + 0.3f * p.y - 0.02f)); },
        vec4(1.0f, 1.0f, 1.0f, 0.45f));
}

void PaintStar(SpritePainter& s) {
    // Lowered a little because a star reaches 0.93 above its centre but only about 0.75 below it.
    const auto star = StarPoints(0.93f, 0.44f, vec2(0.0f, -0.05f));
    s.Fill([&](vec2 p) { return PolygonAt(p, star) - 0.05f; }, kWhite);
}

void PaintHeart(SpritePainter& s) {
    constexpr float scale = 1.55f;
    // The point is divided by scale and the distance multiplied back, so the edge stays one pixel
    // soft. The heart runs from −0.8 to about 0.91 before the extra 0.02.
    s.Fill([](vec2 p) { return HeartAt((p - vec2(0.0f, -0.8f)) / scale) * scale - 0.02f; }, kWhite);
}

void PaintArrow(SpritePainter& s) {
    const std::array<vec2, 3> head{vec2(-0.72f, -0.02f), vec2(0.72f, -0.02f), vec2(0.0f, -0.84f)};
    s.Fill(
        [&](vec2 p) {
            // The shaft ends at y = −0.1, below the top of the head, so the two overlap and the
            // smooth union only softens the inner corners.
            const float shaft = BoxAt(p, vec2(0.0f, 0.42f), vec2(0.24f, 0.52f), 0.1f);
            return SmoothUnion(shaft, PolygonAt(p, head) - 0.1f, 0.06f);
        },
        kWhite);
}

void PaintCheck(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            // Both strokes share the point (−0.18, −0.44), so their round caps form the joint.
            return std::min(SegmentAt(p, vec2(-0.62f, 0.04f), vec2(-0.18f, -0.44f), 0.16f),
                            SegmentAt(p, vec2(-0.18f, -0.44f), vec2(0.66f, 0.56f), 0.16f));
        },
        kWhite);
}

void PaintLock(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            const float body = BoxAt(p, vec2(0.0f, -0.32f), vec2(0.72f, 0.58f), 0.2f);
            // Keeps the upper half of the ring. The two legs continue it downwards at x = ±0.42
            // with the same half width, and end at y = 0 inside the body, whose top is at 0.26.
            const float arc = std::max(RingAt(p, vec2(0.0f, 0.32f), 0.42f, 0.12f), -(p.y - 0.32f));
            const float left = SegmentAt(p, vec2(-0.42f, 0.32f), vec2(-0.42f, 0.0f), 0.12f);
            const float right = SegmentAt(p, vec2(0.42f, 0.32f), vec2(0.42f, 0.0f), 0.12f);
            return std::min({body, arc, left, right});
        },
        kWhite);
    // The keyhole: a disc and a slot that overlap between y = −0.37 and −0.26, so they cut one
    // opening.
    s.Erase([](vec2 p) {
        return std::min(CircleAt(p, vec2(0.0f, -0.22f), 0.15f),
                        BoxAt(p, vec2(0.0f, -0.46f), vec2(0.06f, 0.2f), 0.05f));
    });
}

void PaintGear(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            float d = CircleAt(p, vec2(0), 0.7f);
            for (int k = 0; k < 8; ++k) {
                // Turning the point lets a single upright tooth stand for all eight. It starts at
                // 0.6, inside the 0.7 disc, so no gap shows at its root.
                const vec2 q = Turn(p, 45.0f * static_cast<float>(k));
                d = std::min(d, BoxAt(q, vec2(0.0f, 0.78f), vec2(0.16f, 0.18f), 0.06f));
            }
            return d;
        },
        kWhite);
    s.Erase([](vec2 p) { return CircleAt(p, vec2(0), 0.3f); });
}

void PaintShare(SpritePainter& s) {
    const vec2 top{0.52f, 0.6f}, middle{-0.52f, 0.0f}, bottom{0.52f, -0.6f};
    s.Fill(
        [&](vec2 p) {
            const float dots = std::min(
                {CircleAt(p, top, 0.27f), CircleAt(p, middle, 0.27f), CircleAt(p, bottom, 0.27f)});
            // The lines run between dot centres, which hides their ends inside the dots.
            const float lines =
                std::min(SegmentAt(p, middle, top, 0.09f), SegmentAt(p, middle, bottom, 0.09f));
            return std::min(dots, lines);
        },
        kWhite);
}

void PaintCamera(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            const float body = BoxAt(p, vec2(0.0f, -0.12f), vec2(0.94f, 0.6f), 0.2f);
            const float bump = BoxAt(p, vec2(-0.12f, 0.52f), vec2(0.34f, 0.2f), 0.1f);
            return std::min(body, bump);
        },
        kWhite);
    // The erased ring spans 0.30 to 0.46, leaving a white disc in the middle as the lens; the
    // small disc is a separate hole at the upper right.
    s.Erase([](vec2 p) {
        return std::min(RingAt(p, vec2(0.0f, -0.14f), 0.38f, 0.08f),
                        CircleAt(p, vec2(0.62f, 0.24f), 0.09f));
    });
}

void PaintClock(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            const float ring = RingAt(p, vec2(0), 0.85f, 0.12f);
            // With its cap this hand reaches 0.59, short of the ring's inner edge at 0.73.
            const float hour = SegmentAt(p, vec2(0), vec2(0.0f, 0.5f), 0.09f);
            const float minute = SegmentAt(p, vec2(0), vec2(0.36f, -0.16f), 0.09f);
            return std::min({ring, hour, minute});
        },
        kWhite);
}

void PaintHint(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            const float glass = RingAt(p, vec2(-0.16f, 0.16f), 0.5f, 0.13f);
            // Starts about 0.57 from the ring's centre, within its band of 0.37 to 0.63, so handle
            // and rim join.
            const float handle = SegmentAt(p, vec2(0.24f, -0.24f), vec2(0.76f, -0.76f), 0.17f);
            return std::min(glass, handle);
        },
        kWhite);
    // Fills the ring's opening, radius 0.37, with faint white so the glass looks translucent.
    s.Fill([](vec2 p) { return CircleAt(p, vec2(-0.16f, 0.16f), 0.37f); },
           vec4(1.0f, 1.0f, 1.0f, 0.3f));
}

void PaintPlus(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            // The radius equals the bars' half thickness, so their ends are semicircles.
            return std::min(BoxAt(p, vec2(0), vec2(0.8f, 0.19f), 0.19f),
                            BoxAt(p, vec2(0), vec2(0.19f, 0.8f), 0.19f));
        },
        kWhite);
}

void PaintClose(SpritePainter& s) {
    s.Fill(
        [](vec2 p) {
            return std::min(SegmentAt(p, vec2(-0.6f, -0.6f), vec2(0.6f, 0.6f), 0.19f),
                            SegmentAt(p, vec2(-0.6f, 0.6f), vec2(0.6f, -0.6f), 0.19f));
        },
        kWhite);
}

void PaintPlay(SpritePainter& s) {
    const std::array<vec2, 3> triangle{vec2(-0.42f, 0.64f), vec2(-0.42f, -0.64f), vec2(0.7f, 0.0f)};
    // Growing by 0.14 rounds the corners and carries the shape from x = −0.56 to 0.84.
    s.Fill([&](vec2 p) { return PolygonAt(p, triangle) - 0.14f; }, kWhite);
}

// Gauges are 96 × 48: the capsule spans x −2..2, y −1..1.
float GaugeShape(vec2 p, float pixel) {
    // Radius and half height are the same value, which makes both ends semicircles, one pixel in
    // from the sprite's sides.
    const float r = 1.0f - pixel;
    return BoxAt(p, vec2(0), vec2(2.0f - pixel, r), r);
}

float GaugeShine(vec2 p) {
    return BoxAt(p, vec2(0.0f, 0.42f), vec2(1.55f, 0.2f), 0.2f);
}

void PaintGauge(SpritePainter& s) {
    // Slightly grey below white so the shine band can be lighter than the tint.
    s.Fill([&](vec2 p) { return GaugeShape(p, s.Pixel()); },
           [](vec2 p) {
               return VerticalGradient(p, {0.9f, 0.9f, 0.9f, 1.0f}, {0.74f, 0.74f, 0.74f, 1.0f});
           });
    // Over grey of about 0.85 the band comes out near 0.96, and a tint keeps that difference.
    s.Fill([](vec2 p) { return GaugeShine(p); }, vec4(1.0f, 1.0f, 1.0f, 0.75f));
}

void PaintGaugeFull(SpritePainter& s) {
    s.Fill([&](vec2 p) { return GaugeShape(p, s.Pixel()); },
           [](vec2 p) {
               return VerticalGradient(p, {1.0f, 0.84f, 0.28f, 1.0f}, {0.98f, 0.55f, 0.16f, 1.0f});
           });
    s.Fill([](vec2 p) { return GaugeShine(p); }, vec4(1.0f, 1.0f, 0.9f, 0.7f));
}

void PaintStamp(SpritePainter& s) {
    const auto star = StarPoints(0.44f, 0.2f, vec2(0.0f, -0.03f));
    s.Fill(
        [&](vec2 p) {
            // The bands cover 0.80 to 0.96 and 0.635 to 0.705, so a clear gap separates them.
            const float outer = RingAt(p, vec2(0), 0.88f, 0.08f);
            const float inner = RingAt(p, vec2(0), 0.67f, 0.035f);
            return std::min({outer, inner, PolygonAt(p, star) - 0.03f});
        },
        kWhite);
}

void PaintBalloon(SpritePainter& s) {
    const std::array<vec2, 3> tail{vec2(-0.24f, -0.45f), vec2(0.24f, -0.45f), vec2(0.0f, -0.95f)};
    s.Fill(
        [&](vec2 p) {
            const float body = BoxAt(p, vec2(0.0f, 0.14f), vec2(0.96f, 0.7f), 0.42f);
            // The tail's top lies inside the body, whose lower edge is at −0.56, and the blend of
            // 0.08 rounds the corners where they meet.
            return SmoothUnion(body, PolygonAt(p, tail) - 0.02f, 0.08f);
        },
        kWhite);
}

constexpr float kFitsAnything = 10000.0f;  // corners always shrink to half the shorter side

// Columns follow Recipe's fields: name, width, height, border, borderUnits, tintable, paint.
// Sliced sprites use a border of half their shorter side. The count must match the rows: too small
// fails to compile, too large leaves default recipes without a painter at the end.
constexpr std::array<Sprites::Recipe, 25> kRecipes{{
    {Sprites::Rounded, 96, 96, 48, 48.0f, true, PaintRounded},
    {Sprites::RoundedSmall, 48, 48, 24, 24.0f, true, PaintRoundedSmall},
    {Sprites::Pill, 128, 128, 64, kFitsAnything, true, PaintCircle},
    {Sprites::Shadow, 128, 128, 64, 64.0f, true, PaintShadow},
    {Sprites::Circle, 128, 128, 0, 0.0f, true, PaintCircle},
    {Sprites::Ring, 128, 128, 0, 0.0f, true, PaintRing},
    {Sprites::Coin, 128, 128, 0, 0.0f, false, PaintCoin},
    {Sprites::Energy, 128, 128, 0, 0.0f, false, PaintEnergy},
    {Sprites::Star, 128, 128, 0, 0.0f, true, PaintStar},
    {Sprites::Heart, 128, 128, 0, 0.0f, true, PaintHeart},
    {Sprites::Arrow, 128, 128, 0, 0.0f, true, PaintArrow},
    {Sprites::Check, 128, 128, 0, 0.0f, true, PaintCheck},
    {Sprites::Lock, 128, 128, 0, 0.0f, true, PaintLock},
    {Sprites::Gear, 128, 128, 0, 0.0f, true, PaintGear},
    {Sprites::Share, 128, 128, 0, 0.0f, true, PaintShare},
    {Sprites::Camera, 128, 128, 0, 0.0f, true, PaintCamera},
    {Sprites::Clock, 128, 128, 0, 0.0f, true, PaintClock},
    {Sprites::Hint, 128, 128, 0, 0.0f, true, PaintHint},
    {Sprites::Plus, 128, 128, 0, 0.0f, true, PaintPlus},
    {Sprites::Close, 128, 128, 0, 0.0f, true, PaintClose},
    {Sprites::Play, 128, 128, 0, 0.0f, true, PaintPlay},
    {Sprites::Gauge, 96, 48, 24, kFitsAnything, true, PaintGauge},
    {Sprites::GaugeFull, 96, 48, 24, kFitsAnything, false, PaintGaugeFull},
    {Sprites::Stamp, 128, 128, 0, 0.0f, true, PaintStamp},
    {Sprites::Balloon, 128, 128, 0, 0.0f, true, PaintBalloon},
}};

}  // namespace

namespace Sprites {

// Views a static table, so the span and pointers into it stay valid for the whole run.
std::span<const Recipe> All() {
    return kRecipes;
}

// Compares exactly, including case, and walks the table from its start.
const Recipe* Find(std::string_view name) {
    for (const Recipe& recipe : All())
        if (recipe.name == name) return &recipe;
    return nullptr;
}

void Paint(const Recipe& recipe, std::uint8_t* pixels, std::size_t stride) {
    // Nothing is written in these cases, so the caller's buffer keeps its contents.
    if (recipe.width <= 0 || recipe.height <= 0 || !pixels) return;
    SpritePainter painter(recipe.width, recipe.height);
    // A recipe without a painter still reaches Store and comes out fully transparent.
    if (recipe.paint) recipe.paint(painter);
    painter.Store(pixels, stride);
}

}  // namespace Sprites
}  // namespace engine
