/*
 * Builds the templates behind the play scene's tappable letters and items, and looks up a letter's
 * template by character. Both makers go through one helper, so the two groups carry the same
 * components and differ in tag, scale, mesh and shape. Letters get their geometry at once, while
 * items wait for their first copy.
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

engine::SceneObject& MakePickable(engine::Scene& scene, std::string name, std::shared_ptr<const engine::Mesh> mesh,
                                  engine::ShapeDesc shape, const char* tag, float scale) {
  engine::SceneObject& t = scene.CreateTemplate(std::move(name));
  t.SetTag(tag);
  t.SetLocalScale(scale);
  t.AddComponent<engine::MeshRenderer>(std::move(mesh));
  t.AddComponent<ItemId>();
  t.AddComponent<ItemCollect>();
  auto& body = t.AddComponent<engine::RigidBody>();
  body.mass = 1.f;
  // Switched on from the start: a copy without contacts would fall through the floor.
  auto& collider = t.AddComponent<engine::Collider>(std::move(shape));
  collider.friction = 0.6f;
  return t;
}

}  // namespace

std::vector<engine::ObjectRef> MakeLetterTemplates(engine::Scene& scene) {
  std::vector<engine::ObjectRef> letters;
  const auto& meshes = LetterMeshes::All(&scene.GetEngine().GetLog());
  const auto& shapes = LetterMeshes::Colliders();
  // Mesh i pairs with shape i, and the pushed order is what LetterTemplateFor indexes, so nothing
  // may be skipped or reordered here.
  for (std::size_t i = 0; i < meshes.size(); ++i)
    letters.push_back(
        MakePickable(scene, meshes[i].name, kit::ShareMesh(meshes[i]), shapes[i], "Letters", kLetterRestScale).Handle());
  return letters;
}

std::vector<engine::ObjectRef> MakeItemTemplates(engine::Scene& scene) {
  std::vector<engine::ObjectRef> items;
  for (int i = 0; i < ItemMeshes::kCount; ++i) {
    engine::SceneObject& t = MakePickable(scene, ItemMeshes::Name(i), nullptr, {}, "Items", kItemRestScale);
    // A level drops a few dozen of the 148 kinds: each is built when the level first drops it.
    t.FillOnFirstCopy([ref = t.Handle(), i]() -> engine::SceneObject::Fill {
      // This outer step only obtains the geometry; the template's components change in the
      // returned step.
      std::shared_ptr<const ItemMeshes::Built> built = ItemMeshes::Shared(i);
      return [ref, built = std::move(built)] {
        // The pointer aims at the mesh but shares ownership of the whole Built, which therefore
        // lives as long as the renderer holds it.
        ref->GetComponent<engine::MeshRenderer>()->mesh = std::shared_ptr<const engine::Mesh>(built, &built->mesh);
        ref->GetComponent<engine::Collider>()->shape = built->collider;
      };
    });
    items.push_back(t.Handle());
  }
  return items;
}

engine::ObjectRef LetterTemplateFor(const std::vector<engine::ObjectRef>& letters, char c) {
  const int index = LetterMeshes::IndexOf(c);
  // The sign test must precede the cast, since -1 would become a huge size_t. With 36 templates,
  // 35 is the last index accepted.
  if (index < 0 || static_cast<size_t>(index) >= letters.size()) return {};
  return letters[static_cast<size_t>(index)];
}

}  // namespace content
