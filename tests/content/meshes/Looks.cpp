/*
 * Simulates how a mesh looks to the player, without a GPU, so that shapes and colours can be
 * compared as numbers. DropOnFloor tumbles copies of a body onto a floor, and StablePoses groups
 * the resulting rotations into the ways it tends to lie. From such a pose, Silhouette draws a
 * size-independent mask for IntersectionOverUnion, and AverageLitColour shades the visible pixels
 * into one colour. Lab and DeltaE2000 then turn two such colours into a perceived difference,
 * optionally as seen with a colour vision deficiency. Both renderings share the same camera axes,
 * turn by Yaw, projection and rasteriser.
 */
#include "Looks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace looks {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The play camera's line of sight (its position to its target) and the screen axes across it.
const glm::vec3 kView = glm::normalize(glm::vec3(0.f, -14.5f, 12.4f));
// The view direction is about (0, -0.76, 0.65), so this comes out as (-1, 0, 0): screen right is
// the world's negative x.
const glm::vec3 kRight = glm::normalize(glm::cross(kView, glm::vec3(0.f, 1.f, 0.f)));
// Needs no normalising, as the cross product of two perpendicular unit vectors already has length
// one. It is about (0, 0.65, 0.76).
const glm::vec3 kUp = glm::cross(kRight, kView);

// The renderer's default lighting, which the play scene keeps.
const glm::vec3 kTowardsKey = -glm::normalize(glm::vec3(-0.35f, -1.0f, -0.45f));
const glm::vec3 kKeyColour = glm::vec3(1.0f, 0.96f, 0.9f) * 0.72f;
const glm::vec3 kSky{0.5f, 0.52f, 0.6f};
const glm::vec3 kGround{0.36f, 0.32f, 0.34f};

// Lights one point with a sky and ground ambient, a rim boost of up to 22 percent where the
// surface turns edge-on, and a diffuse and specular key light. Expects a unit normal. The result
// is clamped to 0..1, which AverageLitColour relies on for its empty-pixel marker.
glm::vec3 Shade(glm::vec3 n, glm::vec3 albedo) {
  const glm::vec3 toEye = -kView;
  const float rim = 1.f - std::max(glm::dot(n, toEye), 0.f);
  // Maps n.y from -1..1 to 0..1: straight up takes the sky colour, straight down the ground
  // colour, and a vertical wall the even mix.
  const glm::vec3 ambient = glm::mix(kGround, kSky, n.y * 0.5f + 0.5f);
  const glm::vec3 base = albedo * ambient * (1.f + 0.22f * rim * rim * rim);
  const float ndl = std::max(glm::dot(n, kTowardsKey), 0.f);
  float highlight = std::pow(std::max(glm::dot(n, glm::normalize(toEye + kTowardsKey)), 0.f), 32.f);
  // Without this cut a surface turned away from the key light could still shine, because the half
  // vector can face the normal when the light does not.
  highlight *= ndl > 0.001f ? 0.3f : 0.f;
  return glm::clamp(base + kKeyColour * (albedo * ndl + highlight), glm::vec3(0.f), glm::vec3(1.f));
}

// Parallel arrays in the mesh's vertex order, so the mesh's indices address them directly. Depth
// grows away from the eye.
struct Screen {
  std::vector<glm::vec2> xy;
  std::vector<float> depth;
  std::vector<glm::vec3> normal;
};

// An orthographic projection: no perspective divide, so size on screen does not depend on
// distance. Turning the normals by the same rotation is enough, since no scale is applied.
Screen Project(const engine::Mesh& mesh, glm::quat rotation) {
  Screen s;
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 p = rotation * mesh.positions[i];
    s.xy.emplace_back(glm::dot(p, kRight), glm::dot(p, kUp));
    s.depth.push_back(glm::dot(p, kView));
    s.normal.push_back(glm::normalize(rotation * mesh.normals[i]));
  }
  return s;
}

