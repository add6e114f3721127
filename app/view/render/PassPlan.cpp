/*
 * Sorts one camera pass's instances and particles into the lists that the GL passes walk. Build
 * first splits the visible instances into solid, floor and see-through ones, then appends their
 * slots to one shared array in that order, so that a batch is just a first index and a count.
 * Casters are copies of batches that point at the same slots, which lets the shadow map and the
 * main pass share one upload. Particles get their own slot array, filled in the final blended
 * order. The order of the steps matters, because later ones index what earlier ones appended.
 */
#include "app/view/render/PassPlan.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

namespace view {
namespace {

struct Entry {
  const Instance* instance;
  float distance;       // along the view axis
  float batchDistance;  // of the nearest instance with the same mesh
};

// Packs an instance for the GPU. The matrix is copied as glm stores it, column by column, and an
// alpha of 1.5 is stored as 1.
InstanceSlot SlotOf(const Instance& inst) {
  InstanceSlot s;
  std::memcpy(s.model, glm::value_ptr(inst.model), sizeof s.model);
  const glm::vec4 tint(inst.colour, std::clamp(inst.alpha, 0.0f, 1.0f));
  std::memcpy(s.tint, glm::value_ptr(tint), sizeof s.tint);
  return s;
}

}  // namespace

void PassPlan::Build(const CameraPass& pass) {
  instances.clear();
  opaque.clear();
  casters.clear();
  floors.clear();
  outlined.clear();
  particles.clear();
  blended.clear();
  overlays.clear();

  std::vector<Entry> solid, seeThrough;
  std::vector<const Instance*> floorEntries;
  for (const Instance& inst : pass.instances) {
    if (!inst.mesh.Valid() || inst.alpha <= 0.0f) continue;
    // The camera looks down negative z in view space, so a z of -5 gives a distance of 5. Points
    // behind the camera come out negative.
    const float distance = -(pass.view * inst.model[3]).z;
    // Only a fully opaque floor goes this way. A fading one is blended like other see-through
    // instances. Floors taken here never reach the caster list, whatever their castsShadow says.
    if (inst.floor && inst.alpha >= 1.0f) {
      floorEntries.push_back(&inst);
      continue;
    }
    (inst.alpha >= 1.0f ? solid : seeThrough).push_back({&inst, distance, distance});
  }

  // Batches go nearest first (by their nearest instance), so the depth test turns away most of
  // what lies behind: software GL pays for every shaded pixel.
  std::unordered_map<uint32_t, float> nearest;
  for (const Entry& e : solid) {
    // The first instance of a mesh sets the distance and later ones can only lower it.
    auto [it, fresh] = nearest.try_emplace(e.instance->mesh.id, e.distance);
    if (!fresh) it->second = std::min(it->second, e.distance);
  }
  for (Entry& e : solid) e.batchDistance = nearest[e.instance->mesh.id];
  // With mesh 7 at distances 4 and 9 and mesh 3 at 6, all casters, the order is 7, 7, 3: the far 7
  // stays with its batch. The mesh id settles ties between batches; without it two meshes with
  // equal nearest distances could interleave and break into many small batches.
  std::sort(solid.begin(), solid.end(), [](const Entry& a, const Entry& b) {
    if (a.instance->castsShadow != b.instance->castsShadow) return a.instance->castsShadow;
    if (a.batchDistance != b.batchDistance) return a.batchDistance < b.batchDistance;
    if (a.instance->mesh.id != b.instance->mesh.id) return a.instance->mesh.id < b.instance->mesh.id;
    return a.distance < b.distance;
  });

  for (const Entry& e : solid) {
    const uint32_t index = uint32_t(instances.size());
    instances.push_back(SlotOf(*e.instance));
    // Nothing was appended before the solids, so a slot index is also an index into `solid`, and
    // the batch's first slot finds its first entry. A mesh with both casters and non-casters gets
    // two batches, so that the shadow map can take just one of them.
    if (!opaque.empty() && opaque.back().mesh == e.instance->mesh &&
        e.instance->castsShadow == solid[opaque.back().first].instance->castsShadow) {
      ++opaque.back().count;
    } else {
      opaque.push_back({e.instance->mesh, index, 1});
    }
  }
  for (const Batch& b : opaque) {
    if (solid[b.first].instance->castsShadow) casters.push_back(b);
  }
  // Floors last: the objects on them have already claimed their pixels in the depth buffer.
  for (const Instance* inst : floorEntries) {
    const uint32_t index = uint32_t(instances.size());
    instances.push_back(SlotOf(*inst));
    // Floors keep list order and merge only with their neighbour: meshes A, A, B, A make three
    // batches.
    if (!floors.empty() && floors.back().mesh == inst->mesh) ++floors.back().count;
    else floors.push_back({inst->mesh, index, 1});
  }
  std::vector<Batch> seeThroughBatches;
  for (const Entry& e : seeThrough) {
    const uint32_t index = uint32_t(instances.size());
    instances.push_back(SlotOf(*e.instance));
    // One batch per instance, even for equal meshes, because the depth order may put something
    // between them. The position matches `seeThrough`, which the blended items rely on below.
    seeThroughBatches.push_back({e.instance->mesh, index, 1});
    if (e.instance->castsShadow) casters.push_back(seeThroughBatches.back());
  }
  // Must wait until both the solid and the see-through casters are in.
  shadows = pass.lighting.shadows && !casters.empty();
  lit = shadows ? LitProgram::Shadowed : LitProgram::Plain;

  for (uint32_t i = 0; i < pass.instances.size(); ++i) {
    const Instance& inst = pass.instances[i];
    // Floors and see-through instances can be outlined too. The index is into the pass's list, not
    // the slot array.
    if (inst.mesh.Valid() && inst.alpha > 0.0f && inst.outline.Enabled()) outlined.push_back(i);
  }

  // Transparent instances and particles share one order, far to near: blending is not
  // commutative, so what lies farther must be laid down first.
  struct Item {
    float distance;
    bool particle;
    uint32_t index;
  };
  std::vector<Item> items;
  items.reserve(seeThrough.size() + pass.particles.size());
  // Instances go in before particles, so the stable sort keeps them first at equal distance.
  for (uint32_t i = 0; i < seeThrough.size(); ++i) items.push_back({seeThrough[i].distance, false, i});
  for (uint32_t i = 0; i < pass.particles.size(); ++i) {
    const Particle& p = pass.particles[i];
    if (p.size <= 0.0f || p.colour.a <= 0.0f) continue;
    items.push_back({-(pass.view * glm::vec4(p.position, 1.0f)).z, true, i});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  for (const Item& item : items) {
    if (!item.particle) {
      BlendedStep step;
      step.instance = seeThroughBatches[item.index];
      step.distance = item.distance;
      blended.push_back(step);
      continue;
    }
    const Particle& p = pass.particles[item.index];
    const uint32_t slot = uint32_t(particles.size());
    // Slots are appended in drawing order, so the members of a run are always adjacent.
    particles.push_back({{p.position.x, p.position.y, p.position.z, p.size},
                         {p.colour.r, p.colour.g, p.colour.b, p.colour.a},
                         p.rotation});
    // Neighbours in depth order that share a texture and a blend mode draw as one run.
    if (!blended.empty() && blended.back().particles && blended.back().texture == p.texture &&
        blended.back().blend == p.blend) {
      // A see-through instance between two particles ends the run, as its step is not a particle
      // step. Merging across it would draw the second particle too early.
      ++blended.back().particleCount;
      continue;
    }
    BlendedStep step;
    step.particles = true;
    step.firstParticle = slot;
    step.particleCount = 1;
    step.texture = p.texture;
    step.blend = p.blend;
    step.distance = item.distance;
    blended.push_back(step);
  }

  for (uint32_t i = 0; i < pass.overlays.size(); ++i) {
    if (pass.overlays[i].colour.a > 0.0f) overlays.push_back(i);
  }
}

}  // namespace view
