// What one camera pass draws and in which order, worked out from the draw list alone: opaque
// batches nearest first with the shadow casters ahead and the floors last, what the shadow map draws, which lit
// program shades them, the outlined instances, and the transparent instances and particle runs
// far to near. Plain data: it never calls GL, so every choice here can be checked without a
// context. It never looks a handle up: the renderer checks handles before it plans.
#pragma once

#include <cstdint>
#include <vector>

#include "app/view/render/DrawList.h"

namespace view {

// Per-instance data as the lit and depth programs read it.
struct InstanceSlot {
  float model[16];
  float tint[4];  // colour, alpha clamped to 0..1
};

// Per-particle data as the particle program reads it.
struct ParticleSlot {
  float positionSize[4];
  float colour[4];
  float rotation;
};

// Consecutive instance slots of one mesh drawn with one instanced call.
struct Batch {
  MeshHandle mesh;
  uint32_t first = 0;
  uint32_t count = 0;
};

enum class LitProgram { Plain, Shadowed };

// One step of the blended phase: a transparent instance, or a run of neighbouring particles that
// share a texture and a blend mode.
struct BlendedStep {
  bool particles = false;
  Batch instance;              // a transparent instance's one slot
  uint32_t firstParticle = 0;  // a run's slots in PassPlan::particles
  uint32_t particleCount = 0;
  TextureHandle texture;       // of the run; none: the soft dot
  BlendMode blend = BlendMode::Alpha;
  float distance = 0.0f;       // along the view axis, of the step's first member
};

struct PassPlan {
  std::vector<InstanceSlot> instances;  // opaque batches' slots, then the transparent ones
  std::vector<Batch> opaque;            // casters first, then nearest batch first
  std::vector<Batch> casters;           // what the shadow map draws
  std::vector<Batch> floors;            // opaque floors, drawn after every other opaque batch
  bool shadows = false;                 // lighting asks for them and something casts one
  LitProgram lit = LitProgram::Plain;
  std::vector<uint32_t> outlined;       // indices into the pass's instances, in list order
  std::vector<ParticleSlot> particles;  // in drawing order
  std::vector<BlendedStep> blended;     // far to near; ties keep list order, instances first
  std::vector<uint32_t> overlays;       // indices into the pass's overlays that show, in order

  // Replaces the plan with `pass`'s; keeps the vectors' storage from frame to frame.
  void Build(const CameraPass& pass);
};

}  // namespace view