// Calls `pixel(x, y, a, b, c)` with barycentric weights for every pixel centre inside a triangle
// (both windings: silhouettes do not care which way a triangle faces).
template <class Fn>
void Rasterise(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, int width, int height, Fn pixel) {
  // Twice the signed area, its sign given by the winding. Dividing the weights by it cancels that
  // sign, which is how both windings pass the same test.
  const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (std::abs(area) < 1e-12f) return;
  // Clamping the box to the raster means callers can index their buffers with x and y unchecked.
  // Parts of a triangle outside are cut off.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
  const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
  const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 q(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float a = ((p1.x - q.x) * (p2.y - q.y) - (p2.x - q.x) * (p1.y - q.y)) / area;
      const float b = ((p2.x - q.x) * (p0.y - q.y) - (p0.x - q.x) * (p2.y - q.y)) / area;
      const float c = 1.f - a - b;
      // Zero weights count as inside, so a pixel centre on a shared edge is reported for both
      // triangles. Callbacks must tolerate repeats, as setting a flag or testing depth does.
      if (a >= 0.f && b >= 0.f && c >= 0.f) pixel(x, y, a, b, c);
    }
  }
}

// Where a mask is centred, in projected units, and how far it is magnified. The defaults stand
// when no pixel is covered.
struct Frame {
  glm::vec2 centre{0.f};
  float pixelsPerUnit = 1.f;
};

// A fine coverage raster to measure the projected area and its centroid.
Frame EqualAreaFrame(const Screen& s, const engine::Mesh& mesh) {
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (glm::vec2 p : s.xy) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  constexpr int kFine = 192;
  // The longer side of the bounds fills the 192 pixels, and one factor serves both axes to keep
  // the proportions.
  const float k = static_cast<float>(kFine) / std::max(hi.x - lo.x, hi.y - lo.y);
  // Marking pixels instead of summing triangle areas counts overlapping front and back surfaces
  // once.
  std::vector<std::uint8_t> covered(kFine * kFine, 0);
  auto map = [&](glm::vec2 p) { return (p - lo) * k; };
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Rasterise(map(s.xy[mesh.indices[t]]), map(s.xy[mesh.indices[t + 1]]), map(s.xy[mesh.indices[t + 2]]), kFine, kFine,
              [&](int x, int y, float, float, float) { covered[static_cast<std::size_t>(y * kFine + x)] = 1; });
  }
  double count = 0.0, sx = 0.0, sy = 0.0;
  for (int y = 0; y < kFine; ++y) {
    for (int x = 0; x < kFine; ++x) {
      if (!covered[static_cast<std::size_t>(y * kFine + x)]) continue;
      count += 1.0;
      sx += x + 0.5;
      sy += y + 0.5;
    }
  }
  Frame f;
  if (count == 0.0) return f;
  // Dividing by k brings the pixel centroid back to projected units before the corner is added.
  f.centre = lo + glm::vec2(static_cast<float>(sx / count), static_cast<float>(sy / count)) / k;
  const double area = count / (static_cast<double>(k) * k);
  // A fifth of the mask: room for long shapes before they reach the edge.
  f.pixelsPerUnit = static_cast<float>(std::sqrt(0.2 * kMaskSize * kMaskSize / area));
  return f;
}

float Yaw(const engine::Mesh& mesh, glm::quat rest) {
  // The turn about the vertical that shows the widest side across the screen.
  float best = 0.f, bestWidth = -1.f;
  // The hull suffices, because the extreme points in any direction lie on it.
  const std::vector<glm::vec3> hull = mesh.HullPoints();
  // Steps of 5 degrees from 0 to 175. A further half turn would only mirror the extent across the
  // screen and give the same widths again.
  for (int step = 0; step < 36; ++step) {
    const float yaw = static_cast<float>(step) * 5.f * kPi / 180.f;
    const glm::quat q = glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)) * rest;
    float lo = std::numeric_limits<float>::max(), hi = -lo;
    for (const glm::vec3& p : hull) {
      const float x = glm::dot(q * p, kRight);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    // The margin keeps the earliest angle among near-equal widths, so rounding noise on a round
    // shape does not pick the pose.
    if (hi - lo > bestWidth + 1e-4f) {
      bestWidth = hi - lo;
      best = yaw;
    }
  }
  return best;
}

