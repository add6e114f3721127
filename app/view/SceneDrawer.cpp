/*
 * Turns the current scene into a DrawList once a frame. Build empties the list, takes one UI draw
 * order and hands it to AddWorld, which writes one pass per camera, then to AddUi, which writes
 * images and texts in that order. Both go through the same caches of meshes, render targets and
 * sprites, so a picture drawn by a camera in AddWorld is the one a raw image shows in AddUi. The
 * free functions above the class work out how each element looks now from its animators, its masks
 * and the pointer.
 */
#include "app/view/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "app/view/SpriteNames.h"
#include "content/looks/LookTable.h"
#include "engine/core/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/mesh/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIRect.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/Outline.h"
#include "engine/view/ParticleEmitter.h"

namespace view {
namespace {

// Flips from the engine's canvas, where y grows upward, to the draw list's, where it grows
// downward, so the top edge comes from max.y. A rect from (100, 200) to (300, 500) becomes x 100,
// y 1420, width 200, height 300.
Rect ToDrawRect(const engine::Rect& r) {
  return Rect{r.min.x, kCanvasHeight - r.max.y, r.max.x - r.min.x, r.max.y - r.min.y};
}

// The centre stays put while every edge moves towards or away from it. With x 100, width 200,
// centre 200 and scale 0.5, x becomes 150 and the width 100.
Rect ScaledAbout(const Rect& r, glm::vec2 centre, float scale) {
  return Rect{centre.x + (r.x - centre.x) * scale, centre.y + (r.y - centre.y) * scale, r.width * scale,
              r.height * scale};
}

// How an element is drawn now, from its own and its parents' animator parameters (the curves
// are content's: see LookTable).
struct Look {
  float alpha = 1.f;
  float scale = 1.f;
  // In draw coordinates (y down); used only when the scale is not 1.
  glm::vec2 centre{0.f};
  // Canvas units upward, so users subtract it from y.
  float lift = 0.f;
};

// Walks from the element to the root, so a panel's animation carries everything inside it. Alphas
// and scales multiply and lifts add up, but only one centre is kept: the outermost animated
// ancestor with a rect sets the point the combined scale works about.
Look LookOf(const engine::SceneObject& object, double realNow) {
  const content::LookTable& looks = content::Looks();
  Look look;
  for (const engine::SceneObject* o = &object; o; o = o->Parent()) {
    const auto* anim = o->GetComponent<engine::Animator>();
    if (!anim || !anim->Enabled()) continue;
    for (const content::OverlayLook& overlay : looks.overlays) {
      // An overlay's curve applies only to an animator that has its parameter; without this test,
      // unrelated animators would be faded by overlays they know nothing of.
      bool known = false;
      for (const auto& p : anim->Parameters()) known |= p.name == overlay.parameter;
      if (!known) continue;
      const float since = static_cast<float>(anim->SecondsSinceChange(overlay.parameter));
      const float open = overlay.Openness(anim->GetBool(overlay.parameter), since);
      // Nested overlays multiply: one half open inside another half open gives 0.25. At 0 the
      // element is left out by AddUi.
      look.alpha *= open;
      // Scaling needs a centre, so an object without a rect passes on only its fade.
      if (const auto* rect = o->GetComponent<engine::UIRect>()) {
        const Rect r = ToDrawRect(rect->CanvasRect());
        look.centre = glm::vec2(r.x + r.width / 2.f, r.y + r.height / 2.f);
        look.scale *= overlay.Scale(open);
      }
    }
    if (anim->GetBool(looks.jump.parameter)) look.lift += looks.jump.Lift(realNow);
    if (anim->GetBool(looks.hit.parameter)) {
      const float since = static_cast<float>(anim->SecondsSinceChange(looks.hit.parameter));
      look.scale *= looks.hit.Scale(since);
      if (const auto* rect = o->GetComponent<engine::UIRect>()) {
        const Rect r = ToDrawRect(rect->CanvasRect());
        look.centre = glm::vec2(r.x + r.width / 2.f, r.y + r.height / 2.f);
      }
    }
  }
  return look;
}

HAlign HorizontalOf(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::UpperLeft:
    case engine::TextAlignment::MiddleLeft:
    case engine::TextAlignment::LowerLeft: return HAlign::Left;
    case engine::TextAlignment::UpperRight:
    case engine::TextAlignment::MiddleRight:
    case engine::TextAlignment::LowerRight: return HAlign::Right;
    // The centre column ends up here: LowerCenter is Centre across and, in VerticalOf, Bottom.
    default: return HAlign::Centre;
  }
}

VAlign VerticalOf(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::UpperLeft:
    case engine::TextAlignment::UpperCenter:
    case engine::TextAlignment::UpperRight: return VAlign::Top;
    case engine::TextAlignment::LowerLeft:
    case engine::TextAlignment::LowerCenter:
    case engine::TextAlignment::LowerRight: return VAlign::Bottom;
    default: return VAlign::Middle;
  }
}

