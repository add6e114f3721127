// A pass's floors shaded once into a texture laid over the part of the shadow map they cover, at
// half its resolution: each texel holds the lit, shadowed colour of the floor point that falls on
// it, as the camera sees it. Shaded again only when the map, a floor, the light or the camera
// changes (where only part of the map was drawn again, only that part), so a floor pixel reads
// one value where it would otherwise light itself and filter two shadow comparisons. Right for
// convex floors, whose lit faces never hide one another from the light; faces the light misses
// keep their ambient. Beyond the map's reach a floor shows the bake's edge, so a scene keeps the
// floor its camera sees inside the shadow sphere. One bake for the renderer: passes with
// different floors each shade theirs afresh. Owns the texture and its framebuffer.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/view/render/DrawList.h"
#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"
#include "app/view/render/ShadowPass.h"

namespace engine {
class Log;
}

namespace view {

class FloorBake {
 public:
  FloorBake() = default;
  ~FloorBake();
  FloorBake(const FloorBake&) = delete;
  FloorBake& operator=(const FloorBake&) = delete;

  // `size`: the shadow map's. False, logged, when the driver cannot make the framebuffer.
  bool Init(int size, engine::Log& log);
  // Brings the texture up to date with the pass, its floors and the map as `shadow` describes it.
  // False when there is nothing to bake (no floors), or when the map was drawn again this frame
  // where more than a quarter of the bake reads it (a heap falling, the fit moving): the floors are
  // then lit like the rest until the map holds still for a frame or changes less.
  static constexpr int kMostShadedWhileMoving = 4;  // one part in this many of what the bake covers
  // Map texels a bake texel spans each way. The floor's shadows are filtered over several map
  // texels, so a bake at half the map's resolution, filtered again when drawn, looks the same at
  // a quarter of the memory and of the shading.
  static constexpr int kMapTexels = 2;
  bool Update(const CameraPass& pass, const PassPlan& plan, const ShadowPass& map, const ShadowPass::Result& shadow,
              const PassContext& context);

  GLuint Texture() const { return texture_; }
  size_t Bytes() const { return size_t(TextureSize().x) * size_t(TextureSize().y) * 4; }
  // Where the bake lies on the shadow map: its corner in map uv, then map uv to bake uv scale.
  glm::vec4 UvRect() const;

 private:
  // The map texels the floors cover, x0, y0, x1, y1: the bake holds those alone.
  glm::ivec4 Covered(const PassPlan& plan, const ShadowPass::Result& shadow, const PassContext& context) const;
  bool Allocate(const glm::ivec4& covered);
  // The texture's size in texels: what it covers of the map, at its scale.
  glm::ivec2 TextureSize() const {
    return glm::ivec2(covered_.z - covered_.x, covered_.w - covered_.y) / kMapTexels;
  }

  GLuint fbo_ = 0;
  GLuint texture_ = 0;
  int size_ = 0;             // the shadow map's
  glm::ivec4 covered_{0};    // of the map, what the texture holds
  uint64_t sceneKey_ = 0;    // the floors, the camera and the light as baked
  uint64_t shadowKey_ = 0;   // the shadow map as baked
};

}  // namespace view
