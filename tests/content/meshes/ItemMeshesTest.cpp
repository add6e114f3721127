// The 148 item kinds: sound closed solids of one size, and no two alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <tuple>

#include "MeshChecks.h"
#include "content/meshes/ItemMeshes.h"
#include "content/meshes/LetterMeshes.h"

namespace {

using content::ItemMeshes;

TEST(ItemMeshes, EveryKindIsASoundClosedSolidOfTheItemSize) {
  const auto& all = ItemMeshes::All();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(ItemMeshes::kCount));
  for (const engine::Mesh& m : all) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(m.Empty());
    EXPECT_EQ(m.Validate(), "");
    // Two-part items (mushroom, dumbbell) are two closed solids pushed into each other.
    const meshcheck::Topology t = meshcheck::Analyse(m);
    EXPECT_TRUE(t.Closed()) << "open " << t.openEdges << ", crowded " << t.crowdedEdges << ", flipped "
                            << t.flippedEdges << ", collapsed " << t.collapsedTriangles;
    EXPECT_GT(meshcheck::SignedVolume(m), 0.0);
    EXPECT_EQ(meshcheck::NormalsAgainstWinding(m), 0);
    const engine::MeshBounds b = m.Bounds();
    const glm::vec3 size = b.Size();
    EXPECT_NEAR(std::max({size.x, size.y, size.z}), ItemMeshes::kExtent, 1e-5f);
    EXPECT_LT(glm::length(b.Center()), 1e-5f);
    // Nothing so thin that it reads as a sheet in the heap.
    EXPECT_GT(std::min({size.x, size.y, size.z}), 0.2f);
  }
}

TEST(ItemMeshes, NoTwoKindsLookAlike) {
  // The signature comes from the built data, not from the index arithmetic: the base colour and
  // a coarse description of the geometry.
  using Geometry = std::tuple<std::size_t, std::size_t, long, long, long, long>;
  auto geometry = [](const engine::Mesh& m) {
    const glm::vec3 s = m.Bounds().Size();
    auto q = [](double v) { return std::lround(v * 100.0); };
    return Geometry{m.VertexCount(), m.TriangleCount(), q(s.x), q(s.y), q(s.z), q(meshcheck::SignedVolume(m))};
  };
  const auto& all = ItemMeshes::All();
  std::set<Geometry> shapes;
  for (std::size_t i = 0; i < all.size(); ++i) {
    shapes.insert(geometry(all[i]));
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const bool sameShape = geometry(all[i]) == geometry(all[j]);
      const float colourGap = glm::distance(glm::vec3(all[i].baseColor), glm::vec3(all[j].baseColor));
      EXPECT_TRUE(!sameShape || colourGap > 0.3f) << all[i].name << " and " << all[j].name;
    }
  }
  EXPECT_GE(shapes.size(), static_cast<std::size_t>(ItemMeshes::kShapeCount));
}

TEST(ItemMeshes, NeighbouringKindsDifferInShapeAndColour) {
  // A level takes a run of kinds; a run should not come out all one colour.
  for (int i = 0; i + 1 < ItemMeshes::kCount; ++i) {
    EXPECT_NE(ItemMeshes::ShapeOf(i), ItemMeshes::ShapeOf(i + 1)) << i;
    EXPECT_NE(ItemMeshes::ColorOf(i), ItemMeshes::ColorOf(i + 1)) << i;
  }
  for (int c = 0; c < ItemMeshes::kColorCount; ++c) {
    for (int d = c + 1; d < ItemMeshes::kColorCount; ++d) {
      EXPECT_GT(glm::distance(ItemMeshes::PaletteColor(c), ItemMeshes::PaletteColor(d)), 0.3f) << c << " vs " << d;
    }
  }
}

TEST(ItemMeshes, TwoPartItemsCarryBothTones) {
  for (const engine::Mesh& m : ItemMeshes::All()) {
    const bool twoPart = m.name.find("mushroom") != std::string::npos || m.name.find("dumbbell") != std::string::npos;
    if (!twoPart) continue;
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(m.HasColors());
    const auto main = std::count(m.colors.begin(), m.colors.end(), m.baseColor);
    EXPECT_GT(main, 0);
    EXPECT_LT(static_cast<std::size_t>(main), m.colors.size());
  }
}

TEST(ItemMeshes, BuildingAgainGivesTheSameMesh) {
  for (int i = 0; i < ItemMeshes::kCount; ++i) {
    EXPECT_TRUE(meshcheck::Identical(ItemMeshes::Build(i), ItemMeshes::All()[static_cast<std::size_t>(i)])) << i;
  }
}

TEST(Meshes, HullPointsOfEveryGeneratedMeshSpanItsBounds) {
  std::vector<const engine::Mesh*> meshes;
  for (const engine::Mesh& m : ItemMeshes::All()) meshes.push_back(&m);
  for (const engine::Mesh& m : content::LetterMeshes::All()) meshes.push_back(&m);
  for (const engine::Mesh* m : meshes) {
    SCOPED_TRACE(m->name);
    const std::vector<glm::vec3> hull = m->HullPoints();
    ASSERT_FALSE(hull.empty());
    EXPECT_LE(hull.size(), engine::Mesh::kMaxHullPoints);
    engine::Mesh cloud;
    cloud.positions = hull;
    const engine::MeshBounds hb = cloud.Bounds(), mb = m->Bounds();
    // Inside the bounds and reaching every side of them: the collider is as big as the mesh.
    EXPECT_EQ(hb.min, mb.min);
    EXPECT_EQ(hb.max, mb.max);
    for (const glm::vec3& p : hull) EXPECT_NE(std::find(m->positions.begin(), m->positions.end(), p), m->positions.end());
  }
}

bool OptimisedBuild() {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

TEST(Meshes, AllLettersAndItemsBuildQuickly) {
  engine::Log log;
  log.SetStderr(false);
  const auto start = std::chrono::steady_clock::now();
  const auto letters = content::LetterMeshes::Build(content::LetterMeshes::FindFont(), log);
  const auto afterLetters = std::chrono::steady_clock::now();
  std::vector<engine::Mesh> items;
  for (int i = 0; i < ItemMeshes::kCount; ++i) items.push_back(ItemMeshes::Build(i));
  const auto end = std::chrono::steady_clock::now();
  const double lettersMs = std::chrono::duration<double, std::milli>(afterLetters - start).count();
  const double itemsMs = std::chrono::duration<double, std::milli>(end - afterLetters).count();
  std::cout << "built 36 letters in " << lettersMs << " ms and 148 items in " << itemsMs << " ms\n";
  RecordProperty("letters_ms", std::to_string(lettersMs));
  RecordProperty("items_ms", std::to_string(itemsMs));
  ASSERT_EQ(letters.size(), 36u);
  // The scene builder asks for every mesh at start-up; 100 ms is the budget for all of them.
  if (OptimisedBuild()) {
    EXPECT_LT(lettersMs + itemsMs, 100.0);
  }
}

}  // namespace
