// The renderer's shader programs, built once from ShaderSource for the context's dialect. A
// build failure is logged with the driver's message and leaves the set invalid.
#pragma once

#include "app/view/render/PassPlan.h"
#include "app/view/render/ShaderProgram.h"

namespace view {

struct RenderPrograms {
  ShaderProgram lit, litShadowed, litFloor, litFloorOpen, floorBake, depth, outline, particle, ui, uiLayer;

  bool Build(ShaderDialect dialect, engine::Log& log);
  ShaderProgram& Lit(LitProgram which) { return which == LitProgram::Shadowed ? litShadowed : lit; }
};

}  // namespace view
