// The play scene holds a template for each of the 148 item kinds but builds a kind's mesh and
// collider only when a level first drops it, and lets them go with the scene.
#include <gtest/gtest.h>

#include <set>

#include "content/meshes/ItemMeshes.h"
#include "engine/physics/Collider.h"
#include "engine/view/MeshRenderer.h"
#include "game/core/ItemId.h"
#include "tests/game/support/GameHarness.h"

namespace {

using content::ItemMeshes;

TEST(ItemTemplates, ALevelBuildsOnlyTheKindsItDropsAndTheyGoWithTheScene) {
  {
    testsupport::GameHarness game(7);
    game.StartLevel(40);
    std::set<int> dropped;
    for (const engine::ObjectRef& ref : game.Gm().itemsInCurrentLevel) {
      if (!ref || ref->CompareTag("Letters")) continue;
      const int kind = ref->GetComponent<ItemId>()->id - GameManager::kItemIdBase;
      ASSERT_GE(kind, 0);
      ASSERT_LT(kind, ItemMeshes::kCount);
      dropped.insert(kind);
      // A copy carries the kind's own mesh and hulls, as an eagerly built table would give them.
      const ItemMeshes::Built fresh = ItemMeshes::BuildOne(kind);
      const auto* renderer = ref->GetComponent<engine::MeshRenderer>();
      ASSERT_TRUE(renderer && renderer->mesh) << kind;
      EXPECT_EQ(renderer->mesh->positions, fresh.mesh.positions) << kind;
      EXPECT_EQ(renderer->mesh->indices, fresh.mesh.indices) << kind;
      const engine::ShapeDesc& shape = ref->GetComponent<engine::Collider>()->shape;
      EXPECT_EQ(shape.type, fresh.collider.type) << kind;
      EXPECT_EQ(shape.points, fresh.collider.points) << kind;
      EXPECT_EQ(shape.hulls, fresh.collider.hulls) << kind;
    }
    ASSERT_FALSE(dropped.empty());
    std::set<int> built;
    for (const auto& b : ItemMeshes::Alive())
      for (int i = 0; i < ItemMeshes::kCount; ++i)
        if (b->mesh.name == ItemMeshes::Name(i)) built.insert(i);
    for (int kind : dropped) EXPECT_TRUE(built.count(kind)) << kind;
    // The how-to pages show a handful of kinds of their own; everything else stays unbuilt.
    EXPECT_LE(built.size(), dropped.size() + 8) << "built " << built.size() << " for " << dropped.size() << " kinds";
  }
  EXPECT_TRUE(ItemMeshes::Alive().empty()) << "the scene's end frees what it built";
}

}  // namespace
