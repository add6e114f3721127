// Bodies on scene objects: they fall with their objects, copy with them, leave the world with
// them, and run in fixed steps of scaled time.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

// The box is 0.5 high from its centre and sits at y = -0.5, so its top is y = 0. It has a collider
// but no RigidBody, and so stays put.
void Floor(Scene& s) {
  SceneObject& floor = s.CreateObject("floor");
  floor.SetPosition({0, -0.5f, 0});
  floor.AddComponent<Collider>(ShapeDesc::Box({20, 0.5f, 20}));
}

// A box with edges of 0.5, which therefore rests on the floor at y = 0.25. The scene keeps the
// object; the reference is for the caller to go on setting it up.
SceneObject& Crate(Scene& s, const std::string& name, glm::vec3 at) {
  SceneObject& o = s.CreateObject(name);
  o.SetPosition(at);
  o.AddComponent<RigidBody>();
  o.AddComponent<Collider>(ShapeDesc::Box(glm::vec3(0.25f)));
  return o;
}

TEST(PhysicsComponents, AnObjectFallsAndSettlesInFixedStepsOfScaledTime) {
  EngineHarness h({{"play", [](Scene& s) {
                      Floor(s);
                      Crate(s, "crate", {0, 3, 0});
                    }}});
  h.Boot();
  SceneObject& crate = *h.Scene().Find("crate");
  h.Frames(1);
  EXPECT_EQ(crate.Position().y, 3.f) << "one frame of 1/60 s is less than one 0.02 s step";
  h.Seconds(3.0);
  EXPECT_NEAR(crate.Position().y, 0.25f, 0.02f);

  crate.SetPosition({0, 3, 0});  // game code moves it: the body follows
  // With scaled time standing still no step falls due, so the height can be compared exactly. The
  // 0.2 s after the scale is back to 1 hold about ten steps, enough to see a fall.
  h.Engine().GetTime().SetTimeScale(0.f);
  h.Seconds(1.0);
  EXPECT_EQ(crate.Position().y, 3.f) << "time scale 0 stops the world";
  h.Engine().GetTime().SetTimeScale(1.f);
  h.Seconds(0.2);
  EXPECT_LT(crate.Position().y, 3.f);
}

TEST(PhysicsComponents, ACopyHasItsOwnBodyAndAHiddenObjectLeavesTheWorld) {
  EngineHarness h({{"play", [](Scene& s) {
                      Floor(s);
                      // Stops bodies, not rays: every ray cast below passes through it.
                      SceneObject& glass = s.CreateObject("glass");
                      glass.SetPosition({0, 5, 0});
                      glass.AddComponent<Collider>(ShapeDesc::Box({1, 0.1f, 1})).rayTarget = false;
                      SceneObject& t = s.CreateTemplate("crate");
                      // The copies take this setting over, so both start out kinematic, and b has
                      // to be switched to dynamic before it can fall.
                      t.AddComponent<RigidBody>().SetKinematic(true);
                      t.AddComponent<Collider>(ShapeDesc::Box(glm::vec3(0.25f)));
                    }}});
  h.Boot();
  SceneObject* crateTemplate = nullptr;
  for (const auto& o : h.Scene().Objects())
    if (o->IsTemplate()) crateTemplate = o.get();
  EXPECT_FALSE(h.Engine().Physics().BodyOf(*crateTemplate).IsValid()) << "templates have no body";

  SceneObject& a = h.Scene().Copy(*crateTemplate, {0, 2, 0}, glm::quat(1, 0, 0, 0));
  // One unit beside the first copy. Each box reaches 0.25 from its centre, so a gap of 0.5 stays
  // between them and b falls without touching a.
  SceneObject& b = h.Scene().Copy(*crateTemplate, {1, 2, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_NE(h.Engine().Physics().BodyOf(a), h.Engine().Physics().BodyOf(b));
  b.GetComponent<RigidBody>()->SetKinematic(false);
  h.Seconds(1.0);
  EXPECT_EQ(a.Position().y, 2.f) << "the kinematic copy stays";
  EXPECT_LT(b.Position().y, 1.f) << "the dynamic copy falls";

  // Hidden, a body neither moves nor takes ray hits; shown again, it carries on.
  a.GetComponent<RigidBody>()->SetKinematic(false);
  // Made dynamic just before it is hidden, so that standing still for the next second is due to
  // the hiding and not to a kinematic body.
  a.SetActive(false);
  EXPECT_EQ(h.Engine().Physics().RayCast({0, 10, 0}, {0, -1, 0}).Get(), h.Scene().Find("floor"));
  h.Seconds(1.0);
  EXPECT_EQ(a.Position().y, 2.f);
  a.SetActive(true);
  // No frame has run since the object was shown again, so its body must be back for rays at once.
  // It is still at y = 2, above the floor, and is met first.
  EXPECT_EQ(h.Engine().Physics().RayCast({0, 10, 0}, {0, -1, 0}).Get(), &a);
  h.Seconds(1.0);
  EXPECT_LT(a.Position().y, 1.f);

  // A switched-off collider takes no ray hit; the ray finds the floor under it.
  a.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(h.Engine().Physics().RayCast({0, 10, 0}, {0, -1, 0}).Get(), h.Scene().Find("floor"));

  // Destroyed with its object.
  h.Scene().Destroy(b);
  // The body count is read after one more frame, by which time the destroyed object's body must be
  // gone.
  h.Frames(1);
  // The floor, the glass and a are left. The template never had a body, b took its own along, and
  // a still counts although its collider is off.
  EXPECT_EQ(h.Engine().Physics().World().BodyCount(), 3u);
}

// Builds a whole engine for each run, so two runs share nothing but the seed. That seed feeds the
// engine's Random, which places the 40 crates.
std::vector<glm::vec3> HeapRun(uint64_t seed) {
  EngineOptions options = EngineHarness::DefaultOptions();
  options.seed = seed;
  EngineHarness h({{"play", [](Scene& s) {
                      Floor(s);
                      Random& random = s.GetEngine().GetRandom();
                      for (int i = 0; i < 40; ++i)
                        Crate(s, "c", {random.Range(-1.f, 1.f), random.Range(1.f, 6.f), random.Range(-1.f, 1.f)});
                    }}},
                  options);
  h.Boot();
  h.Seconds(4.0);
  std::vector<glm::vec3> positions;
  // The crates share the name "c", which leaves out the floor. Positions are gathered in the
  // scene's object order, so entry i means the same crate in each run.
  for (const auto& o : h.Scene().Objects())
    if (o->Name() == "c") positions.push_back(o->Position());
  return positions;
}

TEST(PhysicsComponents, TwoSeededRunsEndBitIdentical) {
  const auto first = HeapRun(7);
  const auto second = HeapRun(7);
  ASSERT_EQ(first.size(), 40u);
  ASSERT_EQ(second.size(), first.size());
  // Compares bytes, not values within a tolerance, so a difference in the last bit of one float
  // fails the test.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(glm::vec3)), 0);
  const auto other = HeapRun(8);
  EXPECT_NE(std::memcmp(first.data(), other.data(), first.size() * sizeof(glm::vec3)), 0) << "the seed matters";
}

}  // namespace
