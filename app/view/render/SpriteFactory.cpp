/*
 * Draws UI sprites into CPU images by evaluating formulas at each pixel. Make picks a builder,
 * which usually starts from a transparent white Blank, describes shapes as signed distances, then
 * calls Paint to add coverage and Erase to take alpha away. Distances combine inside one function:
 * min joins shapes, max intersects them, and abs minus a width makes an outline. Soft glows and
 * the frost's base set alpha directly instead. Paint and Erase act on what the image already
 * holds, so their order is part of the picture.
 */
#include "app/view/render/SpriteFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace view {
namespace {

using glm::vec2;
using Sdf = std::function<float(vec2)>;  // signed distance in pixels, negative inside

constexpr float kPi = 3.14159265358979f;

float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

// The half size reaches the outer edge, with the corner radius inside it, so r must not exceed
// either half. For the panel (centre 48, half 46, r 30) the point (94, 48) gives q = (30, -16) and
// a distance of 30 + 0 - 30 = 0: the edge lies 2 pixels inside the 96-pixel image.
float RoundedBox(vec2 p, vec2 c, vec2 half, float r) {
  const vec2 q = glm::abs(p - c) - half + vec2(r);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A line with round ends: clamping h makes points past an end measure to that end. a and b must
// differ, or the division by zero spoils the result.
float Segment(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips at
// each edge that a horizontal ray from p crosses, so an odd count means inside and either winding
// works. v must not be empty, and neighbouring points must differ.
float Polygon(vec2 p, const std::vector<vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const vec2 e = v[j] - v[i];
    const vec2 w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Positive angles turn +x towards +y. Callers rotate the sample point, not the shape, so the drawn
// shape turns the opposite way.
vec2 Rotate(vec2 p, vec2 centre, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const vec2 d = p - centre;
  return centre + vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

// Alternates the outer and inner radius, starting straight up because image y grows downwards.
// Five points give ten vertices, 36 degrees apart.
std::vector<vec2> StarPoints(vec2 c, float outer, float inner, int points, float turn = 0.0f) {
  std::vector<vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = turn + float(i) * kPi / float(points);
    const float r = (i % 2 == 0) ? outer : inner;
    v.push_back(c + vec2(std::sin(a), -std::cos(a)) * r);
  }
  return v;
}

// Coverage from the distance at the pixel centre: a one-pixel linear ramp across the edge.
void Paint(Image& img, const Sdf& sdf, glm::vec4 colour) {
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      // Distance 0 gives half coverage, -0.5 or less gives full and 0.5 or more gives none.
      const float cover = std::clamp(0.5f - sdf(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
      if (cover > 0.0f) img.Blend(x, y, glm::vec4(glm::vec3(colour), colour.a * cover));
    }
  }
}

// Cuts a shape out: alpha scales by the uncovered fraction.
void Erase(Image& img, const Sdf& sdf) {
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      const float cover = std::clamp(0.5f - sdf(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      glm::u8vec4 p = img.At(x, y);
      // Only alpha changes, so the colour under a cut survives for filtering. Alpha 200 with cover
      // 0.25 becomes 150.
      p.a = uint8_t(std::lround(p.a * (1.0f - cover)));
      img.Set(x, y, p);
    }
  }
}

const glm::vec4 kWhite{1.0f};

// Transparent pixels keep a white colour so filtering at the edges never pulls in black.
Image Blank(int w, int h) { return Image(w, h, {255, 255, 255, 0}); }

Image MakeRoundedPanel() {
  Image img = Blank(96, 96);
  Paint(img, [](vec2 p) { return RoundedBox(p, vec2(48.0f), vec2(46.0f), 30.0f); }, kWhite);
  return img;
}

Image MakeRing() {
  Image img = Blank(128, 128);
  Paint(img, [](vec2 p) { return std::abs(Circle(p, vec2(64.0f), 55.0f)) - 7.0f; }, kWhite);
  return img;
}

Image MakeStar() {
  Image img = Blank(128, 128);
  // The centre is at 68, not 64, because the star reaches 56 up but only 56 * cos(36 degrees) =
  // 45.3 down.
  const auto pts = StarPoints(vec2(64.0f, 68.0f), 56.0f, 24.0f, 5);
  Paint(img, [&](vec2 p) { return Polygon(p, pts) - 3.0f; }, kWhite);  // rounded tips
  return img;
}

Image MakeSoftDot() {
  Image img = Blank(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Dividing by 31 puts even the nearest border pixel, 31.5 from the centre, past 1, so the
      // sprite's border is fully transparent.
      const float r = glm::length(vec2(x + 0.5f, y + 0.5f) - vec2(32.0f)) / 31.0f;
      const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      img.Set(x, y, {255, 255, 255, uint8_t(std::lround(255.0f * a * a * (3.0f - 2.0f * a)))});
    }
  }
  return img;
}

Image MakeSpark() {
  Image img = Blank(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const vec2 d = glm::abs(vec2(x + 0.5f, y + 0.5f) - vec2(32.0f)) / 31.0f;
      const float r = glm::length(d);
      // Two crossed thin rays plus a small glow.
      const float ray = std::max(0.0f, 1.0f - (d.x * 9.0f + d.y) ) + std::max(0.0f, 1.0f - (d.y * 9.0f + d.x));
      // The glow ends at r = 1 / 2.2, about 0.45. Both rays approach 1 at the centre, so the sum
      // passes 1 there and needs the clamp below.
      const float glow = std::clamp(1.0f - r * 2.2f, 0.0f, 1.0f);
      const float a = std::clamp(ray * 0.9f + glow * glow, 0.0f, 1.0f);
      img.Set(x, y, {255, 255, 255, uint8_t(std::lround(255.0f * a))});
    }
  }
  return img;
}

Image MakePause() {
  Image img = Blank(128, 128);
  Paint(img, [](vec2 p) {
    return std::min(RoundedBox(p, vec2(44.0f, 64.0f), vec2(14.0f, 44.0f), 7.0f),
                    RoundedBox(p, vec2(84.0f, 64.0f), vec2(14.0f, 44.0f), 7.0f));
  }, kWhite);
  return img;
}

Image MakeLock() {
  Image img = Blank(128, 128);
  Paint(img, [](vec2 p) {
    // The max keeps only the part of the ring above y = 62. The body starts at 56, so the two
    // overlap and no seam shows.
    const float shackle = std::max(std::abs(Circle(p, vec2(64.0f, 54.0f), 24.0f)) - 7.0f, p.y - 62.0f);
    const float body = RoundedBox(p, vec2(64.0f, 84.0f), vec2(38.0f, 28.0f), 8.0f);
    return std::min(shackle, body);
  }, kWhite);
  // The keyhole is cut after the body is painted; the other way round, the body would fill it
  // again.
  Erase(img, [](vec2 p) {
    return std::min(Circle(p, vec2(64.0f, 78.0f), 7.0f), Segment(p, vec2(64.0f, 78.0f), vec2(64.0f, 94.0f), 3.5f));
  });
  return img;
}

Image MakePencil() {
  Image img = Blank(128, 128);
  const vec2 c(64.0f);
  auto local = [c](vec2 p) { return Rotate(p, c, kPi / 4.0f); };  // pencil axis along +x, tip right-down
  const std::vector<vec2> tip = {{30.0f, -15.0f}, {56.0f, 0.0f}, {30.0f, 15.0f}};
  Paint(img, [&](vec2 p) {
    const vec2 q = local(p) - c;
    const float body = RoundedBox(q, vec2(-8.0f, 0.0f), vec2(34.0f, 15.0f), 5.0f);
    return std::min(body, Polygon(q, tip));
  }, kWhite);
  // The bands have no limit across the pencil's axis and need none, since Erase only lowers alpha
  // that is already there.
  Erase(img, [&](vec2 p) {
    const vec2 q = local(p) - c;
    const float ferrule = std::abs(q.x + 28.0f) - 2.5f;  // band between the eraser end and the body
    const float collar = std::abs(q.x - 26.0f) - 2.5f;  // where the wood meets the sharpened tip
    return std::min(ferrule, collar);
  });
  return img;
}

Image MakeEraser() {
  Image img = Blank(128, 128);
  const vec2 c(64.0f, 58.0f);
  auto local = [c](vec2 p) { return Rotate(p, c, kPi / 4.0f) - c; };
  Paint(img, [&](vec2 p) { return RoundedBox(local(p), vec2(0.0f), vec2(42.0f, 22.0f), 8.0f); }, kWhite);
  Erase(img, [&](vec2 p) { return std::abs(local(p).x - 10.0f) - 3.0f; });
  Paint(img, [](vec2 p) { return Segment(p, vec2(30.0f, 114.0f), vec2(104.0f, 114.0f), 4.0f); }, kWhite);
  return img;
}

Image MakeClock() {
  Image img = Blank(128, 128);
  const vec2 c(64.0f, 68.0f);
  Paint(img, [&](vec2 p) {
    // The ring's outer edge tops out at y = 13 and the knob reaches down to 15, so they join.
    const float ring = std::abs(Circle(p, c, 48.0f)) - 7.0f;
    const float hands = std::min(Segment(p, c, c + vec2(0.0f, -30.0f), 5.0f), Segment(p, c, c + vec2(22.0f, 0.0f), 5.0f));
    const float knob = RoundedBox(p, vec2(64.0f, 10.0f), vec2(10.0f, 5.0f), 3.0f);
    return std::min({ring, hands, knob});
  }, kWhite);
  return img;
}

vec2 Bezier(vec2 a, vec2 b, vec2 c, vec2 d, float t) {
  const float u = 1.0f - t;
  return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

// Approximates the curve with 24 chords and keeps the nearest. Their round ends leave no notches
// at the joints. c and d must differ, or the arrowhead has no direction to normalise.
float ArrowPath(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
  float dist = 1e9f;
  vec2 prev = a;
  for (int i = 1; i <= 24; ++i) {
    const vec2 next = Bezier(a, b, c, d, float(i) / 24.0f);
    dist = std::min(dist, Segment(p, prev, next, 6.0f));
    prev = next;
  }
  // Arrowhead at the end, pointing along the last tangent.
  const vec2 dir = glm::normalize(d - c);
  const vec2 side(-dir.y, dir.x);
  const std::vector<vec2> head = {d + dir * 16.0f, d + side * 16.0f - dir * 4.0f, d - side * 16.0f - dir * 4.0f};
  return std::min(dist, Polygon(p, head));
}

Image MakeShuffle() {
  Image img = Blank(128, 128);
  Paint(img, [](vec2 p) {
    const float up = ArrowPath(p, {12.0f, 96.0f}, {60.0f, 96.0f}, {56.0f, 34.0f}, {100.0f, 34.0f});
    return up;
  }, kWhite);
  // The second arrow passes under the first: a gap around its crossing keeps them readable.
  Erase(img, [](vec2 p) {
    float d = 1e9f;
    vec2 prev{12.0f, 34.0f};
    for (int i = 1; i <= 24; ++i) {
      // These control points must match the arrow painted below. The cut has radius 11 against the
      // stroke's 6, which leaves 5 clear pixels on each side.
      const vec2 next = Bezier({12.0f, 34.0f}, {60.0f, 34.0f}, {56.0f, 96.0f}, {100.0f, 96.0f}, float(i) / 24.0f);
      d = std::min(d, Segment(p, prev, next, 11.0f));
      prev = next;
    }
    // Limits the cut to a disc around the crossing, which lies at (57.5, 65).
    return std::max(d, Circle(p, vec2(60.0f, 65.0f), 18.0f));
  });
  // Has to follow the cut, which would otherwise remove this arrow's own stroke at the crossing.
  Paint(img, [](vec2 p) {
    return ArrowPath(p, {12.0f, 34.0f}, {60.0f, 34.0f}, {56.0f, 96.0f}, {100.0f, 96.0f});
  }, kWhite);
  return img;
}

// Discs are painted back to front. Raising the second one by 3 makes the dark rim uneven, 1 pixel
// at the top (4 to 5) and 7 at the bottom (117 to 124), which reads as thickness.
Image MakeCoin() {
  Image img = Blank(128, 128);
  const vec2 c(64.0f);
  Paint(img, [&](vec2 p) { return Circle(p, c, 60.0f); }, {0.78f, 0.48f, 0.08f, 1.0f});
  Paint(img, [&](vec2 p) { return Circle(p, c - vec2(0.0f, 3.0f), 56.0f); }, {1.0f, 0.78f, 0.2f, 1.0f});
  Paint(img, [&](vec2 p) { return Circle(p, c, 44.0f); }, {0.93f, 0.63f, 0.12f, 1.0f});
  Paint(img, [&](vec2 p) { return Circle(p, c + vec2(0.0f, 2.0f), 41.0f); }, {1.0f, 0.83f, 0.3f, 1.0f});
  const auto star = StarPoints(c + vec2(0.0f, 3.0f), 28.0f, 12.0f, 5);
  Paint(img, [&](vec2 p) { return Polygon(p, star); }, {0.9f, 0.6f, 0.1f, 1.0f});
  // A soft highlight across the upper left.
  Paint(img, [&](vec2 p) {
    return std::max(std::abs(Circle(p, c, 50.0f)) - 2.5f, -(p.x + p.y - 100.0f));
  }, {1.0f, 0.97f, 0.8f, 0.8f});
  return img;
}

// Each step is reversible, so distinct inputs never collide. Unsigned overflow wraps by
// definition, which keeps the sequence the same on every platform.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float Noise(int x, int y, uint32_t seed) {
  return float(Hash(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise on a grid of `cell` pixels.
float ValueNoise(float x, float y, float cell, uint32_t seed) {
  const float fx = x / cell, fy = y / cell;
  // Using floor keeps the fractions in 0..1 for negative coordinates too. At x = 33 with cell 22,
  // fx is 1.5, so ix = 1 and tx = 0.5: an even mix of columns 1 and 2.
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  float tx = fx - float(ix), ty = fy - float(iy);
  // Smoothstep flattens the slope at grid points, so cell borders show no creases.
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  const float a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed);
  const float c = Noise(ix, iy + 1, seed), d = Noise(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

Image MakeFrost() {
  constexpr int kW = 360, kH = 640;
  Image img(kW, kH, {235, 246, 255, 0});
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float edge = float(std::min({x, kW - 1 - x, y, kH - 1 - y}));
      // The weights add up to 1, so n stays in 0..1 and reach in 70..130 pixels.
      const float n = ValueNoise(float(x), float(y), 22.0f, 7u) * 0.6f + ValueNoise(float(x), float(y), 7.0f, 11u) * 0.4f;
      const float reach = 70.0f + 60.0f * n;  // ragged inner border of the rime
      const float t = std::clamp(1.0f - edge / reach, 0.0f, 1.0f);
      // With n = 0.5 reach is 100, so 50 pixels from the edge t = 0.5 and a = 0.25 * 1.0 + 0.06 =
      // 0.31, stored as 79. Past reach only 0.12 * n remains, a faint veil.
      const float a = std::clamp(t * t * (0.75f + 0.5f * n) + 0.12f * n, 0.0f, 1.0f);
      img.Set(x, y, {235, 246, 255, uint8_t(std::lround(255.0f * a))});
    }
  }
  // Crystal streaks growing in from the edges, each forking once.
  uint32_t state = 12345u;
  // The start state is fixed, so the streaks repeat on each call. A streak takes six numbers in a
  // set order; adding or moving a draw changes all that follow.
  auto rnd = [&state]() {
    state = Hash(state + 0x9e3779b9u);
    return float(state & 0xFFFFFFu) / float(0xFFFFFF);
  };
  for (int i = 0; i < 90; ++i) {
    vec2 start;
    float angle;
    const float side = rnd() * 4.0f;
    if (side < 1.0f) { start = {rnd() * kW, 0.0f}; angle = kPi * 0.5f; }
    else if (side < 2.0f) { start = {rnd() * kW, float(kH)}; angle = -kPi * 0.5f; }
    else if (side < 3.0f) { start = {0.0f, rnd() * kH}; angle = 0.0f; }
    else { start = {float(kW), rnd() * kH}; angle = kPi; }
    // Swings at most 0.6 radians from the inward normal, so the streak still heads into the image.
    angle += (rnd() - 0.5f) * 1.2f;
    const float length = 30.0f + rnd() * 70.0f;
    const vec2 end = start + vec2(std::cos(angle), std::sin(angle)) * length;
    const float forkAngle = angle + (rnd() < 0.5f ? -0.7f : 0.7f);
    const vec2 mid = start + (end - start) * 0.55f;
    const vec2 forkEnd = mid + vec2(std::cos(forkAngle), std::sin(forkAngle)) * length * 0.45f;
    const float alpha = 0.35f + rnd() * 0.4f;
    // Visits only the streak's bounding box. The pad of 3 exceeds the 1.4 pixels a stroke covers
    // from its axis (0.9 plus half a pixel), and the clamps keep Blend inside the image.
    const int x0 = int(std::max(0.0f, std::min({start.x, end.x, forkEnd.x}) - 3.0f));
    const int x1 = int(std::min(float(kW), std::max({start.x, end.x, forkEnd.x}) + 3.0f));
    const int y0 = int(std::max(0.0f, std::min({start.y, end.y, forkEnd.y}) - 3.0f));
    const int y1 = int(std::min(float(kH), std::max({start.y, end.y, forkEnd.y}) + 3.0f));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const vec2 p(x + 0.5f, y + 0.5f);
        const float d = std::min(Segment(p, start, end, 0.9f), Segment(p, mid, forkEnd, 0.6f));
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover > 0.0f) img.Blend(x, y, {1.0f, 1.0f, 1.0f, alpha * cover});
      }
    }
  }
  return img;
}

// A band slanted 20 degrees, brightest along its middle and fading to nothing at its sides.
Image MakeGlint() {
  Image img = Blank(64, 128);
  const float slant = std::tan(20.0f * kPi / 180.0f);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Shifts the band sideways row by row: its middle is near x = 55 in the top row and x = 9 in
      // the bottom one.
      const float across = (float(x) + 0.5f - 32.0f + (float(y) + 0.5f - 64.0f) * slant) / 18.0f;
      const float a = std::clamp(1.0f - std::abs(across), 0.0f, 1.0f);
      img.Set(x, y, {255, 255, 255, uint8_t(std::lround(200.0f * a * a * (3.0f - 2.0f * a)))});
    }
  }
  return img;
}

