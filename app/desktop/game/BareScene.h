// What the bare-draw yardsticks (trinket --bench, bench_bare_draw) start and draw: the game booted
// headless on a stored level with play pressed, and the scene's drawn meshes at their places, the
// same set for both so that they measure against one thing.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "app/view/render/BareDraw.h"
#include "engine/runtime/Engine.h"

namespace engine {
class Mesh;
class Scene;
}  // namespace engine

namespace desktop {

// Quiet, at the game view's 1080 x 1920.
engine::EngineOptions BareSceneOptions(uint64_t seed);

// Boots at `level` (the how-to pages marked seen, so the level itself shows) and presses play;
// true once the level is on.
bool StartStoredLevel(engine::Engine& engine, int level);

// Every drawn, non-template mesh of `scene` as a bare instance. A mesh not yet in `meshes` is
// handed to `addMesh`, which returns its index for the instances.
void CollectBareInstances(const engine::Scene& scene, std::unordered_map<const engine::Mesh*, int>& meshes,
                          const std::function<int(const engine::Mesh&)>& addMesh,
                          std::vector<view::BareInstance>& instances);

}  // namespace desktop
