/*
 * Each frame projects this object's position to the viewport and puts both anchors of the star
 * image on that point; without a star or a main camera nothing changes.
 */
#include "game/core/WorldSpaceToUI.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/view/Camera.h"

void WorldSpaceToUI::OnFrame() {
  if (!starPic) return;
  const engine::Camera* camera = engine::Camera::Main(GetScene());
  if (!camera) return;
  glm::vec3 at = Object().Position();
  at.z = 0.f;
  const glm::vec3 viewport = camera->WorldToViewport(at);
  if (auto* rect = starPic->Object().GetComponent<engine::UIRect>())
    rect->SetAnchors(glm::vec2(viewport.x, viewport.y), glm::vec2(viewport.x, viewport.y));
  starPic->SetEnabled(true);
}
