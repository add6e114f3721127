// The pass plan with no GL context at all: what a camera pass draws, in which order, with which
// program. The camera looks down -z from the origin, so an instance at z = -d is d away.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app/view/render/PassPlan.h"

using namespace view;

namespace {

constexpr MeshHandle kBox{1}, kBall{2}, kRing{3};
constexpr TextureHandle kPuff{7}, kStar{8};

Instance At(MeshHandle mesh, float distance, float alpha = 1.0f, bool castsShadow = true) {
  Instance i;
  i.mesh = mesh;
  i.model = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -distance});
  i.alpha = alpha;
  i.castsShadow = castsShadow;
  return i;
}

Particle ParticleAt(float distance, TextureHandle texture = {}, BlendMode blend = BlendMode::Alpha) {
  Particle p;
  p.position = {0.0f, 0.0f, -distance};
  p.texture = texture;
  p.blend = blend;
  return p;
}

float SlotDistance(const PassPlan& plan, uint32_t slot) { return -plan.instances[slot].model[14]; }

TEST(PassPlan, OpaqueBatchesGroupByMeshNearestFirstWithShadowCastersAhead) {
  CameraPass pass;
  pass.instances = {At(kBox, 10), At(kBall, 5), At(kBox, 3), At(kRing, 2, 1.0f, false), At(kBall, 8)};
  PassPlan plan;
  plan.Build(pass);

  // Boxes (nearest at 3) before balls (nearest at 5); the ring casts nothing and goes last
  // although it is nearest of all.
  ASSERT_EQ(plan.opaque.size(), 3u);
  EXPECT_EQ(plan.opaque[0].mesh, kBox);
  EXPECT_EQ(plan.opaque[0].count, 2u);
  EXPECT_EQ(plan.opaque[1].mesh, kBall);
  EXPECT_EQ(plan.opaque[1].count, 2u);
  EXPECT_EQ(plan.opaque[2].mesh, kRing);
  // Within a batch, nearest first too; batches cover consecutive slots.
  EXPECT_FLOAT_EQ(SlotDistance(plan, plan.opaque[0].first), 3.0f);
  EXPECT_FLOAT_EQ(SlotDistance(plan, plan.opaque[0].first + 1), 10.0f);
  EXPECT_EQ(plan.opaque[1].first, plan.opaque[0].first + 2);
  EXPECT_FLOAT_EQ(SlotDistance(plan, plan.opaque[1].first), 5.0f);

  ASSERT_EQ(plan.casters.size(), 2u) << "the ring casts no shadow";
  EXPECT_EQ(plan.casters[0].mesh, kBox);
  EXPECT_EQ(plan.casters[1].mesh, kBall);
  EXPECT_TRUE(plan.shadows);
  EXPECT_EQ(plan.lit, LitProgram::Shadowed);
  EXPECT_TRUE(plan.blended.empty());
}

// A floor casts nothing and is drawn after every other opaque batch, wherever it stands, so the
// objects on it claim their pixels first; a see-through floor is drawn as any glass is.
TEST(PassPlan, FloorsCastNothingAndDrawAfterTheOtherOpaqueBatches) {
  CameraPass pass;
  Instance floor = At(kRing, 1);
  floor.floor = true;
  Instance glassFloor = At(kRing, 6, 0.5f);
  glassFloor.floor = true;
  pass.instances = {floor, At(kBox, 4), glassFloor, At(kBall, 9, 1.0f, false)};
  PassPlan plan;
  plan.Build(pass);

  ASSERT_EQ(plan.opaque.size(), 2u);
  EXPECT_EQ(plan.opaque[0].mesh, kBox);
  EXPECT_EQ(plan.opaque[1].mesh, kBall);
  ASSERT_EQ(plan.floors.size(), 1u);
  EXPECT_EQ(plan.floors[0].mesh, kRing);
  EXPECT_GT(plan.floors[0].first, plan.opaque[1].first) << "the floor's slot follows the other opaque ones";
  EXPECT_FLOAT_EQ(SlotDistance(plan, plan.floors[0].first), 1.0f);
  ASSERT_EQ(plan.casters.size(), 2u) << "the box, and the glass floor as any glass";
  EXPECT_EQ(plan.casters[0].mesh, kBox);
  ASSERT_EQ(plan.blended.size(), 1u);
  EXPECT_FLOAT_EQ(plan.blended[0].distance, 6.0f);
}

// Blending is not commutative: a nearer glass laid down before a farther one shows the wrong
// colour where they overlap, so the whole blended phase runs strictly far to near.
TEST(PassPlan, TransparentInstancesAndParticlesDrawFarToNear) {
  CameraPass pass;
  pass.instances = {At(kBall, 4, 0.5f), At(kBox, 9, 1.0f), At(kRing, 12, 0.3f), At(kBox, 1, 0.8f)};
  pass.particles = {ParticleAt(6), ParticleAt(15, kPuff), ParticleAt(2, kStar)};
  PassPlan plan;
  plan.Build(pass);

  struct Want {
    bool particles;
    float distance;
  };
  const Want want[] = {{true, 15}, {false, 12}, {true, 6}, {false, 4}, {true, 2}, {false, 1}};
  ASSERT_EQ(plan.blended.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(plan.blended[i].particles, want[i].particles) << "step " << i;
    EXPECT_FLOAT_EQ(plan.blended[i].distance, want[i].distance) << "step " << i;
  }
  // Each transparent step draws its own instance, in a slot after the opaque ones.
  EXPECT_EQ(plan.opaque.size(), 1u);
  EXPECT_FLOAT_EQ(SlotDistance(plan, plan.blended[1].instance.first), 12.0f);
  EXPECT_EQ(plan.blended[1].instance.mesh, kRing);
  EXPECT_EQ(plan.blended[1].instance.count, 1u);
  EXPECT_GE(plan.blended[1].instance.first, 1u);
  // Particle slots are handed out in drawing order.
  EXPECT_EQ(plan.blended[0].firstParticle, 0u);
  EXPECT_EQ(plan.blended[2].firstParticle, 1u);
  EXPECT_FLOAT_EQ(plan.particles[2].positionSize[2], -2.0f);
  EXPECT_FLOAT_EQ(plan.instances[plan.blended[1].instance.first].tint[3], 0.3f);
}

