// Draws a mesh at its object's transform, tinted. Holds the shared mesh data only; the front end
// owns GPU buffers, and physics reads the same mesh for colliders without going through here.
#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Mesh;

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh) : mesh(std::move(mesh)) {}

  std::shared_ptr<const Mesh> mesh;
  // Multiplies the mesh's own colours.
  glm::vec4 tint{1.f};
  bool visible = true;
  // A still, convex surface under everything, such as the table: it casts no shadow, and a front
  // end may work out the shadows on it once per change rather than at every frame.
  bool floor = false;

  // Drawn this frame: a mesh, visible, enabled, on an object active in the hierarchy.
  bool IsDrawn() const { return mesh && visible && Enabled() && Object().ActiveInHierarchy(); }
};

}  // namespace engine