// Any fill method other than Radial360 is drawn as a horizontal fill, from the right when the
// origin is 1 and from the left for every other value.
FillMode FillOf(const engine::Image& image) {
  if (image.type != engine::ImageType::Filled) return FillMode::None;
  if (image.fillMethod == engine::FillMethod::Radial360) return FillMode::Radial360;
  return image.fillOrigin == 1 ? FillMode::HorizontalRight : FillMode::HorizontalLeft;
}

// A turned element (light rays) is drawn at its corners; an upright one needs only its rect.
std::optional<std::array<glm::vec2, 4>> TurnedCorners(const engine::UIRect& rect, const Look& look) {
  const auto canvas = rect.CanvasCorners();  // bottom-left, bottom-right, top-right, top-left; y up
  const glm::vec2 edge = canvas[1] - canvas[0];
  // The bottom edge of an upright element is level. The tolerance grows with the width, so
  // rounding does not make a wide element count as turned: an edge 500 units across may rise by
  // 0.05.
  if (std::abs(edge.y) <= 1e-4f * std::max(1.f, std::abs(edge.x))) return std::nullopt;
  std::array<glm::vec2, 4> drawn;
  // The source runs anticlockwise from bottom-left; reading it backwards starts at top-left and
  // runs clockwise.
  const int order[4] = {3, 2, 1, 0};  // top-left, top-right, bottom-right, bottom-left
  for (int i = 0; i < 4; ++i) {
    glm::vec2 p(canvas[order[i]].x, kCanvasHeight - canvas[order[i]].y);
    // Scale first, then lift, as AddUi does with the rect, so both describe the same place.
    if (look.scale != 1.f) p = look.centre + (p - look.centre) * look.scale;
    p.y -= look.lift;
    drawn[i] = p;
  }
  return drawn;
}

// The rect of the nearest mask above the element, as it is drawn now; none when unmasked.
std::optional<Rect> MaskClip(const engine::SceneObject& object, double realNow) {
  // Starts at the parent: a mask clips what is below it, not its own graphic.
  for (const engine::SceneObject* o = object.Parent(); o; o = o->Parent()) {
    if (!o->GetComponent<engine::RectMask>()) continue;
    const auto* rect = o->GetComponent<engine::UIRect>();
    // The search ends at the nearest mask even when it has no rect, and the element is then
    // unclipped.
    if (!rect) return std::nullopt;
    // The mask's own look is applied, so the clip moves and grows with its panel while that opens.
    const Look look = LookOf(*o, realNow);
    Rect r = ToDrawRect(rect->CanvasRect());
    if (look.scale != 1.f) r = ScaledAbout(r, look.centre, look.scale);
    r.y -= look.lift;
    return r;
  }
  return std::nullopt;
}

// A button held under the pointer darkens, so a press is felt before it is released.
bool HeldDown(const engine::Engine& engine, const engine::SceneObject& object) {
  // The casts only reach accessors called on a non-const engine; nothing is changed through them
  // here.
  const engine::Input& input = const_cast<engine::Engine&>(engine).GetInput();
  if (!input.Held()) return false;
  // Looks upward from the graphic, so a label or icon inside a button darkens together with it.
  const engine::SceneObject* o = &object;
  while (o && !o->GetComponent<engine::Button>()) o = o->Parent();
  if (!o) return false;
  const auto* rect = o->GetComponent<engine::UIRect>();
  const engine::ScreenSize screen = const_cast<engine::Engine&>(engine).GetPlatform().screen;
  // Tested against the pointer's present position, so sliding off the button while still holding
  // ends the darkening. The test uses the engine's y-up canvas, not the draw rect.
  return rect && rect->ContainsCanvasPoint(engine::Input::ScreenToCanvas(input.PointerPosition(), screen));
}

}  // namespace

