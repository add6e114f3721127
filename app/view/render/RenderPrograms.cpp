/*
 * Compiles the set of programs and points their samplers at the fixed texture units from
 * PassContext.h. A sampler uniform keeps its value in the program, so setting it once here is
 * enough, and the passes only have to bind the right texture to the right unit.
 */
#include "app/view/render/RenderPrograms.h"

#include "app/view/render/PassContext.h"

namespace view {

bool RenderPrograms::Build(ShaderDialect dialect, engine::Log& log) {
  lit = ShaderProgram(ShaderSource::Program("lit"), dialect, log);
  litShadowed = ShaderProgram(ShaderSource::Program("lit_shadowed"), dialect, log);
  litFloor = ShaderProgram(ShaderSource::Program("lit_floor"), dialect, log);
  litFloorOpen = ShaderProgram(ShaderSource::Program("lit_floor_open"), dialect, log);
  floorBake = ShaderProgram(ShaderSource::Program("floor_bake"), dialect, log);
  depth = ShaderProgram(ShaderSource::Program("depth"), dialect, log);
  outline = ShaderProgram(ShaderSource::Program("outline"), dialect, log);
  particle = ShaderProgram(ShaderSource::Program("particle"), dialect, log);
  ui = ShaderProgram(ShaderSource::Program("ui"), dialect, log);
  uiLayer = ShaderProgram(ShaderSource::Program("ui_layer"), dialect, log);
  // Checked after all are built, so one run tries every program even when an early one fails. No
  // sampler is set on an invalid program.
  for (const ShaderProgram* p : {&lit, &litShadowed, &litFloor, &litFloorOpen, &floorBake, &depth, &outline, &particle, &ui, &uiLayer})
    if (!p->Valid()) return false;
  // Set acts on the program in use, so each group starts with Use.
  litShadowed.Use();
  litShadowed.Set("uShadowMap", int(kShadowUnit));
  litFloor.Use();
  litFloor.Set("uFloorBake", int(kFloorBakeUnit));
  floorBake.Use();
  floorBake.Set("uShadowMap", int(kShadowUnit));
  particle.Use();
  particle.Set("uTexture", int(kTextureUnit));
  ui.Use();
  ui.Set("uTexture", int(kTextureUnit));
  uiLayer.Use();
  uiLayer.Set("uTexture", int(kTextureUnit));
  // Leaves no program bound once setup is done.
  glUseProgram(0);
  return true;
}

}  // namespace view
