// Camera geometry: world to viewport, pointer rays, aspect and the main-camera lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/runtime/Engine.h"
#include "engine/view/Camera.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

// The tests boot a harness on a small scene, take a camera from it and check numbers that follow
// from the pose of its object and its lens fields. Viewport points run from 0 to 1 with y upward
// and carry the depth along the view axis in z, while screen points are pixels on a 1080 by 1920
// screen with y downward. Both directions are covered, so a sign or aspect error in one shows up
// against the other. This helper compares each component on its own, within the tolerance.
void ExpectNear(glm::vec3 got, glm::vec3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// A camera above the play area, turned and tilted down, so no axis lines up with the world's.
SceneList TiltedCamera() {
  return {{"play", [](Scene& s) {
             SceneObject& object = s.CreateObject("camera");
             object.SetPosition({1.f, 12.f, 6.f});
             object.SetRotation(FromEulerDegrees({-60.f, 25.f, 0.f}));
             Camera& camera = object.AddComponent<Camera>();
             camera.fieldOfView = 42.f;
             // Camera::Main passes over cameras without this flag, and the tests using this scene
             // dereference its result without a check.
             camera.isMain = true;
           }}};
}

TEST(Camera, PointStraightAheadIsTheViewportCentreAndTheCentreRayGoesForward) {
  EngineHarness h(TiltedCamera());
  h.Boot();
  const Camera& camera = *Camera::Main(h.Scene());
  const glm::vec3 eye = camera.Object().Position();
  const glm::vec3 forward = camera.Forward();
  // The view direction is the local negative z axis turned by the object's rotation, so an
  // unturned camera looks towards negative z.
  ExpectNear(forward, camera.Object().Rotation() * glm::vec3(0.f, 0.f, -1.f));

  // The third component is a distance in world units and not a normalised depth: 7 units ahead
  // gives 7.
  ExpectNear(camera.WorldToViewport(eye + forward * 7.f), {0.5f, 0.5f, 7.f});

  // Half of 1080 by 1920, so the ray must follow the view axis. It starts on the near plane and
  // not at the eye.
  const Ray centre = camera.ScreenPointToRay({540.f, 960.f});
  ExpectNear(centre.direction, forward);
  ExpectNear(centre.origin, eye + forward * camera.nearClip);
}

TEST(Camera, ScreenRaysRunBackThroughThePointsTheyCameFrom) {
  EngineHarness h(TiltedCamera());
  h.Boot();
  const Camera& camera = *Camera::Main(h.Scene());
  const glm::vec2 screen{1080.f, 1920.f};
  for (const glm::vec3 world : {glm::vec3(-3.f, 0.f, -8.f), glm::vec3(2.5f, 0.5f, 4.f), glm::vec3(0.f, 0.f, 0.f)}) {
    const glm::vec3 v = camera.WorldToViewport(world);
    // A ray only runs forward from the camera, so a point behind it could not be met again.
    ASSERT_GT(v.z, 0.f);
    // Viewport y has to be flipped for the screen: 0.75 becomes (1 - 0.75) * 1920 = 480 pixels
    // from the top.
    const Ray ray = camera.ScreenPointToRay({v.x * screen.x, (1.f - v.y) * screen.y});
    // Projects the point onto the ray to get the nearest position on it. The dot product is a
    // length only because the direction is a unit vector.
    const glm::vec3 along = ray.origin + ray.direction * glm::dot(world - ray.origin, ray.direction);
    EXPECT_LT(glm::distance(along, world), 1e-3f) << "world " << world.x << ", " << world.y << ", " << world.z;
  }

  // An unturned camera: right of the view axis is right on screen, up is up, screen y runs down.
  Camera& plain = h.Scene().CreateObject("plain").AddComponent<Camera>();
  const glm::vec3 upRight = plain.WorldToViewport({1.f, 1.f, -5.f});
  EXPECT_GT(upRight.x, 0.5f);
  EXPECT_GT(upRight.y, 0.5f);
  // Pixel row 0 is the top edge, hence a ray that climbs.
  EXPECT_GT(plain.ScreenPointToRay({540.f, 0.f}).direction.y, 0.f);
}

TEST(Camera, DrawsWithTheAspectOfItsTargetTexture) {
  EngineHarness h({{"play", [](Scene& s) {
                      Camera& camera = s.CreateObject("particles").AddComponent<Camera>();
                      // With 90 degrees vertically, half the view height at depth 1 is tan 45 = 1.
                      // On 9:16 half the width is 9/16, so a point at x = 1 lands at 0.5 + 0.5 *
                      // 16/9, about 1.39.
                      camera.fieldOfView = 90.f;
                    }}});
  h.Boot();
  Camera& camera = *h.Scene().Find("particles")->GetComponent<Camera>();
  // On the 9:16 screen a point 45 degrees to the side is well off the viewport...
  EXPECT_NEAR(camera.WorldToViewport({1.f, 0.f, -1.f}).x, 0.5f + 0.5f * 16.f / 9.f, 1e-5f);
  // ...and on a square texture it is on the edge, as it is vertically.
  camera.targetTexture = std::make_shared<RenderTexture>(RenderTexture{256, 256, 32});
  // At aspect 1 half the width is 1 as well, which gives 0.5 + 0.5 = 1.
  EXPECT_NEAR(camera.WorldToViewport({1.f, 0.f, -1.f}).x, 1.f, 1e-5f);
  EXPECT_NEAR(camera.WorldToViewport({0.f, 1.f, -1.f}).y, 1.f, 1e-5f);
}

TEST(Camera, BadLensIsLoggedOnceAndDrawnWithSafeValues) {
  EngineHarness h({{"play", [](Scene& s) {
                      Camera& camera = s.CreateObject("broken").AddComponent<Camera>();
                      camera.fieldOfView = 0.f;
                      camera.nearClip = -1.f;
                    }}});
  h.Boot();
  // Empties the log so that the count below covers just the two camera calls.
  h.Engine().GetLog().TakeCaptured();
  const Camera& camera = *h.Scene().Find("broken")->GetComponent<Camera>();
  const glm::vec3 first = camera.WorldToViewport({0.f, 0.f, -5.f});
  const Ray ray = camera.ScreenPointToRay({540.f, 960.f});
  // A point on the view axis maps to the centre for any usable field of view, so this does not
  // depend on the values used in place of the bad ones.
  ExpectNear(first, {0.5f, 0.5f, 5.f});
  ExpectNear(ray.direction, {0.f, 0.f, -1.f});
  const std::vector<LogLine> lines = h.Engine().GetLog().TakeCaptured();
  // Two calls on the same bad lens share one line, which keeps a camera used every frame from
  // flooding the log.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("broken"), std::string::npos);
}

TEST(Camera, MainIsTheFirstEnabledMainCameraOnAnActiveObject) {
  EngineHarness h({{"play", [](Scene& s) {
                      s.CreateObject("side").AddComponent<Camera>();
                      SceneObject& off = s.CreateObject("off");
                      off.AddComponent<Camera>().isMain = true;
                      // This object comes before "main" and its camera is flagged, so it would win
                      // if inactive objects counted.
                      off.SetActive(false);
                      s.CreateObject("main").AddComponent<Camera>().isMain = true;
                      // Two cameras now qualify, and the one created first is expected.
                      s.CreateObject("spare").AddComponent<Camera>().isMain = true;
                    }}});
  h.Boot();
  Scene& scene = h.Scene();
  ASSERT_NE(Camera::Main(scene), nullptr);
  EXPECT_EQ(Camera::Main(scene)->Object().Name(), "main");
  scene.Find("main")->GetComponent<Camera>()->SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene)->Object().Name(), "spare");
  scene.Find("spare")->SetActive(false);
  // With no camera left the lookup gives null, so callers must be ready for it.
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
