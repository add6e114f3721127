#include "content/meshes/ItemMeshes.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/Extruder.h"
#include "content/meshes/Primitives.h"
#include "engine/core/Assert.h"

namespace content {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

enum Shape {
  kCube, kTablet, kSphere, kCylinder, kCone, kTorus, kCapsule, kPyramid, kOctaGem, kStar,
  kHeart, kHexNut, kRing, kCross, kArrow, kCrescent, kDiamond, kMushroom, kBolt, kDumbbell,
};

constexpr const char* kShapeNames[ItemMeshes::kShapeCount] = {
    "cube", "tablet", "sphere", "cylinder", "cone", "torus", "capsule", "pyramid", "octagem", "star",
    "heart", "hexnut", "ring", "cross", "arrow", "crescent", "diamond", "mushroom", "bolt", "dumbbell",
};

constexpr const char* kColorNames[ItemMeshes::kColorCount] = {
    "red", "orange", "yellow", "green", "cyan", "blue", "purple", "pink",
};

constexpr glm::vec4 kPalette[ItemMeshes::kColorCount] = {
    {0.90f, 0.12f, 0.12f, 1.f}, {1.00f, 0.52f, 0.05f, 1.f}, {1.00f, 0.88f, 0.10f, 1.f},
    {0.22f, 0.78f, 0.20f, 1.f}, {0.10f, 0.80f, 0.90f, 1.f}, {0.15f, 0.32f, 0.95f, 1.f},
    {0.60f, 0.25f, 0.90f, 1.f}, {1.00f, 0.45f, 0.75f, 1.f},
};

// Second tones of the two-part items, kept out of the palette so the main colour still reads.
constexpr glm::vec4 kStemCream{1.00f, 0.93f, 0.80f, 1.f};
constexpr glm::vec4 kBarGrey{0.55f, 0.56f, 0.60f, 1.f};

Contour Circle(glm::vec2 centre, float radius, int points, float fromDegrees = 0.f, float toDegrees = 360.f,
               bool includeEnd = false) {
  Contour c;
  const int last = includeEnd ? points : points - 1;
  for (int k = 0; k <= last; ++k) {
    const float t = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(k) / points) * kPi / 180.f;
    c.push_back(centre + radius * glm::vec2(std::cos(t), std::sin(t)));
  }
  return c;
}

engine::Mesh Extruded(const std::vector<Contour>& contours, float depth, float smoothDegrees = 40.f) {
  std::string error;
  engine::Mesh mesh = Extruder::Extrude(contours, depth, smoothDegrees, &error);
  TK_ASSERT(!mesh.Empty(), "item outline did not extrude: " + error);
  return mesh;
}

engine::Mesh Star() {
  Contour c;
  for (int k = 0; k < 10; ++k) {
    const float t = kPi * 0.5f + kPi * static_cast<float>(k) / 5.f;
    c.push_back((k % 2 == 0 ? 1.f : 0.45f) * glm::vec2(std::cos(t), std::sin(t)));
  }
  return Extruded({c}, 0.45f);
}

engine::Mesh Heart() {
  Contour c;
  const int n = 64;
  for (int k = 0; k < n; ++k) {
    const float t = 2.f * kPi * static_cast<float>(k) / n;
    const float s = std::sin(t);
    c.emplace_back(16.f * s * s * s / 16.f,
                   (13.f * std::cos(t) - 5.f * std::cos(2.f * t) - 2.f * std::cos(3.f * t) - std::cos(4.f * t)) / 16.f);
  }
  return Extruded({c}, 0.5f);
}

engine::Mesh Crescent() {
  // The outer disc less an offset disc; the horns are where the two circles cross.
  const float r0 = 1.f, r1 = 0.85f, offset = 0.5f;
  const float x = (r0 * r0 - r1 * r1 + offset * offset) / (2.f * offset);
  const float y = std::sqrt(r0 * r0 - x * x);
  const float outerFrom = std::atan2(y, x) * 180.f / kPi;
  const float innerFrom = std::atan2(-y, x - offset) * 180.f / kPi;
  Contour c = Circle({0.f, 0.f}, r0, 40, outerFrom, 360.f - outerFrom, true);
  Contour inner = Circle({offset, 0.f}, r1, 32, innerFrom, -360.f - innerFrom, true);
  c.insert(c.end(), inner.begin() + 1, inner.end() - 1);
  return Extruded({c}, 0.4f);
}

engine::Mesh Mushroom(glm::vec4 capColor) {
  std::vector<glm::vec2> cap{{0.f, 0.9f}};
  for (int k = 1; k <= 10; ++k) {
    const float t = kPi * 0.5f * static_cast<float>(k) / 10.f;
    cap.emplace_back(1.f * std::sin(t), 0.25f + 0.65f * std::cos(t));
  }
  cap.insert(cap.end(), {{0.95f, 0.15f}, {0.6f, 0.2f}, {0.3f, 0.25f}, {0.f, 0.3f}});
  LatheOptions o;
  o.segments = 28;
  engine::Mesh mesh = Primitives::Lathe(cap, o);
  mesh.Paint(capColor);
  o.segments = 18;
  engine::Mesh stem = Primitives::Lathe({{0.f, 0.5f}, {0.3f, 0.5f}, {0.36f, -0.6f}, {0.f, -0.6f}}, o);
  stem.Paint(kStemCream);
  mesh.Append(stem);
  return mesh;
}