// Decodes sRGB channel by channel: 0.5 on the display is about 0.214 in linear light.
glm::vec3 ToLinear(glm::vec3 c) {
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = c[i] <= 0.04045f ? c[i] / 12.92f : std::pow((c[i] + 0.055f) / 1.055f, 2.4f);
  return out;
}

// The inverse of ToLinear, with values outside 0..1 clamped first.
glm::vec3 ToDisplay(glm::vec3 c) {
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    const float v = std::clamp(c[i], 0.f, 1.f);
    out[i] = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
  }
  return out;
}

}  // namespace

// Drops all copies in one world and reports how each lies at the end. The mesh is used just to
// measure the lowest point; the collisions come from the shape.
std::vector<Rest> DropOnFloor(const engine::Mesh& mesh, const engine::ShapeDesc& shape, float scale, int drops) {
  engine::PhysicsWorld world;
  engine::BodyDesc floor;
  floor.shape = engine::ShapeDesc::Box({200.f, 0.5f, 200.f});
  floor.mass = 0.f;
  floor.position = {0.f, -0.5f, 0.f};
  floor.friction = 0.6f;
  world.AddBody(floor);
  std::vector<engine::BodyId> bodies;
  for (int i = 0; i < drops; ++i) {
    // Tumbled by a golden-angle spiral of axes and angles: the same every run.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(drops);
    const float phi = static_cast<float>(i) * 2.39996f;
    const glm::vec3 axis(std::sqrt(1.f - (1.f - 2.f * t) * (1.f - 2.f * t)) * std::cos(phi), 1.f - 2.f * t,
                         std::sqrt(1.f - (1.f - 2.f * t) * (1.f - 2.f * t)) * std::sin(phi));
    engine::BodyDesc d;
    d.shape = shape;
    d.mass = 1.f;
    d.friction = 0.6f;
    d.scale = glm::vec3(scale);
    // Rows of eight, 4 units apart, so that the copies start clear of each other: drop 10 starts
    // at x = 8, z = 4.
    d.position = {static_cast<float>(i % 8) * 4.f, 1.5f, static_cast<float>(i / 8) * 4.f};
    d.rotation = glm::angleAxis(static_cast<float>(i) * 2.39996f * 1.3f + 0.4f, glm::normalize(axis));
    bodies.push_back(world.AddBody(d));
  }
  bool allAsleep = false;
  // At most 15 simulated seconds (750 steps of 0.02), less once every body sleeps.
  for (int step = 0; step < 750 && !allAsleep; ++step) {
    world.Step(0.02f);
    allAsleep = std::all_of(bodies.begin(), bodies.end(), [&](engine::BodyId b) { return world.IsSleeping(b); });
  }
  std::vector<Rest> rests;
  for (engine::BodyId b : bodies) {
    const engine::BodyTransform t = world.GetTransform(b);
    Rest r;
    r.rotation = t.rotation;
    // A body that has not been put to sleep but barely moves still counts as settled.
    r.settled = world.IsSleeping(b) || glm::length(world.LinearVelocity(b)) < 0.05f;
    float lowest = std::numeric_limits<float>::max();
    // Takes y = 0 as the floor's top, so a negative result means the visible mesh sinks into it.
    // The vertex is scaled before it is turned, by the same factor the body was given.
    for (const glm::vec3& p : mesh.positions) lowest = std::min(lowest, (t.position + t.rotation * (p * scale)).y);
    r.lowestAboveFloor = lowest;
    rests.push_back(r);
  }
  return rests;
}

