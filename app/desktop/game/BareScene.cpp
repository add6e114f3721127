/*
 * Brings an engine to a running level without a player, then flattens its scene into mesh indices,
 * world matrices and base colours. The options go into building the engine, and the level must
 * have started before its scene is collected.
 */
#include "app/desktop/game/BareScene.h"

#include "engine/mesh/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/view/MeshRenderer.h"
#include "game/core/GameManager.h"

namespace desktop {

engine::EngineOptions BareSceneOptions(uint64_t seed) {
  engine::EngineOptions options;
  options.seed = seed;
  options.logToStderr = false;
  options.platform.screen = engine::ScreenSize{1080, 1920};
  return options;
}

bool StartStoredLevel(engine::Engine& engine, int level) {
  // Stored before Boot, so the settings are in place when the game starts.
  engine.GetSettings().SetInt("SavedLevel", level);
  engine.GetSettings().SetInt("HowToSeen", 1);
  engine.Boot(0);
  const auto play = engine::Button::FindBound(engine.CurrentScene(), "PlayButton");
  if (play.empty()) return false;
  engine.GetInput().PushClickOn(play.front());
  // The click is only queued above; these frames let the game act on it.
  engine.Frame(engine::kFixedFrameSeconds);
  engine.Frame(engine::kFixedFrameSeconds);
  return static_cast<bool>(GameManager::instance);
}

void CollectBareInstances(const engine::Scene& scene, std::unordered_map<const engine::Mesh*, int>& meshes,
                          const std::function<int(const engine::Mesh&)>& addMesh,
                          std::vector<view::BareInstance>& instances) {
  for (const auto& o : scene.Objects()) {
    const auto* r = o->GetComponent<engine::MeshRenderer>();
    if (!r || o->IsTemplate() || !r->IsDrawn()) continue;
    // Objects sharing a mesh share one index, and addMesh runs just for the first.
    auto [it, fresh] = meshes.try_emplace(r->mesh.get(), 0);
    if (fresh) it->second = addMesh(*r->mesh);
    instances.push_back({it->second, o->LocalToWorld(), glm::vec3(r->mesh->baseColor)});
  }
}

}  // namespace desktop
