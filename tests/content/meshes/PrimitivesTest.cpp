// Scene primitives and the mesh helpers they rest on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "MeshChecks.h"
#include "content/meshes/Extruder.h"
#include "content/meshes/Primitives.h"

namespace {

using content::Primitives;

// Builds each solid once and compares it with its ideal bounding size and volume. Closedness is
// checked before volume because a signed volume means little on an open surface.
TEST(Primitives, SolidsAreClosedFacingOutwardsAndTheAskedSize) {
  struct Case {
    const char* name;
    std::function<engine::Mesh()> build;
    glm::vec3 size;
    double volume;  // of the ideal shape; the tessellated one is a little smaller
  };
  const float pi = 3.14159265f;
  // Box and RoundedBox take half extents, so {1, 0.5, 2} measures 2 x 1 x 4, while Tile takes its
  // full width and depth. The capsule's length includes its caps: 2 - 2 * 0.25 leaves a 1.5
  // cylinder plus one whole sphere. The torus spans 2 * (1 + 0.25) = 2.5. Each rounded tile corner
  // loses r * r * (1 - pi / 4), so four lose 0.15 * 0.15 * (4 - pi), about 0.019 of the 0.6 area.
  const Case cases[] = {
      {"box", [] { return Primitives::Box({1.f, 0.5f, 2.f}); }, {2.f, 1.f, 4.f}, 8.0},
      // Core box, slabs on the faces, quarter cylinders on the edges, sphere octants on the corners.
      {"rounded box", [] { return Primitives::RoundedBox({1.f, 0.5f, 2.f}, 0.2f); }, {2.f, 1.f, 4.f},
       1.6 * 0.6 * 3.6 + 0.4 * (1.6 * 0.6 + 0.6 * 3.6 + 3.6 * 1.6) + pi * 0.04 * (1.6 + 0.6 + 3.6) +
           4.0 / 3 * pi * 0.008},
      {"sphere", [] { return Primitives::Sphere(0.5f); }, {1.f, 1.f, 1.f}, 4.0 / 3 * pi * 0.125},
      {"cylinder", [] { return Primitives::Cylinder(0.5f, 2.f); }, {1.f, 2.f, 1.f}, pi * 0.25 * 2},
      {"cone", [] { return Primitives::Cone(0.5f, 1.5f); }, {1.f, 1.5f, 1.f}, pi * 0.25 * 1.5 / 3},
      {"capsule", [] { return Primitives::Capsule(0.25f, 2.f); }, {0.5f, 2.f, 0.5f},
       pi * 0.0625 * 1.5 + 4.0 / 3 * pi * 0.015625},
      {"torus", [] { return Primitives::Torus(1.f, 0.25f); }, {2.5f, 0.5f, 2.5f}, 2 * pi * pi * 1 * 0.0625},
      {"tile", [] { return Primitives::Tile({1.f, 0.6f}, 0.1f, 0.15f); }, {1.f, 0.1f, 0.6f},
       (0.6 - 0.15 * 0.15 * (4 - pi)) * 0.1},
  };
  for (const Case& k : cases) {
    // Names the solid in any failure below, since all cases share the same checks.
    SCOPED_TRACE(k.name);
    const engine::Mesh m = k.build();
    EXPECT_EQ(m.Validate(), "");
    const meshcheck::Topology t = meshcheck::Analyse(m);
    EXPECT_TRUE(t.Closed()) << "open " << t.openEdges << ", crowded " << t.crowdedEdges << ", flipped "
                            << t.flippedEdges << ", collapsed " << t.collapsedTriangles;
    EXPECT_EQ(t.components, 1);
    EXPECT_EQ(meshcheck::NormalsAgainstWinding(m), 0);
    const engine::MeshBounds b = m.Bounds();
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(b.Size()[a], k.size[a], 1e-3f) << "axis " << a;
    // The solids must be centred on the origin, not merely have the right size.
    EXPECT_LT(glm::length(b.Center()), 1e-5f);
    const double v = meshcheck::SignedVolume(m);
    // Flat facets cut inside a curved surface, so up to 5 % may be missing. The upper bound leaves
    // room only for rounding, which the box needs because its volume should be exactly 8.
    EXPECT_GT(v, k.volume * 0.95);
    EXPECT_LE(v, k.volume * 1.0001);
  }
}

// Sphere and rounded box have an Euler number of 2, so (2 - 2) / 2 gives no hole.
TEST(Primitives, TorusHasAHoleAndTheRestNone) {
  EXPECT_EQ(meshcheck::Analyse(Primitives::Torus(1.f, 0.25f)).holes, 1);
  EXPECT_EQ(meshcheck::Analyse(Primitives::Sphere(1.f)).holes, 0);
  EXPECT_EQ(meshcheck::Analyse(Primitives::RoundedBox(glm::vec3(1.f), 0.3f)).holes, 0);
}

TEST(Primitives, PlaneIsOneSidedFacingUp) {
  const engine::Mesh m = Primitives::Plane({4.f, 2.f});
  EXPECT_EQ(m.Validate(), "");
  EXPECT_EQ(m.TriangleCount(), 2u);
  // Two triangles have five distinct edges: the diagonal is used twice, and the four outer ones
  // once each and so count as open.
  EXPECT_EQ(meshcheck::Analyse(m).openEdges, 4);
  EXPECT_EQ(meshcheck::NormalsAgainstWinding(m), 0);
  for (const glm::vec3& n : m.normals) EXPECT_EQ(n, glm::vec3(0.f, 1.f, 0.f));
  // Plane takes full extents: 4 x 2 reaches from -2 to 2 in x and from -1 to 1 in z.
  EXPECT_EQ(m.Bounds().min, glm::vec3(-2.f, 0.f, -1.f));
  EXPECT_EQ(m.Bounds().max, glm::vec3(2.f, 0.f, 1.f));
}

// With the radius equal to the half extent the core box shrinks to a point. The flat faces then
// have no area left, and Closed() also fails if any of their triangles remain in collapsed form.
TEST(Primitives, FullyRoundedBoxIsASphere) {
  const engine::Mesh m = Primitives::RoundedBox(glm::vec3(0.5f), 0.5f, 4);
  EXPECT_EQ(m.Validate(), "");
  EXPECT_TRUE(meshcheck::Analyse(m).Closed());
  for (const glm::vec3& p : m.positions) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
}

TEST(Extruder, HolesStayOpenWhicheverWayTheContoursWind) {
  // All three squares are written counter-clockwise and share a centre, with half sides of 1, 0.5
  // and 0.2. The last case lists the hole before the outer contour, so the result must not depend
  // on contour order either.
  const content::Contour outer{{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
  const content::Contour hole{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  const content::Contour island{{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, 0.2f}};
  auto reversed = [](content::Contour c) { return content::Contour(c.rbegin(), c.rend()); };
  // Same winding for both, opposite windings, and an island inside the hole.
  const std::vector<std::vector<content::Contour>> cases = {
      {outer, hole}, {reversed(outer), hole}, {outer, reversed(hole)}, {hole, outer, island}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    std::string error;
    const engine::Mesh m = content::Extruder::Extrude(cases[i], 0.4f, 40.f, &error);
    // Stops here on an empty mesh, because the checks below would only bury the extruder's own
    // reason.
    ASSERT_FALSE(m.Empty()) << error;
    EXPECT_EQ(m.Validate(), "");
    const meshcheck::Topology t = meshcheck::Analyse(m);
    EXPECT_TRUE(t.Closed());
    EXPECT_GT(meshcheck::SignedVolume(m), 0.0);
    EXPECT_EQ(meshcheck::NormalsAgainstWinding(m), 0);
    EXPECT_EQ(meshcheck::HitsAlongZ(m, {0.35f, 0.02f}), 0);  // in the hole
    // The two hits are the front and back caps. A probe on an edge between two cap triangles would
    // count both, so probe points must stay off such edges.
    EXPECT_EQ(meshcheck::HitsAlongZ(m, {0.75f, 0.03f}), 2);  // in the frame
    const bool withIsland = cases[i].size() == 3;
    // This point lies within 0.2 of the centre on both axes, so it meets the island when there is
    // one and empty space otherwise.
    EXPECT_EQ(meshcheck::HitsAlongZ(m, {0.03f, 0.11f}), withIsland ? 2 : 0);
    // The island touches nothing else and therefore forms a second component.
    EXPECT_EQ(t.components, withIsland ? 2 : 1);
    // The frame covers 2 * 2 - 1 * 1 = 3 and the island 0.4 * 0.4 = 0.16. At depth 0.4 that makes
    // 1.2 without the island and 1.264 with it.
    EXPECT_NEAR(meshcheck::SignedVolume(m), (withIsland ? 3.f + 0.16f : 3.f) * 0.4f, 1e-5);
  }
}

TEST(Extruder, UnusableOutlinesGiveAnEmptyMeshAndAReason) {
  // In order: no contour at all, only two points, three points on one line, and three points on
  // one spot.
  const std::vector<std::vector<content::Contour>> cases = {
      {}, {{{0.f, 0.f}, {1.f, 0.f}}}, {{{0.f, 0.f}, {1.f, 0.f}, {2.f, 0.f}}}, {{{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}}}};
  for (const auto& contours : cases) {
    std::string error;
    EXPECT_TRUE(content::Extruder::Extrude(contours, 0.5f, 40.f, &error).Empty());
    EXPECT_FALSE(error.empty());
  }
  // Starts empty again, and the square itself is usable, so the message can only come from the
  // zero depth.
  std::string error;
  const content::Contour square{{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  EXPECT_TRUE(content::Extruder::Extrude({square}, 0.f, 40.f, &error).Empty());
  EXPECT_FALSE(error.empty());
}

TEST(Extruder, CurvesShadeSmoothAndCornersStayHard) {
  content::Contour circle;
  // Stops one step short of the full turn, so the first point is not repeated. Neighbouring walls
  // turn by 360 / 32 = 11.25 degrees, against 90 on the square.
  for (int k = 0; k < 32; ++k) {
    const float t = 6.2831853f * static_cast<float>(k) / 32.f;
    circle.emplace_back(std::cos(t), std::sin(t));
  }
  const content::Contour square{{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
  const engine::Mesh disc = content::Extruder::Extrude({circle}, 0.5f);
  const engine::Mesh block = content::Extruder::Extrude({square}, 0.5f);
  // On a smooth wall each wall normal points straight out from the centre.
  for (std::size_t i = 0; i < disc.positions.size(); ++i) {
    // Leaves out the caps, whose normals point along z and have no radial direction to match.
    if (disc.normals[i].z != 0.f) continue;
    const glm::vec3 radial = glm::normalize(glm::vec3(disc.positions[i].x, disc.positions[i].y, 0.f));
    EXPECT_NEAR(glm::dot(disc.normals[i], radial), 1.f, 1e-4f);
  }
  // On a square each wall normal is one of the four sides'.
  for (std::size_t i = 0; i < block.positions.size(); ++i) {
    const glm::vec3 n = block.normals[i];
    // A unit normal sums to 1 only when it lies along an axis. One averaged over a square corner
    // would give 0.707 + 0.707 = 1.414. The caps pass too, as they point along z.
    EXPECT_NEAR(std::abs(n.x) + std::abs(n.y) + std::abs(n.z), 1.f, 1e-6f);
  }
}

TEST(Mesh, ValidateNamesTheFirstProblem) {
  auto triangle = [] {
    engine::Mesh m;
    const auto a = m.AddVertex({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    const auto b = m.AddVertex({1.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    const auto c = m.AddVertex({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f});
    m.AddTriangle(a, b, c);
    return m;
  };
  // The untouched triangle must pass, or the cases below would not show that their own change
  // caused the complaint.
  EXPECT_EQ(triangle().Validate(), "");
  struct Case {
    const char* what;
    std::function<void(engine::Mesh&)> spoil;
    const char* mentions;
  };
  // Each change breaks one rule of a three-vertex triangle: valid indices end at 2, so 3 is one
  // too far; moving the third corner to (0.5, 0, 0) puts all three on a line; two colours cannot
  // serve three vertices; a fourth index leaves a partial triangle.
  const Case cases[] = {
      {"index past the end", [](engine::Mesh& m) { m.indices[2] = 3; }, "past the last vertex"},
      {"short normal", [](engine::Mesh& m) { m.normals[1] *= 0.5f; }, "normal 1"},
      {"sliver", [](engine::Mesh& m) { m.positions[2] = {0.5f, 0.f, 0.f}; }, "degenerate"},
      {"missing normal", [](engine::Mesh& m) { m.normals.pop_back(); }, "normals"},
      {"odd colours", [](engine::Mesh& m) { m.colors.resize(2); }, "colours"},
      {"stray index", [](engine::Mesh& m) { m.indices.push_back(0); }, "multiple of three"},
      {"not a number", [](engine::Mesh& m) { m.positions[0].x = std::nanf(""); }, "not finite"},
  };
  for (const Case& k : cases) {
    engine::Mesh m = triangle();
    k.spoil(m);
    const std::string problem = m.Validate();
    // Looks for a fragment only, so the rest of the message may be reworded freely.
    EXPECT_NE(problem.find(k.mentions), std::string::npos) << k.what << ": " << problem;
  }
}

TEST(Mesh, MirroringKeepsTrianglesFacingOut) {
  engine::Mesh m = Primitives::Cone(0.5f, 1.f);
  const double before = meshcheck::SignedVolume(m);
  m.Transform(glm::scale(glm::mat4(1.f), {-2.f, 1.f, 1.f}));
  // Scaling x by -2 doubles the volume but also reverses the winding. Unless Transform turns the
  // triangles back, the result would be -2 times the old volume.
  EXPECT_NEAR(meshcheck::SignedVolume(m), before * 2.0, 1e-5);
  EXPECT_EQ(meshcheck::NormalsAgainstWinding(m), 0);
  EXPECT_EQ(m.Validate(), "");
}

TEST(Mesh, AppendingDifferentColoursKeepsBoth) {
  const glm::vec4 red{1.f, 0.f, 0.f, 1.f}, blue{0.f, 0.f, 1.f, 1.f};
  engine::Mesh a = Primitives::Box(glm::vec3(0.5f));
  a.Paint(red);
  engine::Mesh b = Primitives::Sphere(0.5f);
  b.Paint(blue);
  engine::Mesh joined;
  joined.Append(a);
  EXPECT_FALSE(joined.HasColors());  // one colour so far: the base colour says it all
  EXPECT_EQ(joined.baseColor, red);
  joined.Append(b);
  // Must hold before front() and back() are read, which is undefined on an empty vector.
  ASSERT_TRUE(joined.HasColors());
  EXPECT_EQ(joined.VertexCount(), a.VertexCount() + b.VertexCount());
  // Vertices keep the order of appending, so the first belongs to the box and the last to the
  // sphere.
  EXPECT_EQ(joined.colors.front(), red);
  EXPECT_EQ(joined.colors.back(), blue);
  EXPECT_EQ(joined.Validate(), "");
  // The shapes overlap in space, but only shared vertex positions join components, so they still
  // count as two.
  EXPECT_EQ(meshcheck::Analyse(joined).components, 2);
}

TEST(Mesh, HullPointsPickTheExtremesUpToTheCap) {
  const engine::Mesh box = Primitives::RoundedBox({1.f, 0.5f, 0.25f}, 0.f);
  const std::vector<glm::vec3> corners = box.HullPoints();
  EXPECT_EQ(corners.size(), 8u);  // many vertices, eight distinct corners
  // Taking absolute values folds all eight corners onto one, so a single comparison covers every
  // sign.
  for (const glm::vec3& p : corners) EXPECT_EQ(glm::abs(p), glm::vec3(1.f, 0.5f, 0.25f));

  const engine::Mesh ball = Primitives::Sphere(1.f, 48, 32);
  EXPECT_EQ(ball.HullPoints().size(), engine::Mesh::kMaxHullPoints);
  const std::vector<glm::vec3> few = ball.HullPoints(6);
  ASSERT_EQ(few.size(), 6u);
  // The first picks are the six axis extremes.
  for (const glm::vec3& p : few) EXPECT_NEAR(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 1.f, 0.01f);
  EXPECT_TRUE(engine::Mesh{}.HullPoints().empty());
}

TEST(Mesh, FitToExtentCentresAndScales) {
  engine::Mesh m = Primitives::Box({2.f, 1.f, 0.5f});
  m.Transform(glm::translate(glm::mat4(1.f), {3.f, -1.f, 2.f}));
  // The longest side sets one factor for all axes: 1.6 / 4 = 0.4, so 4 x 2 x 1 becomes 1.6 x 0.8 x
  // 0.4. The shift before it makes sure centring has something to undo.
  m.FitToExtent(1.6f);
  EXPECT_LT(glm::length(m.Bounds().Center()), 1e-6f);
  EXPECT_NEAR(m.Bounds().Size().x, 1.6f, 1e-6f);
  EXPECT_NEAR(m.Bounds().Size().y, 0.8f, 1e-6f);
  EXPECT_NEAR(m.Bounds().Size().z, 0.4f, 1e-6f);
}

}  // namespace