// Twelve soft rays that fade out towards the rim and leave the middle open for the reward.
Image MakeRays() {
  Image img = Blank(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const vec2 d = vec2(x + 0.5f, y + 0.5f) - vec2(128.0f);
      const float r = glm::length(d) / 128.0f;
      if (r >= 1.0f) continue;
      // A whole number of periods per turn hides the seam where atan2 jumps from pi to -pi.
      // Squaring ray below narrows the beams.
      const float ray = 0.5f + 0.5f * std::cos(std::atan2(d.y, d.x) * 12.0f);
      // Rises to full at r = 0.25, holds until 0.375, then falls to zero at the rim; at r = 0.6 it
      // is 0.64.
      const float fade = std::clamp((1.0f - r) * 1.6f, 0.0f, 1.0f) * std::clamp(r * 4.0f, 0.0f, 1.0f);
      img.Set(x, y, {255, 255, 255, uint8_t(std::lround(190.0f * ray * ray * fade))});
    }
  }
  return img;
}

}  // namespace

// Builds a new image on each call. Count and values outside the enum fall through to the same
// plain white as White.
Image SpriteFactory::Make(SpriteKind kind) {
  switch (kind) {
    case SpriteKind::White: return Image(4, 4, {255, 255, 255, 255});
    case SpriteKind::RoundedPanel: return MakeRoundedPanel();
    case SpriteKind::Circle: {
      Image img = Blank(128, 128);
      Paint(img, [](vec2 p) { return Circle(p, vec2(64.0f), 62.0f); }, kWhite);
      return img;
    }
    case SpriteKind::Ring: return MakeRing();
    case SpriteKind::Star: return MakeStar();
    case SpriteKind::SoftDot: return MakeSoftDot();
    case SpriteKind::Spark: return MakeSpark();
    case SpriteKind::Pause: return MakePause();
    case SpriteKind::Pencil: return MakePencil();
    case SpriteKind::Eraser: return MakeEraser();
    case SpriteKind::Clock: return MakeClock();
    case SpriteKind::Shuffle: return MakeShuffle();
    case SpriteKind::Coin: return MakeCoin();
    case SpriteKind::Frost: return MakeFrost();
    case SpriteKind::Lock: return MakeLock();
    case SpriteKind::Glint: return MakeGlint();
    case SpriteKind::Rays: return MakeRays();
    case SpriteKind::Count: break;
  }
  return Image(4, 4, {255, 255, 255, 255});
}

// 36 covers the panel's 2-pixel margin plus its 30-pixel corner radius, so the stretched middle
// holds only straight edges.
float SpriteFactory::SliceBorder(SpriteKind kind) { return kind == SpriteKind::RoundedPanel ? 36.0f : 0.0f; }

// Names are looked up by position, so they must follow the enum's order. Too few entries would
// still compile, leaving empty names at the end. Count and out-of-range values fail the bound
// check.
std::string_view SpriteFactory::Name(SpriteKind kind) {
  static constexpr std::array<std::string_view, size_t(SpriteKind::Count)> kNames = {
      "white", "rounded-panel", "circle", "ring", "star", "soft-dot", "spark",
      "pause", "pencil", "eraser", "clock", "shuffle", "coin", "frost", "lock", "glint", "rays"};
  const auto i = size_t(kind);
  return i < kNames.size() ? kNames[i] : "unknown";
}

}  // namespace view