// Frees the uploads whose engine mesh is gone. Build calls it only when the scene changes; the
// erase returns the next entry, so the loop must not also step forward.
void SceneDrawer::ReleaseFreedMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      renderer_.DestroyMesh(it->second.handle);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Uploads a mesh on first use and returns the same handle while the mesh lives, so later edits to
// its arrays are not picked up. The key is a bare address, which a new mesh can reuse after an old
// one is freed; the expired test stops it from getting the old shape.
MeshHandle SceneDrawer::MeshFor(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end() && !it->second.source.expired()) return it->second.handle;
  // The stale upload must be destroyed before its entry is overwritten, or its handle would be
  // lost.
  if (it != meshes_.end()) renderer_.DestroyMesh(it->second.handle);
  const MeshHandle handle = renderer_.UploadMesh(mesh->positions, mesh->normals, mesh->colors, mesh->indices);
  // The cache only watches the mesh and does not keep it alive; ReleaseFreedMeshes depends on
  // that.
  meshes_[mesh.get()] = UploadedMesh{mesh, handle};
  return handle;
}

// The size is fixed at the first request; a later change of the texture's width or height does not
// remake the target. A zero size is raised to 1.
RenderTargetHandle SceneDrawer::TargetFor(const std::shared_ptr<engine::RenderTexture>& texture) {
  auto it = targets_.find(texture);
  if (it != targets_.end()) return it->second;
  const RenderTargetHandle target =
      renderer_.CreateRenderTarget(std::max(1, texture->width), std::max(1, texture->height));
  targets_[texture] = target;
  return target;
}

TextureHandle SceneDrawer::SpriteFor(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  const TextureHandle texture = renderer_.Sprite(SpriteForName(name));
  sprites_[name] = texture;
  return texture;
}

void SceneDrawer::Build(engine::Engine& engine, DrawList& list) {
  list.cameras.clear();
  list.ui.clear();
  // Set before the scene test, so the bars have their colour even when there is no scene and the
  // list stays empty.
  list.barColour = content::Looks().barColour;
  if (!engine.HasScene()) return;
  if (&engine.CurrentScene() != lastScene_) {
    lastScene_ = &engine.CurrentScene();
    ReleaseFreedMeshes();
  }
  // One draw order a frame, for the pictures it shows and for the UI itself.
  const std::vector<engine::Graphic*> ui = engine::UIRaycaster::DrawOrder(engine.CurrentScene());
  AddWorld(engine, ui, list);
  AddUi(engine, ui, list);
}

void SceneDrawer::AddWorld(engine::Engine& engine, const std::vector<engine::Graphic*>& ui, DrawList& list) {
  engine::Scene& scene = engine.CurrentScene();
  std::vector<const engine::Camera*> cameras;
  std::vector<const engine::MeshRenderer*> meshes;
  std::vector<const engine::ParticleEmitter*> emitters;
  // Live components only: templates never had their creation call, so they are not in this list.
  for (const engine::Component* c : scene.CreationOrder()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* camera = dynamic_cast<const engine::Camera*>(c)) cameras.push_back(camera);
    else if (auto* mesh = dynamic_cast<const engine::MeshRenderer*>(c)) meshes.push_back(mesh);
    else if (auto* emitter = dynamic_cast<const engine::ParticleEmitter*>(c)) emitters.push_back(emitter);
  }
  // A picture that nothing on screen shows is not drawn (the victory screen's particles while it
  // is closed).
  std::erase_if(cameras, [&ui](const engine::Camera* c) {
    // A camera without a texture draws to the window and is kept whatever the UI shows.
    if (!c->targetTexture) return false;
    return std::none_of(ui.begin(), ui.end(), [c](const engine::Graphic* g) {
      const auto* raw = dynamic_cast<const engine::RawImage*>(g);
      return raw && raw->texture == c->targetTexture;
    });
  });
  // Cameras that draw into textures go first, so the window's camera can show their pictures.
  std::stable_partition(cameras.begin(), cameras.end(), [](const engine::Camera* c) { return c->targetTexture != nullptr; });

  for (const engine::Camera* camera : cameras) {
    CameraPass& pass = list.AddCamera();
    pass.view = camera->ViewMatrix();
    pass.projection = camera->ProjectionMatrix(camera->Aspect());
    pass.clearColour = camera->clearColour;
    if (camera->targetTexture) pass.target = TargetFor(camera->targetTexture);
    // Constants shared by all passes, not fitted to the meshes in the scene.
    pass.lighting.shadowCentre = glm::vec3(-1.f, 0.f, -4.f);
    pass.lighting.shadowRadius = 14.f;

    for (const engine::MeshRenderer* renderer : meshes) {
      // Must stay ahead of MeshFor, since the mesh is dereferenced from here on.
      if (!renderer->IsDrawn()) continue;
      Instance instance;
      instance.mesh = MeshFor(renderer->mesh);
      instance.model = renderer->Object().LocalToWorld();
      glm::vec4 colour = renderer->tint;
      // The base colour stands in for missing vertex colours; a mesh that has its own gets only
      // the tint.
      if (!renderer->mesh->HasColors()) colour *= renderer->mesh->baseColor;
      instance.colour = glm::vec3(colour);
      instance.alpha = colour.a;
      instance.floor = renderer->floor;
      if (const auto* outline = renderer->Object().GetComponent<engine::Outline>(); outline && outline->Enabled())
        instance.outline = Outline{outline->colour, outline->width};
      pass.instances.push_back(instance);
    }
    for (const engine::ParticleEmitter* emitter : emitters) {
      for (const auto& p : emitter->Particles()) {
        Particle particle;
        particle.position = p.position;
        // Runs from 1 at birth to 0 at the end of life; the size falls to half while the alpha
        // falls to nothing. At age 1.5 of a life of 2, fade is 0.25, size 0.625 of full and alpha
        // a quarter.
        const float fade = 1.f - p.age / p.life;
        particle.size = p.size * (0.5f + 0.5f * fade);
        particle.colour = glm::vec4(glm::vec3(p.colour), p.colour.a * fade);
        particle.texture = SpriteFor(emitter->sprite);
        particle.blend = emitter->additive ? BlendMode::Additive : BlendMode::Alpha;
        pass.particles.push_back(particle);
      }
    }
    // The frost overlay follows the camera animator's parameter; one never changed shows nothing.
    if (const auto* anim = camera->Object().GetComponent<engine::Animator>()) {
      const content::FrostLook& frost = content::Looks().frost;
      const float since = static_cast<float>(anim->SecondsSinceChange(frost.parameter));
      const float strength = frost.Strength(anim->GetBool(frost.parameter), since);
      // The bound, about three years in seconds, tells a parameter that has never changed from any
      // real change.
      if (strength > 0.f && since < 1e8f)
        pass.overlays.push_back(
            Overlay{glm::vec4(glm::vec3(frost.colour), frost.colour.a * strength), renderer_.Sprite(SpriteKind::Frost)});
    }
  }
}

