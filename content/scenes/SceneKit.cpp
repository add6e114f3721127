/*
 * Builds UI objects by composition: a child object gets a UIRect, then an image or text is added
 * to it, and MakeButton chains those steps into a clickable object. The builders return references
 * to what they just made, so callers can go on adjusting fields afterwards. The two mesh helpers
 * both return shared pointers but differ in whether the last one frees the mesh.
 */
#include "content/scenes/SceneKit.h"

#include <unordered_map>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/screens/ButtonPressed.h"

namespace content::kit {

engine::SceneObject& Element(engine::Scene& scene, engine::SceneObject& parent, std::string name, glm::vec2 centre,
                             glm::vec2 size) {
  engine::SceneObject& o = scene.CreateObject(std::move(name), &parent);
  o.AddComponent<engine::UIRect>(size);
  o.SetLocalPosition(glm::vec3(centre, 0.f));
  return o;
}

engine::SceneObject& FullScreen(engine::Scene& scene, engine::SceneObject& parent, std::string name) {
  engine::SceneObject& o = scene.CreateObject(std::move(name), &parent);
  auto& rect = o.AddComponent<engine::UIRect>(glm::vec2(0.f));
  rect.SetAnchors(glm::vec2(0.f), glm::vec2(1.f));
  return o;
}

engine::Image& AddImage(engine::SceneObject& object, std::string sprite, glm::vec4 colour, bool hitTarget) {
  auto& image = object.AddComponent<engine::Image>(std::move(sprite));
  image.colour = colour;
  image.raycastTarget = hitTarget;
  return image;
}

engine::Text& AddText(engine::SceneObject& object, std::string text, float fontSize, glm::vec4 colour) {
  auto& label = object.AddComponent<engine::Text>(std::move(text));
  label.fontSize = fontSize;
  label.colour = colour;
  // Labels take no hits, so a tap on a button's text reaches the button image under it.
  label.raycastTarget = false;
  return label;
}

engine::Button& MakeButton(engine::Scene& scene, engine::SceneObject& parent, std::string name, glm::vec2 centre,
                           glm::vec2 size, std::string sprite, glm::vec4 colour, std::string label,
                           std::string operation, std::function<void()> onClick) {
  engine::SceneObject& o = Element(scene, parent, std::move(name), centre, size);
  AddImage(o, std::move(sprite), colour);
  if (!label.empty()) {
    engine::SceneObject& text = FullScreen(scene, o, "Label");
    // Font size follows the button's height, so 130 units gives 54.6. An empty label makes no
    // Label child, so there is none to look up on such a button.
    AddText(text, std::move(label), size.y * 0.42f, Colours::kWhite);
  }
  auto& button = o.AddComponent<engine::Button>();
  button.AddListener(std::move(operation), std::move(onClick));
  o.AddComponent<ButtonPressed>();
  return button;
}

std::shared_ptr<const engine::Mesh> ShareMesh(const engine::Mesh& mesh) {
  // One owner block per table mesh, so every scene load hands out the same shared mesh and a
  // renderer's weak handle to it stays valid.
  static std::unordered_map<const engine::Mesh*, std::shared_ptr<const engine::Mesh>> shared;
  auto& entry = shared[&mesh];
  // The empty deleter keeps the last handle from freeing a mesh that belongs to its table. The
  // mesh must outlive its handles, and its address must stay fixed because it is the map key.
  if (!entry) entry = std::shared_ptr<const engine::Mesh>(&mesh, [](const engine::Mesh*) {});
  return entry;
}

std::shared_ptr<const engine::Mesh> OwnMesh(engine::Mesh mesh) {
  return std::make_shared<const engine::Mesh>(std::move(mesh));
}

}  // namespace content::kit
