// What the renderer's passes share for one frame: the resource table, the programs, the instance
// buffer, the frame's counters, and where the current camera pass draws. Plain references: the
// renderer owns all of it and outlives every pass call.
#pragma once

#include <epoxy/gl.h>

#include "app/view/Letterbox.h"
#include "app/view/render/DrawList.h"

namespace view {

class InstanceBuffer;
class ResourceTable;
struct RenderPrograms;

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;  // shadow pass included
  int instances = 0;
  int particles = 0;
  int uiQuads = 0;
  int shadowMapReuses = 0;  // passes whose casters had not moved, so the shadow map was kept
  int shadowMapRedraws = 0;  // passes that drew the map again, in whole or in part
  int floorBakes = 0;       // passes that shaded their floors afresh
  int floorBakeTexels = 0;  // how much of the bake they shaded
  int floorShadedPixels = 0;  // of the viewports under floors, the pixels where a shadow may fall
  int uiLayerRedraws = 0;   // frames whose UI changed, so its kept picture was drawn again
  int uiLayerPixels = 0;    // how much of it they drew
};

inline constexpr GLuint kTextureUnit = 0;
inline constexpr GLuint kShadowUnit = 1;
inline constexpr GLuint kFloorBakeUnit = 2;

// Where a camera pass draws.
struct PassViewport {
  GLuint fbo = 0;
  PixelRect rect;        // bottom-left based
  float pixelScale = 1;  // outline pixels per requested pixel
  bool clipped = false;  // smaller than its framebuffer: clears need a scissor
};

struct PassContext {
  ResourceTable& resources;
  RenderPrograms& programs;
  InstanceBuffer& instances;
  FrameStats& stats;
};

// Everything blended is premultiplied.
inline void SetBlend(BlendMode mode) {
  glEnable(GL_BLEND);
  if (mode == BlendMode::Additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace view
