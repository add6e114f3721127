/*
 * Adds two kinds of ornament to UI that already exists. The glint is a masked image moved between
 * two invisible marker elements. The victory backdrop builds a small 3D set off to the side, where
 * a particle stream is filmed by its own camera, and the camera's effect passes the result to an
 * image in the panel. Effects are linked by handles and references, so each target is created
 * before the effect that points at it.
 */
#include "content/scenes/Decorations.h"

#include "content/scenes/SceneKit.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/view/Camera.h"
#include "engine/core/ActiveAlong.h"
#include "engine/view/ParticleEmitter.h"
#include "game/effects/RenderParticlesEffect.h"
#include "game/effects/RotatingLight.h"
#include "game/effects/ShineMovement.h"

using engine::SceneObject;

namespace content {
namespace {

// Far to the side of the play area, where the play camera never looks.
constexpr glm::vec3 kConfettiStage{120.f, 0.f, 0.f};

}  // namespace

void AddGlint(engine::Scene& s, SceneObject& target, glm::vec2 size, float alpha) {
  target.AddComponent<engine::RectMask>();
  // The markers sit one band width beyond each edge, so the mask hides the glint completely at
  // both ends. For a 460 by 130 target the band is 78 wide and travels from -308 to 308.
  const float width = size.y * 0.6f;
  SceneObject& start = kit::Element(s, target, "ShineStart", {-size.x / 2.f - width, 0.f}, {1.f, 1.f});
  SceneObject& end = kit::Element(s, target, "ShineEnd", {size.x / 2.f + width, 0.f}, {1.f, 1.f});
  SceneObject& glint = kit::Element(s, target, "Shine", {-size.x / 2.f - width, 0.f}, {width, size.y * 1.1f});
  kit::AddImage(glint, "glint", glm::vec4(1.f, 1.f, 1.f, alpha), false);
  auto& shine = glint.AddComponent<ShineMovement>();
  shine.startPos = start.Handle();
  shine.endPos = end.Handle();
  shine.speed = size.x * 1.4f;  // across in under a second
  shine.timeBetweenEachShine = 1.2f;
}

void AddVictoryBackdrop(engine::Scene& s, SceneObject& panel, glm::vec2 panelSize, glm::vec2 at) {
  // Confetti: a stream filmed by its own camera into a picture as large as the panel.
  SceneObject& stage = s.CreateObject("ConfettiStage");
  stage.SetPosition(kConfettiStage);
  stage.SetActive(false);
  // The stage is not a child of the panel, so hiding the panel would not reach it; this link ties
  // the two together.
  panel.AddComponent<engine::ActiveAlong>().follower = stage.Handle();
  SceneObject& emitterObject = s.CreateObject("Confetti", &stage);
  emitterObject.SetLocalPosition({0.f, 6.f, 0.f});
  auto& confetti = emitterObject.AddComponent<engine::ParticleEmitter>();
  confetti.stream = true;
  confetti.count = 45;
  confetti.extent = glm::vec3(5.f, 0.2f, 0.5f);
  confetti.direction = glm::vec3(0.f, -1.f, 0.f);
  confetti.spread = 0.35f;
  confetti.speedMin = 1.f;
  confetti.speedMax = 2.5f;
  confetti.gravity = glm::vec3(0.f, -1.5f, 0.f);
  confetti.lifeMin = 3.f;
  confetti.lifeMax = 4.5f;
  confetti.size = 0.45f;
  confetti.colourA = glm::vec4(1.f, 0.78f, 0.2f, 0.95f);
  confetti.colourB = glm::vec4(0.95f, 0.4f, 0.7f, 0.95f);
  confetti.additive = false;
  confetti.destroyWhenDone = false;
  confetti.sprite = "star";
  SceneObject& cameraObject = s.CreateObject("ConfettiCamera", &stage);
  cameraObject.SetLocalPosition({0.f, 0.f, 14.f});  // it looks down its -z axis, at the stream
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 45.f;
  // Zero alpha keeps the picture clear between the pieces, so the panel shows through.
  camera.clearColour = glm::vec4(0.f);

  SceneObject& picture = kit::FullScreen(s, panel, "ConfettiPicture");
  auto& raw = picture.AddComponent<engine::RawImage>();
  raw.raycastTarget = false;
  auto& effect = cameraObject.AddComponent<RenderParticlesEffect>();
  effect.targetImage = engine::RefOf(raw);
  // A third of the panel's size each way, fractions dropped: 900 by 1240 gives 300 by 413, about a
  // ninth of the pixels to fill.
  effect.imageResolution = {static_cast<int>(panelSize.x / 3.f), static_cast<int>(panelSize.y / 3.f)};

  // Created after the picture, so the rays draw over the confetti.
  SceneObject& rays = kit::Element(s, panel, "Rays", at, {460.f, 460.f});
  kit::AddImage(rays, "rays", glm::vec4(1.f, 0.85f, 0.35f, 0.7f), false);
  rays.AddComponent<RotatingLight>().speed = 0.4f;
}

}  // namespace content