void SceneDrawer::AddUi(engine::Engine& engine, const std::vector<engine::Graphic*>& ui, DrawList& list) {
  // Read once, so elements and the masks that clip them are animated for the same instant.
  const double realNow = engine.GetTime().Now(engine::Clock::Real);
  for (const engine::Graphic* graphic : ui) {
    const engine::SceneObject& object = graphic->Object();
    const auto* rect = object.GetComponent<engine::UIRect>();
    if (!rect) continue;
    const Look look = LookOf(object, realNow);
    if (look.alpha <= 0.f) continue;
    Rect r = ToDrawRect(rect->CanvasRect());
    if (look.scale != 1.f) r = ScaledAbout(r, look.centre, look.scale);
    r.y -= look.lift;
    glm::vec4 colour = graphic->colour;
    colour.a *= look.alpha;
    // Darkens the colour only; alpha stays, so a held button does not turn see-through.
    if (HeldDown(engine, object)) colour = glm::vec4(glm::vec3(colour) * 0.78f, colour.a);

    if (const auto* image = dynamic_cast<const engine::Image*>(graphic)) {
      UiImage item;
      item.rect = r;
      item.corners = TurnedCorners(*rect, look);
      item.clip = MaskClip(object, realNow);
      item.colour = colour;
      item.texture = SpriteFor(image->sprite);
      item.fill = FillOf(*image);
      item.fillAmount = image->FillAmount();
      // The cached texture does not tell its kind, which the slice border needs.
      const SpriteKind kind = SpriteForName(image->sprite);
      item.sliceBorder = SpriteFactory::SliceBorder(kind);
      item.sliceScale = 0.5f;
      list.AddImage(item);
    } else if (const auto* text = dynamic_cast<const engine::Text*>(graphic)) {
      UiText item;
      item.text = text->GetText();
      // The rect is already scaled; the letters must shrink and grow with it.
      item.size = text->fontSize * look.scale;
      item.colour = colour;
      item.rect = r;
      item.hAlign = HorizontalOf(text->alignment);
      item.vAlign = VerticalOf(text->alignment);
      item.bold = true;
      // Tied to the text's alpha, so the shadow fades with its panel: 0.125 when opaque text is
      // half faded.
      item.shadowColour = glm::vec4(0.f, 0.f, 0.f, 0.25f * colour.a);
      list.AddText(item);
    } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(graphic)) {
      if (!raw->texture) continue;
      UiImage item;
      item.rect = r;
      item.clip = MaskClip(object, realNow);
      item.colour = colour;
      // The same cache entry the camera's pass draws into, so the image shows this frame's
      // picture.
      item.texture = renderer_.TargetTexture(TargetFor(raw->texture));
      list.AddImage(item);
    }
  }
}

}  // namespace view