engine::Mesh Dumbbell(glm::vec4 endColor) {
  engine::Mesh mesh;
  for (float side : {-1.f, 1.f}) {
    engine::Mesh end = Primitives::Sphere(0.42f, 20, 12);
    end.Transform(glm::translate(glm::mat4(1.f), {side * 0.62f, 0.f, 0.f}));
    end.Paint(endColor);
    mesh.Append(end);
  }
  engine::Mesh bar = Primitives::Cylinder(0.14f, 1.24f, 12);
  bar.Transform(glm::rotate(glm::mat4(1.f), kPi * 0.5f, {0.f, 0.f, 1.f}));
  bar.Paint(kBarGrey);
  mesh.Append(bar);
  return mesh;
}

engine::Mesh Faceted(const std::vector<glm::vec2>& profile, int segments, float phaseDegrees) {
  LatheOptions o;
  o.segments = segments;
  o.faceted = true;
  o.phaseDegrees = phaseDegrees;
  return Primitives::Lathe(profile, o);
}

engine::Mesh BuildShape(int shape, glm::vec4 color) {
  switch (shape) {
    case kCube: return Primitives::Box(glm::vec3(0.5f));
    case kTablet: return Primitives::RoundedBox({0.8f, 0.25f, 0.55f}, 0.12f);
    case kSphere: return Primitives::Sphere(0.5f);
    case kCylinder: return Primitives::Cylinder(0.4f, 1.1f);
    case kCone: return Primitives::Cone(0.5f, 1.f);
    case kTorus: return Primitives::Torus(0.55f, 0.22f);
    case kCapsule: return Primitives::Capsule(0.35f, 1.6f);
    case kPyramid: return Faceted({{0.f, 0.65f}, {0.8f, -0.5f}, {0.f, -0.5f}}, 4, 45.f);
    case kOctaGem: return Faceted({{0.f, 1.f}, {0.55f, 0.f}, {0.f, -1.f}}, 4, 0.f);
    case kStar: return Star();
    case kHeart: return Heart();
    case kHexNut: return Extruded({Circle({0.f, 0.f}, 1.f, 6), Circle({0.f, 0.f}, 0.42f, 24)}, 0.6f);
    case kRing: return Extruded({Circle({0.f, 0.f}, 1.f, 48), Circle({0.f, 0.f}, 0.68f, 40)}, 0.3f);
    case kCross:
      return Extruded({{{0.3f, 0.3f}, {0.3f, 1.f}, {-0.3f, 1.f}, {-0.3f, 0.3f}, {-1.f, 0.3f}, {-1.f, -0.3f},
                        {-0.3f, -0.3f}, {-0.3f, -1.f}, {0.3f, -1.f}, {0.3f, -0.3f}, {1.f, -0.3f}, {1.f, 0.3f}}},
                      0.5f);
    case kArrow:
      return Extruded({{{-1.f, -0.22f}, {0.2f, -0.22f}, {0.2f, -0.6f}, {1.f, 0.f}, {0.2f, 0.6f}, {0.2f, 0.22f},
                        {-1.f, 0.22f}}},
                      0.35f);
    case kCrescent: return Crescent();
    case kDiamond: return Faceted({{0.f, 0.45f}, {0.5f, 0.45f}, {0.85f, 0.15f}, {0.f, -0.85f}}, 8, 0.f);
    case kMushroom: return Mushroom(color);
    case kBolt:
      return Extruded({{{-0.1f, 1.f}, {-0.55f, -0.1f}, {-0.05f, -0.1f}, {-0.25f, -1.f}, {0.55f, 0.2f},
                        {0.05f, 0.2f}, {0.35f, 1.f}}},
                      0.35f);
    case kDumbbell: return Dumbbell(color);
    default: break;
  }
  TK_ASSERT(false, "ItemMeshes: unknown shape " + std::to_string(shape));
  return {};
}

}  // namespace

int ItemMeshes::ShapeOf(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::ShapeOf: index out of range");
  return index % kShapeCount;
}

int ItemMeshes::ColorOf(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::ColorOf: index out of range");
  // The shape repeats every twenty indices; shifting the colour by one on each lap (21 is prime
  // to 8) gives every lap's shapes new colours.
  return (index + index / kShapeCount) % kColorCount;
}

const char* ItemMeshes::ShapeName(int shape) {
  TK_ASSERT(shape >= 0 && shape < kShapeCount, "ItemMeshes::ShapeName: shape out of range");
  return kShapeNames[shape];
}

const char* ItemMeshes::ColorName(int color) {
  TK_ASSERT(color >= 0 && color < kColorCount, "ItemMeshes::ColorName: colour out of range");
  return kColorNames[color];
}

glm::vec4 ItemMeshes::PaletteColor(int color) {
  TK_ASSERT(color >= 0 && color < kColorCount, "ItemMeshes::PaletteColor: colour out of range");
  return kPalette[color];
}

engine::Mesh ItemMeshes::Build(int index) {
  const int shape = ShapeOf(index), color = ColorOf(index);
  const glm::vec4 rgba = kPalette[color];
  engine::Mesh mesh = BuildShape(shape, rgba);
  // Two-part items keep their per-vertex tones; the base colour is the one that names the kind.
  mesh.baseColor = rgba;
  mesh.FitToExtent(kExtent);
  char name[48];
  std::snprintf(name, sizeof name, "item_%03d_%s_%s", index, kShapeNames[shape], kColorNames[color]);
  mesh.name = name;
  return mesh;
}

const std::vector<engine::Mesh>& ItemMeshes::All() {
  static const std::vector<engine::Mesh> meshes = [] {
    std::vector<engine::Mesh> out;
    out.reserve(kCount);
    for (int i = 0; i < kCount; ++i) out.push_back(Build(i));
    return out;
  }();
  return meshes;
}

}  // namespace content
