// Meshes and sprites made in code: the shapes the renderer's culling and blending rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "app/view/render/PrimitiveMeshes.h"
#include "app/view/render/ShadowProxy.h"
#include "app/view/render/SpriteFactory.h"

using namespace view;

namespace {

// The mesh is held as a function so that it is built inside the test that checks it, not when the
// suite is registered.
struct MeshCase {
  const char* name;
  std::function<MeshData()> make;
};

// gtest finds this by argument type and uses it in failure messages, which would otherwise show
// the raw bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveShapes : public ::testing::TestWithParam<MeshCase> {};

// Back faces are culled, so a triangle wound the wrong way is a hole in the object.
TEST_P(PrimitiveShapes, AreClosedAndFaceOutward) {
  const MeshData m = GetParam().make();
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  int inward = 0, degenerate = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.positions.size());
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // With counterclockwise winding this points out of the front side, and its length is twice the
    // triangle's area.
    const glm::vec3 face = glm::cross(b - a, c - a);
    // A triangle collapsed to a line or a point faces nowhere, so it is counted apart instead of
    // being judged by a meaningless direction.
    if (glm::length(face) < 1e-9f) {
      ++degenerate;
      continue;
    }
    // Only the sign of the dot product is used, so the three normals can be summed without
    // averaging.
    const glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    if (glm::dot(face, n) <= 0.0f) ++inward;
  }
  EXPECT_EQ(inward, 0);
  // Allows roughly one triangle in ten. A mesh of 12 triangles gives 12 / 10 + 1 = 2, so one may
  // be degenerate; below ten triangles none may.
  EXPECT_LT(degenerate, int(m.indices.size() / 3 / 10) + 1);
  for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    PrimitiveMeshes, PrimitiveShapes,
    ::testing::Values(MeshCase{"box", [] { return PrimitiveMeshes::Box({1.0f, 2.0f, 3.0f}); }},
                      MeshCase{"rounded_box", [] { return PrimitiveMeshes::RoundedBox({1.0f, 0.6f, 1.4f}, 0.2f); }},
                      MeshCase{"sphere", [] { return PrimitiveMeshes::Sphere(0.5f); }},
                      MeshCase{"cylinder", [] { return PrimitiveMeshes::Cylinder(0.4f, 1.0f); }},
                      MeshCase{"cone", [] { return PrimitiveMeshes::Cone(0.5f, 1.0f); }},
                      MeshCase{"torus", [] { return PrimitiveMeshes::Torus(0.4f, 0.15f); }},
                      MeshCase{"floor", [] { return PrimitiveMeshes::Floor(4.0f, 3); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The shadow pass draws the proxy, so it must keep the caster's extent and its outward winding
// (the pass culls front faces) while costing clearly fewer triangles.
TEST(ShadowProxy, KeepsTheShapeWithFewerTriangles) {
  struct Case {
    const char* name;
    MeshData mesh;
    float ring;  // a torus's core radius: its inner wall faces the ring, not the centre
  };
  const Case cases[] = {{"rounded box", PrimitiveMeshes::RoundedBox({1.0f, 0.8f, 1.2f}, 0.22f), 0.0f},
                        {"sphere", PrimitiveMeshes::Sphere(0.5f, 16, 32), 0.0f},
                        {"torus", PrimitiveMeshes::Torus(0.4f, 0.15f, 32, 16), 0.4f}};
  for (const Case& c : cases) {
    const MeshData& m = c.mesh;
    const ShadowProxyMesh proxy = ShadowProxy::Build(m.positions, m.indices);
    // Fewer than two thirds of the indices, written without a division: a mesh of 900 must come
    // down below 600.
    EXPECT_LT(proxy.indices.size() * 3, m.indices.size() * 2) << c.name;
    // The bounds start inside out, so the first point sets both ends.
    glm::vec3 lo(1e9f), hi(-1e9f), plo(1e9f), phi(-1e9f);
    for (const glm::vec3& p : m.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    for (const glm::vec3& p : proxy.positions) {
      plo = glm::min(plo, p);
      phi = glm::max(phi, p);
    }
    for (int axis = 0; axis < 3; ++axis) {
      // The proxy may not stick out of the mesh beyond rounding, and below it must span over 80%
      // of each axis: a side of 1.0 needs more than 0.8.
      EXPECT_GE(plo[axis], lo[axis] - 1e-5f) << c.name;
      EXPECT_LE(phi[axis], hi[axis] + 1e-5f) << c.name;
      EXPECT_GT(phi[axis] - plo[axis], 0.8f * (hi[axis] - lo[axis])) << c.name << " axis " << axis;
    }
    int outward = 0;
    const int triangles = int(proxy.indices.size() / 3);
    for (size_t i = 0; i < proxy.indices.size(); i += 3) {
      const glm::vec3 a = proxy.positions[proxy.indices[i]], b = proxy.positions[proxy.indices[i + 1]],
                      d = proxy.positions[proxy.indices[i + 2]];
      const glm::vec3 centroid = (a + b + d) / 3.0f;
      const glm::vec2 flat(centroid.x, centroid.z);
      // For a torus this is the nearest point on its core circle: the centroid is dropped to
      // height 0 and scaled to the ring's radius. With ring 0.4, a centroid at x 0.3, z 0.4 is 0.5
      // from the axis and gives (0.24, 0, 0.32). The other shapes are measured from the origin.
      const glm::vec3 core =
          c.ring > 0.0f ? glm::vec3(flat.x, 0.0f, flat.y) * (c.ring / glm::length(flat)) : glm::vec3(0.0f);
      outward += glm::dot(glm::cross(b - a, d - a), centroid - core) > 0.0f;
    }
    // Up to about a tenth may fail the test, since it judges by position alone: of 100 triangles
    // at least 91 must face outward.
    EXPECT_GT(outward, triangles * 9 / 10) << c.name;
  }
}

class SpriteKinds : public ::testing::TestWithParam<SpriteKind> {};

TEST_P(SpriteKinds, HaveInkAndSoftEdges) {
  const Image img = SpriteFactory::Make(GetParam());
  ASSERT_FALSE(img.Empty());
  int solid = 0, partial = 0, clear = 0;
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) {
      // Each pixel falls into exactly one of the three groups, so together they add up to total.
      const int a = img.At(x, y).a;
      solid += a == 255;
      partial += a > 0 && a < 255;
      clear += a == 0;
    }
  }
  const int total = img.Width() * img.Height();
  // At least some 2% of the pixels must be drawn: a 64 by 64 image has 4096, and 4096 / 50 = 81
  // has to be exceeded.
  EXPECT_GT(solid + partial, total / 50) << "almost nothing drawn";
  // White has to pass only the ink check above, not the checks for soft edges and clear
  // surroundings.
  if (GetParam() != SpriteKind::White) {
    EXPECT_GT(partial, 0) << "no anti-aliased pixels";
    EXPECT_GT(clear + partial, total / 10) << "no transparent surroundings";
  }
}

// Relies on the kinds running from 0 without gaps and on Count coming last. A kind added before
// Count is then tested without a change here.
std::vector<SpriteKind> AllSprites() {
  std::vector<SpriteKind> kinds;
  for (int i = 0; i < int(SpriteKind::Count); ++i) kinds.push_back(SpriteKind(i));
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(SpriteFactory, SpriteKinds, ::testing::ValuesIn(AllSprites()),
                         [](const auto& info) {
                           std::string name(SpriteFactory::Name(info.param));
                           // gtest allows only letters, digits and underscores in these names, so
                           // a sprite named "a-b" is listed as "a_b".
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
