/*
 * Draws icons as 8-bit coverage bitmaps computed from signed distances, with no image files. Small
 * primitives such as Box, Segment and Polygon are joined by Union, Cut and Both into icon
 * functions, and Distance picks the one for a shape. RasterizeIcon asks Distance at the centre of
 * each pixel and turns the answer into coverage. The functions share no state, and they depend on
 * one sign rule: negative means covered.
 */
#include "engine/render/icon_raster.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "engine/core/math.h"

namespace engine {

namespace {

// Signed distances in the icon's unit square (y up); negative inside.
float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

// `half` is the full half extent, rounding included: the box is shrunk by `round` and grown back
// at the end. With half 0.5 and round 0.125, the middle of an edge gives 0.125 - 0.125 = 0.
// `round` should not exceed the smaller half extent.
float Box(vec2 p, vec2 c, vec2 half, float round = 0.0f) {
  vec2 q = glm::abs(p - c) - half + vec2(round);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

// A line with round ends: h is the nearest point's place along a to b, clamped to the ends. The
// two ends must differ, or the division is zero by zero.
float Segment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Folding the distance about radius r makes a band from r - halfWidth to r + halfWidth; 0.36 and
// 0.03 cover 0.33 to 0.39.
float Annulus(vec2 p, vec2 c, float r, float halfWidth) { return std::abs(glm::length(p - c) - r) - halfWidth; }

// Keeps the smallest squared distance to an edge, so one square root at the end is enough, and
// finds the sign by counting crossings. Points may wind either way, but neighbouring ones must
// differ because an edge's squared length is a divisor.
float Polygon(vec2 p, std::initializer_list<vec2> points) {
  const vec2* v = points.begin();
  std::size_t n = points.size();
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    vec2 e = v[j] - v[i];
    vec2 w = p - v[i];
    vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // The sign flips for an edge to the right of p whose height span holds p.y. The span includes
    // its lower end and not its upper, so a corner shared by two edges is not counted twice; an
    // odd number of flips means inside.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Minimum and maximum keep the sign right, but away from the outline the size may fall short of
// the true distance. Coverage needs good values only within half a pixel of the edge.
float Union(float a, float b) { return std::min(a, b); }
// Negating b swaps its inside and outside, so what remains is in a and not in b; the order of the
// arguments matters.
float Cut(float a, float b) { return std::max(a, -b); }
float Both(float a, float b) { return std::max(a, b); }
vec2 Mirror(vec2 p) { return {1.0f - p.x, p.y}; }

float Gear(vec2 p) {
  float d = Circle(p, {0.5f, 0.5f}, 0.3f);
  vec2 q = p - vec2(0.5f);
  for (int k = 0; k < 8; ++k) {
    float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f;
    // Turning the point instead of the tooth lets one box stand for eight teeth, 45 degrees apart.
    // The tooth starts 0.27 from the centre, inside the 0.3 disc, so no gap shows.
    vec2 r{q.x * std::cos(a) + q.y * std::sin(a), -q.x * std::sin(a) + q.y * std::cos(a)};
    d = Union(d, Box(r, {0.0f, 0.36f}, {0.07f, 0.09f}, 0.02f));
  }
  return Cut(d, Circle(p, {0.5f, 0.5f}, 0.12f));
}

float Phone(vec2 p) {
  float body = Box(p, {0.5f, 0.5f}, {0.16f, 0.3f}, 0.05f);
  // The screen sits 0.02 above the body's centre, which leaves a border of 0.12 below it and 0.08
  // above.
  return Cut(body, Box(p, {0.5f, 0.52f}, {0.1f, 0.2f}, 0.01f));
}

float Waves(vec2 p) {
  // A positive start counts as outside, so the segments alone decide what is covered.
  float d = 1.0f;
  for (float x : {0.2f, 0.8f}) {
    // The bend goes outwards, from 0.2 to 0.14 on the left and from 0.8 to 0.86 on the right.
    d = Union(d, Segment(p, {x, 0.35f}, {x + (x < 0.5f ? -0.06f : 0.06f), 0.5f}, 0.03f));
    d = Union(d, Segment(p, {x + (x < 0.5f ? -0.06f : 0.06f), 0.5f}, {x, 0.65f}, 0.03f));
  }
  return d;
}

float Loudspeaker(vec2 p) {
  // The box ends at x = 0.34 and the cone begins at 0.3, so they overlap without a seam.
  return Union(Box(p, {0.24f, 0.5f}, {0.1f, 0.11f}, 0.02f),
               Polygon(p, {{0.3f, 0.61f}, {0.52f, 0.8f}, {0.52f, 0.2f}, {0.3f, 0.39f}}));
}

float SoundWaves(vec2 p) {
  // Two arcs opening to the right, cut to a quarter turn around the cone's mouth.
  float arcs = Union(Annulus(p, {0.52f, 0.5f}, 0.16f, 0.035f), Annulus(p, {0.52f, 0.5f}, 0.3f, 0.035f));
  // Negative where the point lies further right of x = 0.52 than it is above or below the middle.
  // This is not a true distance: it grows about 1.4 times too fast, so the cut ends are slightly
  // sharper.
  return Both(arcs, std::abs(p.y - 0.5f) - (p.x - 0.52f));
}

float Star(vec2 p) {
  vec2 v[10];
  for (int i = 0; i < 10; ++i) {
    // Starts at the top and steps 36 degrees; even points are tips at radius 0.47 and odd ones
    // notches at 0.2.
    float a = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
    float r = i % 2 == 0 ? 0.47f : 0.2f;
    v[i] = {0.5f + r * std::cos(a), 0.48f + r * std::sin(a)};
  }
  return Polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

float Face(vec2 p, bool smile) {
  float d = Circle(p, {0.5f, 0.5f}, 0.45f);
  d = Cut(d, Circle(p, {0.36f, 0.6f}, 0.06f));
  d = Cut(d, Circle(p, {0.64f, 0.6f}, 0.06f));
  // The smile is the part of a ring below y = 0.42; the frown is the top of a lower ring, kept
  // above 0.26 and peaking near 0.36. Either is cut out of the disc like the eyes, so it shows as
  // a hole.
  float mouth = smile ? Both(Annulus(p, {0.5f, 0.5f}, 0.24f, 0.04f), p.y - 0.42f)
                      : Both(Annulus(p, {0.5f, 0.14f}, 0.22f, 0.04f), 0.26f - p.y);
  return Cut(d, mouth);
}

float Fleece(vec2 p) {
  float d = Box(p, {0.5f, 0.42f}, {0.3f, 0.14f}, 0.12f);
  for (vec2 c : {vec2(0.22f, 0.45f), vec2(0.38f, 0.62f), vec2(0.6f, 0.64f), vec2(0.78f, 0.47f), vec2(0.5f, 0.3f),
                 vec2(0.3f, 0.3f), vec2(0.7f, 0.3f)}) {
    d = Union(d, Circle(p, c, 0.14f));
  }
  // Curls cut into the tuft.
  for (vec2 c : {vec2(0.38f, 0.5f), vec2(0.6f, 0.5f), vec2(0.5f, 0.38f)}) d = Cut(d, Annulus(p, c, 0.06f, 0.015f));
  return d;
}

float Sweater(vec2 p) {
  auto sleeve = [](vec2 q) { return Polygon(q, {{0.32f, 0.82f}, {0.06f, 0.55f}, {0.06f, 0.2f}, {0.2f, 0.2f}, {0.32f, 0.5f}}); };
  // The body starts at x = 0.3 and the sleeve reaches 0.32, so they join; the mirrored sleeve does
  // the same on the right.
  float d = Union(Box(p, {0.5f, 0.5f}, {0.2f, 0.33f}, 0.04f), Union(sleeve(p), sleeve(Mirror(p))));
  d = Cut(d, Circle(p, {0.5f, 0.85f}, 0.08f));
  // The rib: a gap above the hem and the cuffs.
  d = Cut(d, Box(p, {0.5f, 0.27f}, {0.5f, 0.018f}));
  return d;
}

float Cocoon(vec2 p) {
  // Stretching y by 1.55 turns the circle into an ellipse 0.42 / 1.55 = 0.27 high on each side of
  // the centre. Distances near its top and bottom come out too large, so the edge is sharper
  // there.
  vec2 q = (p - vec2(0.5f)) * vec2(1.0f, 1.55f);
  float d = glm::length(q) - 0.42f;
  for (float y : {0.34f, 0.5f, 0.66f}) d = Cut(d, Box(p, {0.5f, y}, {0.5f, 0.016f}));
  return d;
}

float Spool(vec2 p) {
  float flanges = Union(Box(p, {0.5f, 0.86f}, {0.34f, 0.06f}, 0.03f), Box(p, {0.5f, 0.14f}, {0.34f, 0.06f}, 0.03f));
  // The thread stops at 0.22 and 0.78 while the flanges begin at 0.2 and 0.8, leaving a thin gap
  // between them.
  float thread = Box(p, {0.5f, 0.5f}, {0.24f, 0.28f}, 0.02f);
  for (float y : {0.36f, 0.5f, 0.64f}) thread = Cut(thread, Box(p, {0.5f, y}, {0.3f, 0.012f}));
  return Union(flanges, Union(thread, Segment(p, {0.74f, 0.45f}, {0.92f, 0.3f}, 0.025f)));
}

float CottonBoll(vec2 p) {
  float puffs = Union(Circle(p, {0.5f, 0.64f}, 0.2f), Union(Circle(p, {0.3f, 0.5f}, 0.18f), Circle(p, {0.7f, 0.5f}, 0.18f)));
  float husk = Polygon(p, {{0.18f, 0.4f}, {0.82f, 0.4f}, {0.62f, 0.2f}, {0.5f, 0.08f}, {0.38f, 0.2f}});
  return Union(Cut(puffs, Box(p, {0.5f, 0.36f}, {0.5f, 0.03f})), Cut(husk, Box(p, {0.5f, 0.41f}, {0.5f, 0.02f})));
}

float FabricRoll(vec2 p) {
  float bolt = Box(p, {0.44f, 0.5f}, {0.3f, 0.22f}, 0.03f);
  float end = Circle(p, {0.74f, 0.5f}, 0.22f);
  float roll = Union(bolt, end);
  // Cut after the union, because the bolt reaches x = 0.74 and would fill the left half of the
  // ring and the hole.
  roll = Cut(roll, Annulus(p, {0.74f, 0.5f}, 0.12f, 0.02f));
  roll = Cut(roll, Circle(p, {0.74f, 0.5f}, 0.04f));
  // A loose end hanging from the bolt.
  return Union(roll, Box(p, {0.24f, 0.2f}, {0.1f, 0.12f}, 0.02f));
}

float Distance(SpriteShape shape, vec2 p) {
  switch (shape) {
    case SpriteShape::Coin:
      return Cut(Circle(p, {0.5f, 0.5f}, 0.46f), Annulus(p, {0.5f, 0.5f}, 0.36f, 0.03f));
    case SpriteShape::Cash:
      return Cut(Box(p, {0.5f, 0.5f}, {0.45f, 0.27f}, 0.05f), Annulus(p, {0.5f, 0.5f}, 0.12f, 0.03f));
    case SpriteShape::Gear: return Gear(p);
    case SpriteShape::Vibrate: return Union(Phone(p), Waves(p));
    case SpriteShape::VibrateOff: {
      float slash = Segment(p, {0.15f, 0.85f}, {0.85f, 0.15f}, 0.04f);
      // The wider 0.09 line is cut away before the 0.04 slash is added, which leaves a clear
      // margin of 0.05 on both sides of it.
      return Union(Cut(Union(Phone(p), Waves(p)), Segment(p, {0.15f, 0.85f}, {0.85f, 0.15f}, 0.09f)), slash);
    }
    case SpriteShape::Arrow:
      return Union(Polygon(p, {{0.5f, 0.92f}, {0.12f, 0.5f}, {0.88f, 0.5f}}), Box(p, {0.5f, 0.3f}, {0.13f, 0.22f}));
    case SpriteShape::Person:
      return Union(Circle(p, {0.5f, 0.72f}, 0.16f), Both(Box(p, {0.5f, 0.27f}, {0.3f, 0.22f}, 0.16f), p.y - 0.5f));
    case SpriteShape::Shirt: {
      auto sleeve = [](vec2 q) { return Polygon(q, {{0.33f, 0.8f}, {0.08f, 0.62f}, {0.2f, 0.45f}, {0.33f, 0.55f}}); };
      float d = Union(Box(p, {0.5f, 0.45f}, {0.19f, 0.35f}, 0.03f), Union(sleeve(p), sleeve(Mirror(p))));
      return Cut(d, Circle(p, {0.5f, 0.82f}, 0.09f));
    }
    case SpriteShape::Dress:
      return Union(Polygon(p, {{0.38f, 0.66f}, {0.62f, 0.66f}, {0.85f, 0.08f}, {0.15f, 0.08f}}),
                   Box(p, {0.5f, 0.78f}, {0.12f, 0.14f}, 0.03f));
    case SpriteShape::Pants: {
      // The leg passes the middle at the top (0.52), so the mirrored pair overlap there, and stops
      // at 0.47 at the bottom, leaving a gap of 0.06.
      auto leg = [](vec2 q) { return Polygon(q, {{0.26f, 0.82f}, {0.52f, 0.82f}, {0.47f, 0.08f}, {0.25f, 0.08f}}); };
      return Union(Box(p, {0.5f, 0.84f}, {0.24f, 0.07f}), Union(leg(p), leg(Mirror(p))));
    }
    case SpriteShape::Check:
      return Union(Segment(p, {0.16f, 0.52f}, {0.4f, 0.26f}, 0.07f), Segment(p, {0.4f, 0.26f}, {0.85f, 0.76f}, 0.07f));
    case SpriteShape::Cross:
      return Union(Segment(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.07f), Segment(p, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.07f));
    case SpriteShape::Bag:
      return Union(Box(p, {0.5f, 0.36f}, {0.33f, 0.28f}, 0.06f), Both(Annulus(p, {0.5f, 0.64f}, 0.15f, 0.04f), 0.64f - p.y));
    case SpriteShape::Lock: {
      // The half ring ends at x = 0.33 and 0.67, where straight bars carry it down to 0.45, inside
      // the body whose top is at 0.52.
      float shackle = Union(Both(Annulus(p, {0.5f, 0.6f}, 0.17f, 0.05f), 0.6f - p.y),
                            Union(Segment(p, {0.33f, 0.6f}, {0.33f, 0.45f}, 0.05f), Segment(p, {0.67f, 0.6f}, {0.67f, 0.45f}, 0.05f)));
      return Union(Cut(Box(p, {0.5f, 0.3f}, {0.3f, 0.22f}, 0.05f), Circle(p, {0.5f, 0.32f}, 0.06f)), shackle);
    }
    case SpriteShape::Plus: return Union(Box(p, {0.5f, 0.5f}, {0.4f, 0.11f}, 0.03f), Box(p, {0.5f, 0.5f}, {0.11f, 0.4f}, 0.03f));
    case SpriteShape::Star: return Star(p);
    case SpriteShape::Heart:
      return Union(Union(Circle(p, {0.33f, 0.62f}, 0.2f), Circle(p, {0.67f, 0.62f}, 0.2f)),
                   Polygon(p, {{0.14f, 0.56f}, {0.5f, 0.1f}, {0.86f, 0.56f}, {0.5f, 0.62f}}));
    case SpriteShape::Smile: return Face(p, true);
    case SpriteShape::Frown: return Face(p, false);
    case SpriteShape::Yarn: {
      float ball = Circle(p, {0.5f, 0.5f}, 0.42f);
      float strands = Union(Annulus(p, {0.15f, 0.85f}, 0.45f, 0.025f), Annulus(p, {0.85f, 0.2f}, 0.42f, 0.025f));
      strands = Union(strands, Annulus(p, {0.5f, 1.05f}, 0.42f, 0.025f));
      return Cut(ball, strands);
    }
    case SpriteShape::Leaf: {
      // The overlap of two large circles is a lens along the rising diagonal, with its lower tip
      // near 0.16; the stem runs from 0.08 to 0.25 and so joins it.
      float lens = Both(Circle(p, {0.78f, 0.22f}, 0.62f), Circle(p, {0.22f, 0.78f}, 0.62f));
      float vein = Segment(p, {0.22f, 0.22f}, {0.72f, 0.72f}, 0.02f);
      return Union(Cut(lens, vein), Segment(p, {0.08f, 0.08f}, {0.25f, 0.25f}, 0.03f));
    }
    case SpriteShape::Cloud:
      return Union(Union(Circle(p, {0.32f, 0.44f}, 0.17f), Circle(p, {0.55f, 0.55f}, 0.23f)),
                   Union(Circle(p, {0.75f, 0.44f}, 0.15f), Box(p, {0.53f, 0.35f}, {0.24f, 0.08f}, 0.08f)));
    case SpriteShape::Speaker: return Union(Loudspeaker(p), SoundWaves(p));
    case SpriteShape::SpeakerOff:
      return Union(Loudspeaker(p), Union(Segment(p, {0.62f, 0.38f}, {0.86f, 0.62f}, 0.04f),
                                         Segment(p, {0.62f, 0.62f}, {0.86f, 0.38f}, 0.04f)));
    case SpriteShape::Fleece: return Fleece(p);
    case SpriteShape::Sweater: return Sweater(p);
    case SpriteShape::Cocoon: return Cocoon(p);
    case SpriteShape::Spool: return Spool(p);
    case SpriteShape::CottonBoll: return CottonBoll(p);
    case SpriteShape::FabricRoll: return FabricRoll(p);
    // None shares Rect's full square, so it gives a solid bitmap, not a blank one.
    case SpriteShape::None:
    case SpriteShape::Rect: return Box(p, {0.5f, 0.5f}, {0.5f, 0.5f});
    case SpriteShape::RoundedRect: return Box(p, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.125f);
    case SpriteShape::Circle: return Circle(p, {0.5f, 0.5f}, 0.5f);
    case SpriteShape::Ring: return Annulus(p, {0.5f, 0.5f}, 0.45f, 0.05f);
  }
  // Reached by a value without a case: a distance of 1 is at least a whole pixel outside, so the
  // bitmap stays empty.
  return 1.0f;
}

}  // namespace

// These shapes have cases in Distance too, so RasterizeIcon accepts them like the others.
bool IsAnalyticShape(SpriteShape shape) {
  return shape == SpriteShape::None || shape == SpriteShape::Rect || shape == SpriteShape::RoundedRect ||
         shape == SpriteShape::Circle || shape == SpriteShape::Ring;
}

std::vector<std::uint8_t> RasterizeIcon(SpriteShape shape, int side) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(side * side), 0);
  float pixel = 1.0f / static_cast<float>(side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Row 0 is the top of the icon.
      vec2 p{(static_cast<float>(x) + 0.5f) * pixel, 1.0f - (static_cast<float>(y) + 0.5f) * pixel};
      // Dividing by the pixel size gives the distance in pixels, and coverage falls from 1 to 0
      // across one pixel centred on the edge. At side 64, a distance of -1/256 is a quarter pixel
      // inside: coverage 0.75, stored as 191.
      float coverage = std::clamp(0.5f - Distance(shape, p) / pixel, 0.0f, 1.0f);
      out[static_cast<std::size_t>(y * side + x)] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
    }
  }
  return out;
}

}  // namespace engine
