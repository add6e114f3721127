// Small builders the scene code uses to lay out objects the way a scene editor would.
// Canvas units: 1080 x 1920, origin bottom-left, y up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Scene.h"
#include "engine/mesh/Mesh.h"

namespace engine {
class Text;
class Image;
class Button;
}  // namespace engine

namespace content::kit {

struct Colours {
  static constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
  static constexpr glm::vec4 kInk{0.16f, 0.13f, 0.27f, 1.f};
  static constexpr glm::vec4 kPanel{0.99f, 0.96f, 0.90f, 1.f};  // opaque: nothing shows through a popup
  static constexpr glm::vec4 kShade{0.05f, 0.03f, 0.12f, 0.55f};
  static constexpr glm::vec4 kAccent{1.f, 0.62f, 0.18f, 1.f};
  static constexpr glm::vec4 kGood{0.30f, 0.78f, 0.42f, 1.f};
  static constexpr glm::vec4 kCool{0.27f, 0.55f, 0.95f, 1.f};
  static constexpr glm::vec4 kLocked{0.55f, 0.55f, 0.60f, 1.f};
  static constexpr glm::vec4 kGold{1.f, 0.80f, 0.20f, 1.f};
};

// A UI object at `centre` (canvas units, relative to the parent's centre) of `size`.
engine::SceneObject& Element(engine::Scene& scene, engine::SceneObject& parent, std::string name, glm::vec2 centre,
                             glm::vec2 size);
// A UI object stretched over the whole parent.
engine::SceneObject& FullScreen(engine::Scene& scene, engine::SceneObject& parent, std::string name);
engine::Image& AddImage(engine::SceneObject& object, std::string sprite, glm::vec4 colour, bool hitTarget = true);
engine::Text& AddText(engine::SceneObject& object, std::string text, float fontSize, glm::vec4 colour);
// An image with a label and a click bound to `operation`.
engine::Button& MakeButton(engine::Scene& scene, engine::SceneObject& parent, std::string name, glm::vec2 centre,
                           glm::vec2 size, std::string sprite, glm::vec4 colour, std::string label,
                           std::string operation, std::function<void()> onClick);

// A shared handle to a mesh that lives in a table for the whole program.
std::shared_ptr<const engine::Mesh> ShareMesh(const engine::Mesh& mesh);
// A scene-owned mesh.
std::shared_ptr<const engine::Mesh> OwnMesh(engine::Mesh mesh);

}  // namespace content::kit