// Groups settled drops by which side faces up and gives each group's share. The representative
// rotation is that of the group's first drop, so the order of the drops matters.
std::vector<Pose> StablePoses(const std::vector<Rest>& rests) {
  struct Cluster {
    glm::vec3 up;
    glm::quat rotation;
    int count;
  };
  std::vector<Cluster> clusters;
  const float cosLimit = std::cos(25.f * kPi / 180.f);
  for (const Rest& r : rests) {
    if (!r.settled) continue;
    // A turn about the vertical leaves this vector unchanged, so two drops that differ just in
    // heading fall into one group.
    const glm::vec3 up = glm::inverse(r.rotation) * glm::vec3(0.f, 1.f, 0.f);  // the body's side facing up
    // Within 25 degrees (a dot product of about 0.906) of the group's first member, which is not
    // averaged as the group grows. The first group that fits wins.
    auto it = std::find_if(clusters.begin(), clusters.end(), [&](const Cluster& c) { return glm::dot(c.up, up) >= cosLimit; });
    if (it == clusters.end()) {
      clusters.push_back({up, r.rotation, 1});
    } else {
      ++it->count;
    }
  }
  // A side that came up once is treated as a fluke, unless no side came up twice; then all are
  // kept.
  const bool anyTwice = std::any_of(clusters.begin(), clusters.end(), [](const Cluster& c) { return c.count >= 2; });
  std::vector<Pose> poses;
  for (const Cluster& c : clusters) {
    if (anyTwice && c.count < 2) continue;
    // The share is of all drops, unsettled ones included: of 10 drops with 7 flat, 2 on edge and 1
    // still moving, the poses get 0.7 and 0.2, which does not add up to 1.
    poses.push_back({c.rotation, static_cast<float>(c.count) / static_cast<float>(rests.size())});
  }
  if (poses.empty() && !rests.empty()) {
    // Nothing came to rest: the way the first one lies is all there is to go on.
    poses.push_back({rests.front().rotation, 0.f});
  }
  return poses;
}

// Turns the pose to its widest side, then draws it with equal area and its centroid in the middle,
// so that masks of different meshes differ by shape and not by size or position.
Mask Silhouette(const engine::Mesh& mesh, glm::quat rest) {
  const glm::quat rotation = glm::angleAxis(Yaw(mesh, rest), glm::vec3(0.f, 1.f, 0.f)) * rest;
  const Screen s = Project(mesh, rotation);
  const Frame f = EqualAreaFrame(s, mesh);
  Mask mask;
  auto map = [&](glm::vec2 p) { return (p - f.centre) * f.pixelsPerUnit + glm::vec2(kMaskSize * 0.5f); };
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Rasterise(map(s.xy[mesh.indices[t]]), map(s.xy[mesh.indices[t + 1]]), map(s.xy[mesh.indices[t + 2]]), kMaskSize,
              kMaskSize, [&](int x, int y, float, float, float) { mask.set(static_cast<std::size_t>(y * kMaskSize + x)); });
  }
  return mask;
}

// With 300 shared pixels out of 400 covered by either, the result is 0.75. Two empty masks give 0
// rather than dividing by zero.
float IntersectionOverUnion(const Mask& a, const Mask& b) {
  const std::size_t both = (a & b).count(), either = (a | b).count();
  return either == 0 ? 0.f : static_cast<float>(both) / static_cast<float>(either);
}

