/*
 * Drives a PhysicsWorld through its public calls and checks where bodies end up, how fast they
 * move and whether they sleep. Small helpers build a floor, boxes, hull points and a seeded heap,
 * and StepFor turns seconds into fixed steps, so a test reads as add bodies, let time pass, change
 * something, let time pass again. The tests build their own worlds, so no simulation state passes
 * between them. Table-driven tests loop over named cases with a new world per case and
 * SCOPED_TRACE naming the one that failed. Expected rest heights follow from the floor's top face
 * at y = 0 plus the distance from a body's origin to its lowest point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::PhysicsWorld;
using engine::ShapeDesc;

// Fifty steps make one second. The frozen-body test also uses it to work out how far one step
// should carry a body.
constexpr float kStep = 0.02f;

// Rounds to the nearest whole number of steps, because 0.02 has no exact float form and truncating
// a quotient just under a whole number would lose a step. 0.2 s gives 10 steps, 3 s gives 150.
void StepFor(PhysicsWorld& world, float seconds) {
  const int steps = static_cast<int>(std::lround(seconds / kStep));
  for (int i = 0; i < steps; ++i) world.Step(kStep);
}

// A wide static slab whose top face is y = 0.
BodyId AddFloor(PhysicsWorld& world) {
  BodyDesc d;
  d.shape = ShapeDesc::Box({20.0f, 0.5f, 20.0f});
  // Zero mass makes a body static here: gravity does not move it, and others rest on it.
  d.mass = 0.0f;
  d.position = {0.0f, -0.5f, 0.0f};
  // A value that differs from the other user values in the ray test, so a hit can be traced back
  // to the floor.
  d.user = 1000;
  return world.AddBody(d);
}

// A cube 0.5 on a side, so it rests on the floor with its centre at y 0.25, and a second one
// stacked on it at 0.75. Passing mass 0 makes it static.
BodyDesc SmallBox(glm::vec3 position, float mass = 1.0f) {
  BodyDesc d;
  d.shape = ShapeDesc::Box(glm::vec3(0.25f));
  d.mass = mass;
  d.position = position;
  return d;
}

// The three low bits of i choose the sign of x, y and z: i = 5 is binary 101 and gives (+half,
// -half, +half). Counting from 0 to 7 therefore yields the eight corners once each.
std::vector<glm::vec3> CubePoints(float half) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < 8; ++i) {
    points.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
  }
  return points;
}

// A cloud of 12-20 points on a squashed ellipsoid 0.4-0.8 across, from a portable generator.
struct HeapMaker {
  // The whole generator state. Every draw advances it, so adding, dropping or reordering a draw
  // changes whatever is generated afterwards, and with it the heap that a seed stands for.
  std::uint64_t state;
  std::uint64_t Next() {
    // Steps the state by a fixed constant, then mixes a copy of it. Unsigned arithmetic wraps by
    // definition, so overflow is harmless and the sequence does not depend on the standard
    // library.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float Range(float lo, float hi) {
    // The shift keeps the top 24 bits, a count from 0 to 2^24 - 1 that a float holds exactly.
    // Dividing by 2^24 scales it to a fraction below 1: a count of 2^23 lands halfway between lo
    // and hi.
    return lo + (hi - lo) * static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24);
  }
  BodyDesc Body() {
    BodyDesc d;
    const glm::vec3 half(Range(0.2f, 0.4f), Range(0.2f, 0.4f), Range(0.2f, 0.4f));
    std::vector<glm::vec3> points;
    // The remainder is 0 to 8, hence 12 to 20 points.
    const int n = 12 + static_cast<int>(Next() % 9);
    for (int k = 0; k < n; ++k) {
      const glm::vec3 dir(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
      // Normalizing puts the point on the unit sphere and multiplying by half squashes it onto the
      // ellipsoid. The small offset keeps a draw of exactly (0, 0, 0) from being divided by its
      // zero length.
      points.push_back(glm::normalize(dir + glm::vec3(1e-3f)) * half);
    }
    d.shape = ShapeDesc::ConvexHull(std::move(points));
    // Starts above the floor and well inside the walls, which reach up to y 10. Start positions
    // may overlap, leaving the solver to push the bodies apart.
    d.position = {Range(-1.5f, 1.0f), Range(1.0f, 6.0f), Range(-8.0f, -5.0f)};
    d.rotation = glm::normalize(
        glm::quat(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)));
    return d;
  }
};

// The game's play area: floor and four walls around x -5.3..3.3, z -13..9.
std::vector<BodyId> AddHeap(PhysicsWorld& world, std::uint64_t seed, int count) {
  // Centres and half extents: the left wall is centred on x -5.8 with half width 0.5, so its inner
  // face is at -5.3. The first entry is the floor, with its top at y 0.
  const struct {
    glm::vec3 center, half;
  } walls[] = {{{-1.0f, -0.5f, -2.0f}, {5.3f, 0.5f, 12.0f}},
               {{-5.8f, 5.0f, -2.0f}, {0.5f, 5.0f, 11.0f}},
               {{3.8f, 5.0f, -2.0f}, {0.5f, 5.0f, 11.0f}},
               {{-1.0f, 5.0f, -13.5f}, {4.3f, 5.0f, 0.5f}},
               {{-1.0f, 5.0f, 9.5f}, {4.3f, 5.0f, 0.5f}}};
  for (const auto& w : walls) {
    BodyDesc d;
    d.shape = ShapeDesc::Box(w.half);
    d.mass = 0.0f;
    d.position = w.center;
    world.AddBody(d);
  }
  HeapMaker maker{seed};
  std::vector<BodyId> ids;
  for (int i = 0; i < count; ++i) {
    BodyDesc d = maker.Body();
    // The user value equals the body's place in the returned list. The floor and walls are not in
    // that list, so callers that count sleepers see only the heap.
    d.user = static_cast<std::uint64_t>(i);
    ids.push_back(world.AddBody(d));
  }
  return ids;
}

// Drops one body per case from y 3 and expects it to come to rest, asleep, at the height its
// shape, rotation and scale call for.
TEST(PhysicsWorld, EachShapeFallsAndSettlesOnTheFloorAtItsSize) {
  const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat lying = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  const struct {
    const char* name;
    ShapeDesc shape;
    glm::quat rotation;
    glm::vec3 scale;
    // Height of the centre at rest. The flattened box has 0.25 * 0.5 = 0.125, the doubled sphere
    // 0.3 * 2 = 0.6. The lying capsule rests on its radius, 0.2; the standing one is 1.0 tall
    // including its caps, so 0.5.
    float restY;
  } cases[] = {
      {"box", ShapeDesc::Box(glm::vec3(0.25f)), upright, glm::vec3(1.0f), 0.25f},
      {"flattened box", ShapeDesc::Box(glm::vec3(0.25f)), upright, {1.0f, 0.5f, 1.0f}, 0.125f},
      {"sphere", ShapeDesc::Sphere(0.3f), upright, glm::vec3(1.0f), 0.3f},
      {"doubled sphere", ShapeDesc::Sphere(0.3f), upright, glm::vec3(2.0f), 0.6f},
      {"lying capsule", ShapeDesc::Capsule(0.2f, 1.0f), lying, glm::vec3(1.0f), 0.2f},
      {"standing capsule", ShapeDesc::Capsule(0.5f, 1.0f), upright, glm::vec3(1.0f), 0.5f},
      {"cylinder", ShapeDesc::Cylinder(glm::vec3(0.3f)), upright, glm::vec3(1.0f), 0.3f},
      {"hull", ShapeDesc::ConvexHull(CubePoints(0.25f)), upright, glm::vec3(1.0f), 0.25f},
      {"halved hull", ShapeDesc::ConvexHull(CubePoints(0.4f)), upright, glm::vec3(0.5f), 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    AddFloor(world);
    BodyDesc d;
    d.shape = c.shape;
    d.rotation = c.rotation;
    d.scale = c.scale;
    d.position = {0.0f, 3.0f, 0.0f};
    const BodyId id = world.AddBody(d);
    StepFor(world, 5.0f);
    const glm::vec3 p = world.GetTransform(id).position;
    EXPECT_NEAR(p.y, c.restY, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 0.3f);  // Bullet's cylinder rocks a little on landing
    EXPECT_LT(glm::length(world.LinearVelocity(id)), 0.01f);
    EXPECT_TRUE(world.IsSleeping(id));

    const engine::BodyTransform t = world.GetTransform(id);
    // Writing back exactly the pose just read must not count as movement. If it woke the body, a
    // scene that syncs transforms every frame would keep everything awake.
    world.SetTransform(id, t.position, t.rotation);  // a scene echoing the body back
    world.Step(kStep);
    EXPECT_TRUE(world.IsSleeping(id));
  }
}

// A sleeping body is not simulated, so a scale change has to wake it. Otherwise the halved box
// would hang with its centre at 0.25 and its underside 0.125 above the floor.
TEST(PhysicsWorld, ShrinkingARestingBodyLetsItDropToItsNewSize) {
  const struct {
    const char* name;
    ShapeDesc shape;
    // The capsule's height of 1.0 includes its caps: halved it is 0.5 tall and stands with its
    // centre at 0.25.
    float restY;  // at half size
  } cases[] = {
      {"box", ShapeDesc::Box(glm::vec3(0.25f)), 0.125f},
      {"sphere", ShapeDesc::Sphere(0.3f), 0.15f},
      {"capsule", ShapeDesc::Capsule(0.2f, 1.0f), 0.25f},
      {"hull", ShapeDesc::ConvexHull(CubePoints(0.25f)), 0.125f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    AddFloor(world);
    BodyDesc d;
    d.shape = c.shape;
    d.position = {0.0f, 1.0f, 0.0f};
    const BodyId id = world.AddBody(d);
    StepFor(world, 3.0f);
    ASSERT_TRUE(world.IsSleeping(id));

    world.SetScale(id, glm::vec3(0.5f));
    EXPECT_FALSE(world.IsSleeping(id));
    StepFor(world, 1.0f);
    EXPECT_NEAR(world.GetTransform(id).position.y, c.restY, 0.02f);
    // Scaling changes the size only; the mass stays exactly as given.
    EXPECT_EQ(world.Mass(id), 1.0f);
    EXPECT_EQ(world.Scale(id), glm::vec3(0.5f));
  }
}

TEST(PhysicsWorld, KinematicBodyIgnoresGravityAndImpulsesAndFallsAgainWhenSwitchedBack) {
  PhysicsWorld world;
  AddFloor(world);
  const BodyId id = world.AddBody(SmallBox({0.0f, 0.25f, 0.0f}));
  StepFor(world, 3.0f);
  ASSERT_TRUE(world.IsSleeping(id));  // the hard case: an asleep body becoming kinematic

  // The order matters: the body is kinematic before it is moved and pushed, so the push must be
  // ignored and the new pose must hold exactly.
  world.SetKinematic(id, true);
  world.SetTransform(id, {0.0f, 3.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  world.ApplyImpulse(id, {5.0f, 5.0f, 0.0f});
  world.Step(kStep);
  EXPECT_EQ(world.LinearVelocity(id), glm::vec3(0.0f));  // a teleport is no throw
  StepFor(world, 1.0f);
  EXPECT_EQ(world.GetTransform(id).position, glm::vec3(0.0f, 3.0f, 0.0f));
  EXPECT_EQ(world.LinearVelocity(id), glm::vec3(0.0f));

  // A kinematic body carries dynamic ones: a box dropped on it comes to rest on its top.
  const BodyId rider = world.AddBody(SmallBox({0.0f, 4.0f, 0.0f}));
  StepFor(world, 2.0f);
  // The carrier's centre is at 3.0 and its top at 3.25; the rider's own half height of 0.25 makes
  // 3.5.
  EXPECT_NEAR(world.GetTransform(rider).position.y, 3.5f, 0.02f);

  // One that starts out kinematic must also collide as a dynamic body once switched.
  BodyDesc born = SmallBox({3.0f, 2.0f, 0.0f});
  born.kinematic = true;
  const BodyId bornKinematic = world.AddBody(born);
  StepFor(world, 1.0f);
  EXPECT_EQ(world.GetTransform(bornKinematic).position.y, 2.0f);

  world.SetKinematic(id, false);
  world.SetKinematic(bornKinematic, false);
  world.Step(kStep);  // gravity acts from the very next step
  // One step of 0.02 s must already add more than 0.15 of downward speed, a net acceleration above
  // 7.5. A body that was still asleep, or still without gravity, would show zero here.
  EXPECT_LT(world.LinearVelocity(id).y, -0.15f);
  EXPECT_LT(world.LinearVelocity(bornKinematic).y, -0.15f);
  StepFor(world, 4.0f);
  EXPECT_NEAR(world.GetTransform(id).position.y, 0.25f, 0.02f);
  EXPECT_TRUE(world.IsSleeping(id));  // an ordinary dynamic body again, free to fall asleep
  // The carrier has dropped to the floor and the rider has followed it down: 0.25 for the
  // carrier's centre plus one full box of 0.5.
  EXPECT_NEAR(world.GetTransform(rider).position.y, 0.75f, 0.02f);
  EXPECT_NEAR(world.GetTransform(bornKinematic).position.y, 0.25f, 0.02f);
}

TEST(PhysicsWorld, SameImpulseChangesALighterBodyMore) {
  PhysicsWorld world;
  // Without gravity and damping the impulse is the only influence, so the velocities can be
  // compared with impulse / mass: 2 / 1 = 2 and 2 / 4 = 0.5.
  world.SetGravity(glm::vec3(0.0f));
  BodyDesc light = SmallBox({0.0f, 0.0f, 0.0f}, 1.0f);
  // Five units away along z, so the two boxes moving along x never touch.
  BodyDesc heavy = SmallBox({0.0f, 0.0f, 5.0f}, 4.0f);
  light.linearDamping = heavy.linearDamping = 0.0f;
  const BodyId a = world.AddBody(light);
  const BodyId b = world.AddBody(heavy);

  world.ApplyImpulse(a, {2.0f, 0.0f, 0.0f});
  world.ApplyImpulse(b, {2.0f, 0.0f, 0.0f});
  EXPECT_NEAR(world.LinearVelocity(a).x, 2.0f, 1e-5f);
  EXPECT_NEAR(world.LinearVelocity(b).x, 0.5f, 1e-5f);
  EXPECT_EQ(world.AngularVelocity(a), glm::vec3(0.0f));  // through the centre: no spin

  StepFor(world, 1.0f);
  // Velocity must persist undiminished: one second at 2.0 and at 0.5 covers just those distances.
  EXPECT_NEAR(world.GetTransform(a).position.x, 2.0f, 1e-3f);
  EXPECT_NEAR(world.GetTransform(b).position.x, 0.5f, 1e-3f);
}

TEST(PhysicsWorld, SwitchedOffColliderIsNotHitByRaysAndFallsThroughTheFloor) {
  PhysicsWorld world;
  const BodyId floor = AddFloor(world);
  BodyDesc d = SmallBox({0.0f, 0.25f, 0.0f});
  d.user = 7;
  const BodyId box = world.AddBody(d);
  StepFor(world, 1.0f);

  // The direction has length 2 on purpose of the check below: distance must come back in world
  // units, 10 - 0.5 = 9.5, not in multiples of the vector passed in.
  auto hit = world.RayCast({0.0f, 10.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, box);
  EXPECT_EQ(hit->user, 7u);
  EXPECT_NEAR(hit->point.y, 0.5f, 0.02f);
  EXPECT_NEAR(hit->distance, 9.5f, 0.02f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  // A reach of 9 ends at y 1, half a unit above the box's top.
  EXPECT_FALSE(world.RayCast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 9.0f));  // out of reach

  world.SetColliderEnabled(box, false);
  hit = world.RayCast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, floor);
  EXPECT_EQ(hit->user, 1000u);

  StepFor(world, 1.0f);
  // The slab spans y -1 to 0, so anything below -2 has gone right through it.
  EXPECT_LT(world.GetTransform(box).position.y, -2.0f);

  world.SetColliderEnabled(box, true);
  world.SetTransform(box, {0.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  // No step has run since the move, so the ray query must already see the body at its new place
  // with its collider back on.
  hit = world.RayCast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, box);
  // Clears any speed left from the long fall, so the box starts its second drop from rest.
  world.SetLinearVelocity(box, glm::vec3(0.0f));
  StepFor(world, 2.0f);
  EXPECT_NEAR(world.GetTransform(box).position.y, 0.25f, 0.02f);  // collides again
}

TEST(PhysicsWorld, BodyOutOfTheWorldIsFrozenAndInvisibleAndCarriesOnWhenPutBack) {
  PhysicsWorld world;
  const BodyId box = world.AddBody(SmallBox({0.0f, 5.0f, 0.0f}));
  StepFor(world, 0.2f);
  const engine::BodyTransform before = world.GetTransform(box);
  const glm::vec3 velocity = world.LinearVelocity(box);
  // Makes sure there is a real fall to freeze; with zero velocity the comparisons below would
  // prove little.
  ASSERT_LT(velocity.y, -1.0f);

  world.SetInWorld(box, false);
  // An impulse on a body that is out of the world is dropped, not saved up: the velocity must
  // still match exactly, both now and after the return.
  world.ApplyImpulse(box, {0.0f, 10.0f, 0.0f});
  StepFor(world, 1.0f);
  EXPECT_EQ(world.GetTransform(box).position, before.position);
  EXPECT_EQ(world.LinearVelocity(box), velocity);
  EXPECT_FALSE(world.RayCast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f));

  world.SetInWorld(box, true);
  EXPECT_EQ(world.LinearVelocity(box), velocity);
  EXPECT_TRUE(world.RayCast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f));
  world.Step(kStep);
  // The first step back must cover at least nine tenths of what the saved velocity gives. At -2
  // that is 2 * 0.02 * 0.9 = 0.036 downwards, far more than a start from rest would manage.
  EXPECT_LT(world.GetTransform(box).position.y, before.position.y + velocity.y * kStep * 0.9f);
}

// Four ways for a support to vanish from under a sleeper. The sleeper itself is not touched, so
// the world has to notice the lost contact and wake it.
TEST(PhysicsWorld, TakingAwayASupportWakesTheBodyOnIt) {
  const struct {
    const char* name;
    std::function<void(PhysicsWorld&, BodyId)> takeAway;
  } cases[] = {
      {"remove", [](PhysicsWorld& w, BodyId id) { w.RemoveBody(id); }},
      {"out of world", [](PhysicsWorld& w, BodyId id) { w.SetInWorld(id, false); }},
      {"collider off", [](PhysicsWorld& w, BodyId id) { w.SetColliderEnabled(id, false); }},
      {"moved aside", [](PhysicsWorld& w, BodyId id) {
         w.SetTransform(id, {5.0f, 0.25f, 0.0f}, glm::quat(1, 0, 0, 0));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    AddFloor(world);
    const BodyId support = world.AddBody(SmallBox({0.0f, 0.25f, 0.0f}, 0.0f));  // static
    const BodyId top = world.AddBody(SmallBox({0.0f, 0.75f, 0.0f}));
    StepFor(world, 3.0f);
    // Has to hold before the support goes: a top box that was still awake would fall anyway and
    // the case would show nothing.
    ASSERT_TRUE(world.IsSleeping(top));

    c.takeAway(world, support);
    StepFor(world, 1.0f);
    // From 0.75 on the support down to 0.25 on the floor.
    EXPECT_NEAR(world.GetTransform(top).position.y, 0.25f, 0.02f);
  }
}

// A pile that Bullet keeps awake (here one member jiggles) still lets its calm members count
// towards sleep; lifting one of those into the air must start that count afresh, or it would
// fall asleep where it was put. Weak gravity: a slow start of the fall is the hard case.
TEST(PhysicsWorld, ACalmBodyLiftedOutOfAnAwakePileFalls) {
  PhysicsWorld world;
  world.SetGravity({0.0f, -1.0f, 0.0f});
  AddFloor(world);
  const BodyId calm = world.AddBody(SmallBox({0.0f, 0.25f, 0.0f}));
  const BodyId jiggling = world.AddBody(SmallBox({0.0f, 0.75f, 0.0f}));
  for (int i = 0; i < 150; ++i) {
    // Flipping the sign at every step moves the upper box about 0.006 to and fro, enough to keep
    // the pile awake without walking it off the lower box.
    world.SetLinearVelocity(jiggling, {i % 2 ? 0.3f : -0.3f, 0.0f, 0.0f});
    world.Step(kStep);
  }
  ASSERT_FALSE(world.IsSleeping(calm));
  world.SetTransform(calm, {5.0f, 3.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  StepFor(world, 1.0f);
  EXPECT_FALSE(world.IsSleeping(calm));
  // One second under gravity 1 is a fall of about 0.5, from 3.0 to near 2.5. The limit of 2.7
  // leaves slack yet still catches a body that stopped early.
  EXPECT_LT(world.GetTransform(calm).position.y, 2.7f);
}

TEST(PhysicsWorld, SameInputsGiveBitIdenticalWorlds) {
  struct Run {
    PhysicsWorld world;
    std::vector<BodyId> ids;
  };
  // Mixes free fall, an impulse and a switch to kinematic and back, so that those paths have to be
  // repeatable too. Only the kick differs between runs.
  auto simulate = [](Run& run, float kick) {
    run.ids = AddHeap(run.world, 42, 60);
    for (int i = 0; i < 300; ++i) {
      if (i == 100) {
        run.world.ApplyImpulse(run.ids[0], {kick, 2.0f, 0.0f});
        run.world.SetKinematic(run.ids[1], true);
      }
      if (i == 150) run.world.SetKinematic(run.ids[1], false);
      run.world.Step(kStep);
    }
  };
  // Flattens every heap body into seven floats, position then rotation, in the order the bodies
  // were added. Sixty bodies give 420 floats.
  auto state = [](const Run& run) {
    std::vector<float> out;
    for (BodyId id : run.ids) {
      const engine::BodyTransform t = run.world.GetTransform(id);
      out.insert(out.end(), {t.position.x, t.position.y, t.position.z, t.rotation.x, t.rotation.y,
                             t.rotation.z, t.rotation.w});
    }
    return out;
  };
  Run a, b, nudged;
  simulate(a, 1.0f);
  simulate(b, 1.0f);
  simulate(nudged, 1.0001f);

  const std::vector<float> sa = state(a), sb = state(b), sn = state(nudged);
  // Must come first: the byte comparison below reads sa's length from both buffers.
  ASSERT_EQ(sa.size(), sb.size());
  // Compares bytes rather than values, which is stricter than ==: 0.0 and -0.0 would count as
  // different.
  EXPECT_EQ(0, std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)));
  // The comparison can fail: the heap moved, and a tiny change of input shows up.
  EXPECT_LT(a.world.GetTransform(a.ids[5]).position.y, 1.0f);
  EXPECT_NE(0, std::memcmp(sa.data(), sn.data(), sa.size() * sizeof(float)));
}

TEST(PhysicsWorld, HeapOf120SmallBodiesFallsAsleepWithinTenSeconds) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    PhysicsWorld world;
    const std::vector<BodyId> ids = AddHeap(world, seed, 120);
    StepFor(world, 10.0f);
    int asleep = 0;
    for (BodyId id : ids) asleep += world.IsSleeping(id) ? 1 : 0;
    // 108 is 0.9 * 120; a few bodies may still be rocking after the 500 steps.
    EXPECT_GE(asleep, 108);  // "mostly": nine in ten
  }
}

// An id is a slot index plus a generation. Removing one body and adding another makes the old id
// point at an occupied slot, where only the generation tells them apart.
TEST(PhysicsWorld, StaleOrDefaultIdIsHarmless) {
  PhysicsWorld world;
  AddFloor(world);
  const BodyId old = world.AddBody(SmallBox({0.0f, 1.0f, 0.0f}));
  world.RemoveBody(old);
  const BodyId reused = world.AddBody(SmallBox({3.0f, 0.25f, 0.0f}));
  ASSERT_EQ(reused.index, old.index);  // the slot is reused, under a new generation
  ASSERT_NE(reused, old);

  // Three kinds of bad id: one whose slot now belongs to another body, a default one, and one with
  // an index beyond the slots in use. Setters must do nothing and getters must return zeros.
  for (BodyId id : {old, BodyId{}, BodyId{99, 1}}) {
    world.SetTransform(id, {0.0f, 9.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    world.SetScale(id, glm::vec3(3.0f));
    world.SetKinematic(id, true);
    world.SetColliderEnabled(id, false);
    world.SetInWorld(id, false);
    world.ApplyImpulse(id, {0.0f, 50.0f, 0.0f});
    world.SetLinearVelocity(id, {0.0f, 50.0f, 0.0f});
    world.RemoveBody(id);
    EXPECT_FALSE(world.Contains(id));
    EXPECT_EQ(world.GetTransform(id).position, glm::vec3(0.0f));
    EXPECT_EQ(world.LinearVelocity(id), glm::vec3(0.0f));
    EXPECT_EQ(world.User(id), 0u);
    EXPECT_FALSE(world.IsInWorld(id));
  }
  world.Step(kStep);
  EXPECT_TRUE(world.Contains(reused));
  // The floor and the reused body. A removal that ignored the generation would have freed the
  // second.
  EXPECT_EQ(world.BodyCount(), 2u);
  // From here on, traces of the stale calls are looked for on the slot's new owner: scale 3,
  // collider off, out of the world, kinematic, or lifted to y 9.
  EXPECT_EQ(world.Scale(reused), glm::vec3(1.0f));
  EXPECT_TRUE(world.IsInWorld(reused) && world.IsColliderEnabled(reused));
  EXPECT_FALSE(world.IsKinematic(reused));
  EXPECT_NEAR(world.GetTransform(reused).position.x, 3.0f, 1e-4f);
  EXPECT_LT(world.GetTransform(reused).position.y, 1.0f);
}

// Bad input is reported once and replaced by something usable, so AddBody still returns a live id
// and the body still collides.
TEST(PhysicsWorld, BadShapeOrNumbersLogOnceAndGiveAWorkingBody) {
  const struct {
    const char* name;
    // Built by lambdas that are called on the spot, since a table entry cannot hold the
    // assignments itself.
    BodyDesc desc;
  } cases[] = {
      {"flat hull", [] {
         BodyDesc d;
         d.shape = ShapeDesc::ConvexHull({{-0.3f, 0, -0.3f}, {0.3f, 0, -0.3f}, {0.3f, 0, 0.3f},
                                          {-0.3f, 0, 0.3f}});
         return d;
       }()},
      {"empty hull", [] {
         BodyDesc d;
         d.shape = ShapeDesc::ConvexHull({});
         return d;
       }()},
      {"negative radius", [] {
         BodyDesc d;
         d.shape = ShapeDesc::Sphere(-1.0f);
         return d;
       }()},
      {"not-a-number position", [] {
         BodyDesc d;
         d.position.y = std::nanf("");
         return d;
       }()},
      {"negative mass", [] {
         BodyDesc d;
         d.mass = -2.0f;
         return d;
       }()},
      {"compound with a flat part", [] {
         BodyDesc d;
         d.shape = ShapeDesc::Compound({CubePoints(0.3f), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}});
         return d;
       }()},
      {"compound of nothing usable", [] {
         BodyDesc d;
         d.shape = ShapeDesc::Compound({{}, {{0, 0, 0}, {0.2f, 0, 0}, {0, 0, 0.2f}}});
         return d;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the world, which is given its address, so it is destroyed after the world.
    engine::Log log;
    log.SetStderr(false);
    log.SetCapture(true);
    PhysicsWorld world(&log);
    AddFloor(world);
    BodyDesc d = c.desc;
    // Gives the bodies a common start above the floor, but leaves the not-a-number position as it
    // is, for it is the very input under test.
    if (std::isfinite(d.position.y)) d.position = {0.0f, 2.0f, 0.0f};
    const BodyId id = world.AddBody(d);
    ASSERT_TRUE(world.Contains(id));
    const std::vector<engine::LogLine> lines = log.TakeCaptured();
    // One line per body, even where two parts of a compound are unusable. The floor was added to
    // the same log, so it must have logged nothing. Stopping here on a mismatch also protects
    // lines[0] below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find("physics"), std::string::npos);

    StepFor(world, 3.0f);
    const glm::vec3 p = world.GetTransform(id).position;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.y, 0.0f);  // rests on the floor, not in or under it
    EXPECT_LT(p.y, 1.0f);
  }
}

TEST(PhysicsWorld, ACompoundRestsOnItsPartsAndRaysPassThroughItsGaps) {
  // An arch: two legs and a lintel, each its own hull; one hull around all would fill the gap.
  auto box = [](glm::vec3 centre, glm::vec3 half) {
    std::vector<glm::vec3> points;
    // Scales and shifts the unit cube's corners: (1, -1, 1) for the left leg becomes (-0.4 + 0.1,
    // -0.3, 0.2) = (-0.3, -0.3, 0.2).
    for (const glm::vec3& p : CubePoints(1.0f)) points.push_back(centre + p * half);
    return points;
  };
  PhysicsWorld world;
  AddFloor(world);
  BodyDesc d;
  d.shape = ShapeDesc::Compound({box({-0.4f, 0.0f, 0.0f}, {0.1f, 0.3f, 0.2f}), box({0.4f, 0.0f, 0.0f}, {0.1f, 0.3f, 0.2f}),
                                 box({0.0f, 0.4f, 0.0f}, {0.5f, 0.1f, 0.2f})});
  d.position = {0.0f, 1.0f, 0.0f};
  // Applies to the parts' offsets as well as their sizes. The legs then span x 0.6 to 1.0 on
  // either side, and the opening between them is 1.2 wide and 1.2 high.
  d.scale = glm::vec3(2.0f);
  const BodyId arch = world.AddBody(d);
  StepFor(world, 3.0f);
  EXPECT_TRUE(world.IsSleeping(arch));
  // Standing on its legs: their feet (y -0.3 at scale 2) on the floor.
  EXPECT_NEAR(world.GetTransform(arch).position.y, 0.6f, 0.03f);
  // Passes at x 0 and y 0.2, between the legs and below the lintel.
  const auto throughGap = world.RayCast({0.0f, 0.2f, -5.0f}, {0.0f, 0.0f, 1.0f}, 10.0f);
  EXPECT_FALSE(throughGap.has_value());
  // The same ray moved to x 0.8, the middle of the right leg, which proves that the miss above was
  // due to the gap.
  const auto throughLeg = world.RayCast({0.8f, 0.2f, -5.0f}, {0.0f, 0.0f, 1.0f}, 10.0f);
  ASSERT_TRUE(throughLeg.has_value());
  EXPECT_EQ(throughLeg->body, arch);
  // A copy gets the same parts.
  EXPECT_EQ(world.Describe(arch).shape.hulls.size(), 3u);
}

// Copies a body through Describe and AddBody, then describes the copy, so a value lost on either
// leg of the trip shows up.
TEST(PhysicsWorld, DescribeGivesWhatAddBodyNeedsForACopy) {
  PhysicsWorld world;
  BodyDesc d;
  d.shape = ShapeDesc::Capsule(0.2f, 0.9f);
  d.mass = 2.5f;
  d.position = {1.0f, 2.0f, 3.0f};
  d.rotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  d.scale = {0.5f, 0.6f, 0.5f};
  d.friction = 0.8f;
  d.user = 77;
  const BodyId original = world.AddBody(d);
  // Changed after the body was added, so Describe has to report the current state and not the
  // description it was created from.
  world.SetKinematic(original, true);
  world.SetColliderEnabled(original, false);
  world.SetTransform(original, {4.0f, 5.0f, 6.0f}, d.rotation);

  const BodyDesc copyDesc = world.Describe(original);
  const BodyId copy = world.AddBody(copyDesc);
  const BodyDesc again = world.Describe(copy);
  EXPECT_EQ(again.shape.type, engine::ShapeType::Capsule);
  // The shape comes back unscaled, with the scale held separately. Had the height been returned as
  // 0.9 * 0.6 = 0.54, the copy would be shrunk twice.
  EXPECT_EQ(again.shape.height, 0.9f);
  // The body is kinematic by now, yet its own mass must survive for when it is switched back.
  EXPECT_EQ(again.mass, 2.5f);
  EXPECT_TRUE(again.kinematic);
  EXPECT_FALSE(again.colliderEnabled);
  EXPECT_EQ(again.position, glm::vec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(again.scale, d.scale);
  EXPECT_FLOAT_EQ(again.friction, 0.8f);
  EXPECT_EQ(again.user, 77u);
  // For unit quaternions a dot product of 1 means the same rotation with the same sign; this
  // avoids comparing the four components bit for bit.
  EXPECT_NEAR(glm::dot(again.rotation, d.rotation), 1.0f, 1e-6f);
}

}  // namespace
