// The play table and the camera agree: wherever a level's heap comes to rest, every object
// shows on screen clear of the top bar and the powerup panel, so a player can see and tap it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/view/Camera.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/LargestHeaps.h"

namespace {

// Viewport bounds (0..1 from the bottom left) that the HUD leaves open, with a margin.
constexpr float kMinX = 0.02f;
constexpr float kMaxX = 0.98f;
constexpr float kMinY = 0.16f;  // the powerup panel covers the bottom 15 %
constexpr float kMaxY = 0.90f;  // the top bar covers the top 8 %

// Checks every object still in play; returns how many lie outside the open picture.
int ObjectsOutOfSight(testsupport::GameHarness& game, const std::string& label) {
  const engine::Camera* camera = engine::Camera::Main(game.Scene());
  EXPECT_NE(camera, nullptr);
  if (!camera) return -1;
  int outside = 0;
  for (const engine::ObjectRef& ref : game.Gm().itemsInCurrentLevel) {
    if (!ref) continue;
    const glm::vec3 p = ref->Position();
    const glm::vec3 v = camera->WorldToViewport(p);
    if (v.x < kMinX || v.x > kMaxX || v.y < kMinY || v.y > kMaxY || v.z <= 0.f) {
      ++outside;
      ADD_FAILURE() << label << ": object at (" << p.x << ", " << p.y << ", " << p.z << ") shows at viewport ("
                    << v.x << ", " << v.y << ")";
    }
  }
  return outside;
}

TEST(PlayArea, EveryObjectOfTheLargestLevelsRestsWhereTheCameraShowsIt) {
  constexpr int kHeapsWanted = 12;
  const int heaps = testsupport::ForLargestHeaps(kHeapsWanted, [](testsupport::GameHarness& game,
                                                                  const std::string& label) {
    game.Seconds(8.0);  // the heap settles
    ASSERT_EQ(game.Gm().itemsInCurrentLevel.size(), static_cast<size_t>(3 * testsupport::kLargestKinds));
    EXPECT_EQ(ObjectsOutOfSight(game, label), 0);
  });
  EXPECT_EQ(heaps, kHeapsWanted) << "too few seeds gave a level of the largest size";
}

TEST(PlayArea, AShuffledHeapStillRestsInSight) {
  // The shuffle throws objects about: they must come to rest in sight as well.
  for (uint64_t seed : {2u, 7u, 11u}) {
    testsupport::GameHarness game(seed);
    game.StartLevel(40, 4.f);
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
      game.Press("ShufflePowerup");
      game.Seconds(4.5);  // past the shuffle's cool-down and the settling after it
    }
    EXPECT_EQ(ObjectsOutOfSight(game, "seed " + std::to_string(seed) + " after shuffles"), 0);
  }
}

}  // namespace