// Pools the visible pixels of all poses into one mean, so a pose counts by the number of pixels it
// covers.
glm::vec3 AverageLitColour(const engine::Mesh& mesh, const std::vector<Pose>& poses) {
  glm::dvec3 sum(0.0);
  double pixels = 0.0;
  constexpr int kSize = 96;
  for (const Pose& pose : poses) {
    const glm::quat rotation = glm::angleAxis(Yaw(mesh, pose.rotation), glm::vec3(0.f, 1.f, 0.f)) * pose.rotation;
    const Screen s = Project(mesh, rotation);
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (glm::vec2 p : s.xy) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const float k = static_cast<float>(kSize) / std::max(hi.x - lo.x, hi.y - lo.y);
    std::vector<float> depth(kSize * kSize, std::numeric_limits<float>::max());
    // Minus one marks a pixel no triangle reached; shaded colours cannot be negative.
    std::vector<glm::vec3> colour(kSize * kSize, glm::vec3(-1.f));
    auto map = [&](glm::vec2 p) { return (p - lo) * k; };
    const bool painted = mesh.HasColors();
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
      Rasterise(map(s.xy[i0]), map(s.xy[i1]), map(s.xy[i2]), kSize, kSize, [&](int x, int y, float a, float b, float c) {
        // Plain linear interpolation is exact here because the projection has no perspective.
        const float z = a * s.depth[i0] + b * s.depth[i1] + c * s.depth[i2];
        const std::size_t at = static_cast<std::size_t>(y * kSize + x);
        // Keeps the surface nearest to the eye, so hidden walls and back faces do not tint the
        // average. On a tie the earlier triangle stays.
        if (z >= depth[at]) return;
        depth[at] = z;
        // Blending unit normals shortens them, and Shade needs unit length.
        const glm::vec3 n = glm::normalize(a * s.normal[i0] + b * s.normal[i1] + c * s.normal[i2]);
        const glm::vec3 albedo = painted ? glm::vec3(a * mesh.colors[i0] + b * mesh.colors[i1] + c * mesh.colors[i2])
                                         : glm::vec3(mesh.baseColor);
        colour[at] = Shade(n, albedo);
      });
    }
    for (const glm::vec3& c : colour) {
      if (c.x < 0.f) continue;
      // Averages light, not display values: half black and half white pixels give 0.5 linear,
      // which displays as about 0.735 instead of 0.5.
      sum += glm::dvec3(ToLinear(c));
      pixels += 1.0;
    }
  }
  return pixels > 0.0 ? ToDisplay(glm::vec3(sum / pixels)) : glm::vec3(0.f);
}

// Converts a display colour to CIE Lab, first passing it through the chosen colour vision
// simulation. Any other Vision value leaves the colour as it is.
glm::vec3 Lab(glm::vec3 displayRgb, Vision vision) {
  glm::vec3 rgb = ToLinear(glm::clamp(displayRgb, glm::vec3(0.f), glm::vec3(1.f)));
  // Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
  if (vision == Vision::Deuteranopia) {
    // Each row sums to about 1, here and in the matrix below, so greys come through unchanged and
    // just the hues shift.
    rgb = glm::vec3(0.367322f * rgb.r + 0.860646f * rgb.g - 0.227968f * rgb.b,
                    0.280085f * rgb.r + 0.672501f * rgb.g + 0.047413f * rgb.b,
                    -0.011820f * rgb.r + 0.042940f * rgb.g + 0.968881f * rgb.b);
  } else if (vision == Vision::Protanopia) {
    rgb = glm::vec3(0.152286f * rgb.r + 1.052583f * rgb.g - 0.204868f * rgb.b,
                    0.114503f * rgb.r + 0.786281f * rgb.g + 0.099216f * rgb.b,
                    -0.003882f * rgb.r - 0.048116f * rgb.g + 1.051998f * rgb.b);
  }
  // The simulation can leave the gamut: pure blue gets a red of about -0.228 under deuteranopia,
  // which becomes 0.
  rgb = glm::clamp(rgb, glm::vec3(0.f), glm::vec3(1.f));
  const float x = 0.4124564f * rgb.r + 0.3575761f * rgb.g + 0.1804375f * rgb.b;
  const float y = 0.2126729f * rgb.r + 0.7151522f * rgb.g + 0.0721750f * rgb.b;
  const float z = 0.0193339f * rgb.r + 0.1191920f * rgb.g + 0.9503041f * rgb.b;
  // A cube root with a straight segment near black, where the root's slope would grow without
  // limit.
  auto f = [](float t) { return t > 216.f / 24389.f ? std::cbrt(t) : (24389.f / 27.f * t + 16.f) / 116.f; };
  // Dividing by the D65 white makes white come out as L = 100 with a and b at about 0.
  const float fx = f(x / 0.95047f), fy = f(y), fz = f(z / 1.08883f);
  return {116.f * fy - 16.f, 500.f * (fx - fy), 200.f * (fy - fz)};
}

