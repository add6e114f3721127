// Glints, turning light rays, the particle picture and the path lookup.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/runtime/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/view/Camera.h"
#include "game/effects/RenderParticlesEffect.h"
#include "game/effects/RotatingLight.h"
#include "game/effects/ShineMovement.h"
#include "game/effects/Utils.h"
#include "tests/support/EngineFixture.h"

using testsupport::EngineHarness;

namespace {

// Builds a tiny scene in code for each case, runs it and reads the result off the live components.
// The scene lambdas fill pointers captured by reference, so a test calls Boot before it uses them.
// Where motion is tested, the time scale is set to zero after Boot, which leaves only real time or
// the frame count to move things. Captured turns on log capture and CountLogged reads that log
// back, matching whole lines, so a test that counts lines has to give Captured's options to its
// harness.
engine::EngineOptions Captured() {
  engine::EngineOptions options = EngineHarness::DefaultOptions();
  options.captureLog = true;
  return options;
}

int CountLogged(engine::Engine& engine, const std::string& text) {
  int n = 0;
  for (const auto& line : engine.GetLog().Captured()) n += line.text == text;
  return n;
}

// A glint sweeping 200 units at 100 a second, with 1 s between sweeps, while the game is paused:
// 2 s across, about 1 s on past the end, about 1 s held at the start, then across again.
TEST(ShineMovement, ACycleIsTheSweepAndAboutTwiceTheWaitAndAPauseDoesNotHoldIt) {
  ShineMovement* shine = nullptr;
  EngineHarness h({{"glint", [&](engine::Scene& s) {
                      engine::SceneObject& start = s.CreateObject("Start");
                      engine::SceneObject& end = s.CreateObject("End");
                      end.SetPosition({200.f, 0.f, 0.f});
                      engine::SceneObject& glint = s.CreateObject("Glint");
                      shine = &glint.AddComponent<ShineMovement>();
                      shine->startPos = start.Handle();
                      shine->endPos = end.Handle();
                      shine->speed = 100.f;
                      shine->timeBetweenEachShine = 1.f;
                    }}});
  h.Boot();
  h.Engine().GetTime().SetTimeScale(0.f);
  auto x = [&] { return shine->Object().Position().x; };

  // 100 units a second for 1 s gives 100. At 60 frames a second a frame moves about 1.7 units, so
  // the margin of 3 is less than two frames.
  h.Seconds(1.0);
  EXPECT_NEAR(x(), 100.f, 3.f) << "sweeping in real time";
  h.Seconds(1.5);  // 2.5 s: past the end, still moving on
  EXPECT_NEAR(x(), 250.f, 4.f);
  h.Seconds(1.0);  // 3.5 s: back at the start, held there by the later returns
  EXPECT_NEAR(x(), 0.f, 3.f);
  h.Seconds(1.0);  // 4.5 s: the next sweep is under way
  // The new sweep began at about 4 s, which puts the glint near 50. The wide bounds leave about
  // 0.3 s either way for the moment it began.
  EXPECT_GT(x(), 20.f);
  EXPECT_LT(x(), 80.f);
}

TEST(RotatingLight, TurnsItsSpeedEveryFrameAboutItsBackAxisEvenAtTimeScaleZero) {
  RotatingLight* light = nullptr;
  EngineHarness h({{"light", [&](engine::Scene& s) {
                      light = &s.CreateObject("Rays").AddComponent<RotatingLight>();
                      light->speed = 3.f;
                    }}});
  h.Boot();
  h.Engine().GetTime().SetTimeScale(0.f);
  // The speed is in degrees a frame, not a second: 3 * 10 frames = 30 degrees.
  h.Frames(10);
  const glm::quat r = light->Object().LocalRotation();
  const glm::vec3 axis = glm::axis(r);
  EXPECT_NEAR(glm::degrees(glm::angle(r)), 30.f, 1e-3f);
  // glm gives the angle without a sign, so the sense of the turn shows only in the axis: z would
  // be +1 for the opposite turn.
  EXPECT_NEAR(axis.z, -1.f, 1e-5f) << "a turn about the back axis";
}

TEST(RenderParticlesEffect, TheCameraDrawsIntoANewTextureThatTheRawImageShows) {
  RenderParticlesEffect* own = nullptr;
  RenderParticlesEffect* other = nullptr;
  engine::Camera* filming = nullptr;
  engine::RawImage* image = nullptr;
  EngineHarness h({{"fx", [&](engine::Scene& s) {
                      image = &s.CreateObject("Picture").AddComponent<engine::RawImage>();
                      // Its own camera, at the default size.
                      engine::SceneObject& a = s.CreateObject("ParticlesA");
                      filming = &a.AddComponent<engine::Camera>();
                      own = &a.AddComponent<RenderParticlesEffect>();
                      own->targetImage = engine::RefOf(*image);
                      // A camera named by reference, at a size of its own.
                      engine::SceneObject& b = s.CreateObject("ParticlesB");
                      other = &b.AddComponent<RenderParticlesEffect>();
                      other->particlesCamera = engine::RefOf(b.AddComponent<engine::Camera>());
                      // The sides differ, so that a swap of width and height would show.
                      other->imageResolution = {128, 64};
                    }}},
                  Captured());
  h.Boot();
  ASSERT_TRUE(own->RenderTexture());
  EXPECT_EQ(own->RenderTexture()->width, 256);
  EXPECT_EQ(own->RenderTexture()->height, 256);
  EXPECT_EQ(own->RenderTexture()->depthBits, 32);
  // This and the next check compare with the effect's own texture object: the camera draws into
  // the very texture the picture shows, not into a copy.
  EXPECT_EQ(filming->targetTexture, own->RenderTexture());
  EXPECT_EQ(image->texture, own->RenderTexture());
  ASSERT_TRUE(other->RenderTexture());
  EXPECT_EQ(other->RenderTexture()->width, 128);
  EXPECT_EQ(other->RenderTexture()->height, 64);
  EXPECT_EQ(other->particlesCamera->targetTexture, other->RenderTexture());
}

TEST(RenderParticlesEffect, WithNoCameraItSaysSoAndMakesNothing) {
  RenderParticlesEffect* fx = nullptr;
  EngineHarness h({{"fx", [&](engine::Scene& s) { fx = &s.CreateObject("Lonely").AddComponent<RenderParticlesEffect>(); }}},
                  Captured());
  h.Boot();
  // Frames run on after Boot, so the count of 1 below also shows that the message is not repeated
  // every frame.
  h.Frames(2);
  EXPECT_FALSE(fx->RenderTexture());
  EXPECT_EQ(CountLogged(h.Engine(), "RenderParticlesEffect on 'Lonely': no camera to film the particles"), 1);
}

TEST(Utils, FindChildFollowsAPathLogsEachFindAndReturnsNoneOrTheParentOtherwise) {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* leaf = nullptr;
  EngineHarness h({{"tree", [&](engine::Scene& s) {
                      root = &s.CreateObject("Root");
                      engine::SceneObject& panel = s.CreateObject("Panel", root);
                      leaf = &s.CreateObject("Glint", &panel);
                    }}},
                  Captured());
  h.Boot();
  const std::string line = ">>>>>>>>>>>>>>>>>3";
  EXPECT_EQ(VEXA::Utils::findChild(root, "Panel/Glint"), leaf);
  // The path has two steps, but the find logs one line for the whole of it. The same count is
  // taken again after the lookups below.
  EXPECT_EQ(CountLogged(h.Engine(), line), 1);
  EXPECT_EQ(VEXA::Utils::findChild(root, "Panel/Nothing"), nullptr);
  // The double slash leaves an empty name between Panel and Glint, and no child answers to it.
  EXPECT_EQ(VEXA::Utils::findChild(root, "Panel//Glint"), nullptr);
  EXPECT_EQ(VEXA::Utils::findChild(root, ""), root);
  EXPECT_EQ(VEXA::Utils::findChild(nullptr, "Panel"), nullptr);
  EXPECT_EQ(CountLogged(h.Engine(), line), 1) << "only a find is logged";
}

}  // namespace