TEST(PassPlan, EqualDistancesKeepListOrderWithInstancesFirst) {
  CameraPass pass;
  pass.instances = {At(kBall, 5, 0.5f), At(kBox, 5, 0.5f)};
  pass.particles = {ParticleAt(5, kPuff)};
  PassPlan plan;
  plan.Build(pass);
  ASSERT_EQ(plan.blended.size(), 3u);
  EXPECT_EQ(plan.blended[0].instance.mesh, kBall);
  EXPECT_EQ(plan.blended[1].instance.mesh, kBox);
  EXPECT_TRUE(plan.blended[2].particles);
}

TEST(PassPlan, NeighbouringParticlesShareARunOnlyWithTheSameTextureAndBlend) {
  CameraPass pass;
  pass.particles = {ParticleAt(10, kPuff), ParticleAt(9, kPuff),  ParticleAt(8, kPuff, BlendMode::Additive),
                    ParticleAt(7, kStar),  ParticleAt(6, kStar), ParticleAt(5, kPuff)};
  pass.instances = {At(kBox, 6.5f, 0.5f)};  // splits the stars' run although they match
  PassPlan plan;
  plan.Build(pass);
  struct Want {
    bool particles;
    uint32_t count;
    TextureHandle texture;
  };
  const Want want[] = {{true, 2, kPuff}, {true, 1, kPuff}, {true, 1, kStar}, {false, 0, {}}, {true, 1, kStar},
                       {true, 1, kPuff}};
  ASSERT_EQ(plan.blended.size(), std::size(want));
  uint32_t slot = 0;
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(plan.blended[i].particles, want[i].particles) << "step " << i;
    if (!want[i].particles) continue;
    EXPECT_EQ(plan.blended[i].particleCount, want[i].count) << "step " << i;
    EXPECT_EQ(plan.blended[i].texture, want[i].texture) << "step " << i;
    EXPECT_EQ(plan.blended[i].firstParticle, slot) << "a run's slots follow the one before";
    slot += want[i].count;
  }
  EXPECT_EQ(plan.blended[1].blend, BlendMode::Additive);
  EXPECT_EQ(plan.particles.size(), 6u);
}

TEST(PassPlan, LeavesOutWhatCannotShowAndShadesWithShadowsOnlyWhenSomethingCastsOne) {
  struct Case {
    const char* what;
    std::vector<Instance> instances;
    bool lightingShadows;
    LitProgram lit;
    size_t drawn;  // slots
  };
  Instance none = At(kBox, 3);
  none.mesh = {};
  const Case cases[] = {
      {"a caster under shadowing light", {At(kBox, 3)}, true, LitProgram::Shadowed, 1},
      {"light without shadows", {At(kBox, 3)}, false, LitProgram::Plain, 1},
      {"nothing casts", {At(kBox, 3, 1.0f, false)}, true, LitProgram::Plain, 1},
      {"a see-through caster still casts", {At(kBox, 3, 0.5f)}, true, LitProgram::Shadowed, 1},
      {"an invisible one casts nothing", {At(kBox, 3, 0.0f)}, true, LitProgram::Plain, 0},
      {"no mesh draws nothing", {none}, true, LitProgram::Plain, 0},
  };
  for (const Case& c : cases) {
    CameraPass pass;
    pass.instances = c.instances;
    pass.lighting.shadows = c.lightingShadows;
    PassPlan plan;
    plan.Build(pass);
    EXPECT_EQ(plan.lit, c.lit) << c.what;
    EXPECT_EQ(plan.shadows, c.lit == LitProgram::Shadowed) << c.what;
    EXPECT_EQ(plan.instances.size(), c.drawn) << c.what;
  }

  CameraPass pass;
  Particle tiny = ParticleAt(3), clear = ParticleAt(3);
  tiny.size = 0.0f;
  clear.colour.a = 0.0f;
  pass.particles = {tiny, clear, ParticleAt(4)};
  Overlay frost, gone;
  frost.colour.a = 0.3f;
  gone.colour.a = 0.0f;
  pass.overlays = {gone, frost};
  Instance ringed = At(kBall, 2), hidden = At(kBox, 3, 0.0f), plain = At(kRing, 4);
  ringed.outline.width = 4.0f;
  hidden.outline.width = 4.0f;
  pass.instances = {plain, hidden, ringed};
  PassPlan plan;
  plan.Build(pass);
  EXPECT_EQ(plan.particles.size(), 1u) << "a particle of no size or no alpha is left out";
  EXPECT_EQ(plan.overlays, std::vector<uint32_t>{1}) << "an overlay of no strength is left out";
  EXPECT_EQ(plan.outlined, std::vector<uint32_t>{2}) << "only a visible instance's outline shows";

  // A plan rebuilt for the next frame holds nothing of the last one.
  plan.Build(CameraPass{});
  EXPECT_TRUE(plan.instances.empty() && plan.opaque.empty() && plan.casters.empty() && plan.blended.empty() &&
              plan.particles.empty() && plan.outlined.empty() && plan.overlays.empty());
}

}  // namespace