// The CIEDE2000 difference with all weighting factors at 1. Identical colours give 0, and swapping
// the arguments does not change the result.
float DeltaE2000(glm::vec3 lab1, glm::vec3 lab2) {
  const double L1 = lab1.x, a1 = lab1.y, b1 = lab1.z, L2 = lab2.x, a2 = lab2.y, b2 = lab2.z;
  const double pi = std::numbers::pi;
  auto deg = [&](double r) { return r * 180.0 / pi; };
  auto rad = [&](double d) { return d * pi / 180.0; };
  const double C1 = std::hypot(a1, b1), C2 = std::hypot(a2, b2);
  const double Cbar = (C1 + C2) / 2.0;
  // Stretches the a axis for dull colours: G is 0.5 at zero chroma and fades towards 0 as chroma
  // rises well above 25.
  const double G = 0.5 * (1.0 - std::sqrt(std::pow(Cbar, 7) / (std::pow(Cbar, 7) + std::pow(25.0, 7))));
  const double a1p = (1.0 + G) * a1, a2p = (1.0 + G) * a2;
  const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
  auto hue = [&](double b, double ap) {
    if (b == 0.0 && ap == 0.0) return 0.0;
    double h = deg(std::atan2(b, ap));
    // atan2 returns -180..180, so -45 becomes 315 and hues compare on one 0..360 scale.
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  const double dLp = L2 - L1, dCp = C2p - C1p;
  double dhp = 0.0;
  if (C1p * C2p != 0.0) {
    dhp = h2p - h1p;
    // Takes the short way round the circle: from 350 to 10 the raw difference of -340 becomes +20.
    // If either colour is grey, the hue difference stays 0.
    if (dhp > 180.0) dhp -= 360.0;
    else if (dhp < -180.0) dhp += 360.0;
  }
  const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(rad(dhp) / 2.0);
  const double Lbarp = (L1 + L2) / 2.0, Cbarp = (C1p + C2p) / 2.0;
  // Left as the sum when one colour is grey: its hue is 0, so the sum is the other's hue.
  double hbarp = h1p + h2p;
  if (C1p * C2p != 0.0) {
    // Hues on both sides of 0 need a wrapped mean: 350 and 10 give (360 - 360) / 2 = 0, where a
    // plain mean would say 180.
    if (std::abs(h1p - h2p) <= 180.0) hbarp /= 2.0;
    else hbarp = (h1p + h2p < 360.0) ? (hbarp + 360.0) / 2.0 : (hbarp - 360.0) / 2.0;
  }
  const double T = 1.0 - 0.17 * std::cos(rad(hbarp - 30.0)) + 0.24 * std::cos(rad(2.0 * hbarp)) +
                   0.32 * std::cos(rad(3.0 * hbarp + 6.0)) - 0.20 * std::cos(rad(4.0 * hbarp - 63.0));
  const double dTheta = 30.0 * std::exp(-std::pow((hbarp - 275.0) / 25.0, 2));
  const double Rc = 2.0 * std::sqrt(std::pow(Cbarp, 7) / (std::pow(Cbarp, 7) + std::pow(25.0, 7)));
  const double Sl = 1.0 + 0.015 * std::pow(Lbarp - 50.0, 2) / std::sqrt(20.0 + std::pow(Lbarp - 50.0, 2));
  const double Sc = 1.0 + 0.045 * Cbarp, Sh = 1.0 + 0.015 * Cbarp * T;
  // Couples the chroma and hue terms for saturated blues; dTheta peaks at a hue of 275 and dies
  // away quickly on both sides.
  const double Rt = -std::sin(rad(2.0 * dTheta)) * Rc;
  const double l = dLp / Sl, c = dCp / Sc, h = dHp / Sh;
  return static_cast<float>(std::sqrt(l * l + c * c + h * h + Rt * c * h));
}

}  // namespace looks
