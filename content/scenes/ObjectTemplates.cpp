/*
 * Turns the letter and item meshes into templates that the play scene copies as objects to tap.
 * Both lists go through one helper, so letters and items differ only in mesh, collider shape, tag
 * and scale. The lists keep the order of their mesh tables, and the lookup by character depends on
 * that.
 */
#include "content/scenes/ObjectTemplates.h"

#include "content/meshes/ItemMeshes.h"
#include "content/meshes/LetterMeshes.h"
#include "content/scenes/SceneKit.h"
#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/view/MeshRenderer.h"
#include "game/core/ItemCollect.h"
#include "game/core/ItemId.h"

namespace content {
namespace {

engine::ObjectRef MakePickable(engine::Scene& scene, const engine::Mesh& mesh, const engine::ShapeDesc& shape,
                               const char* tag, float scale) {
  engine::SceneObject& t = scene.CreateTemplate(mesh.name);
  t.SetTag(tag);
  t.SetLocalScale(scale);
  t.AddComponent<engine::MeshRenderer>(kit::ShareMesh(mesh));
  t.AddComponent<ItemId>();
  t.AddComponent<ItemCollect>();
  auto& body = t.AddComponent<engine::RigidBody>();
  body.mass = 1.f;
  // Switched on from the start: a copy without contacts would fall through the floor.
  auto& collider = t.AddComponent<engine::Collider>(shape);
  collider.friction = 0.6f;
  return t.Handle();
}

}  // namespace

std::vector<engine::ObjectRef> MakeLetterTemplates(engine::Scene& scene) {
  std::vector<engine::ObjectRef> letters;
  const auto& meshes = LetterMeshes::All(&scene.GetEngine().GetLog());
  const auto& shapes = LetterMeshes::Colliders();
  // The loop is bounded by the meshes alone, so the shapes need at least as many entries, in the
  // same order.
  for (std::size_t i = 0; i < meshes.size(); ++i)
    letters.push_back(MakePickable(scene, meshes[i], shapes[i], "Letters", kLetterRestScale));
  return letters;
}

std::vector<engine::ObjectRef> MakeItemTemplates(engine::Scene& scene) {
  std::vector<engine::ObjectRef> items;
  const auto& meshes = ItemMeshes::All();
  const auto& shapes = ItemMeshes::Colliders();
  for (std::size_t i = 0; i < meshes.size(); ++i)
    items.push_back(MakePickable(scene, meshes[i], shapes[i], "Items", kItemRestScale));
  return items;
}

// Works only on the list from MakeLetterTemplates, where position i holds letter mesh i.
// BuildLevelRecords also stores an empty handle for '_', so a character without a mesh ends up as
// the same kind of blank in the level's word.
engine::ObjectRef LetterTemplateFor(const std::vector<engine::ObjectRef>& letters, char c) {
  const int index = LetterMeshes::IndexOf(c);
  if (index < 0 || static_cast<size_t>(index) >= letters.size()) return {};
  return letters[static_cast<size_t>(index)];
}

}  // namespace content
