// Draws small lists on a real GL context and reads the pixels back.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "app/view/render/PrimitiveMeshes.h"
#include "engine/core/Assert.h"

using namespace view;
using desktop::Window;
using desktop::WindowConfig;
using rendertest::ColourNear;

namespace {

// The three channels differ (about 26, 51 and 77 as bytes), so swapped channels would fail the
// comparison too.
const glm::vec3 kBackground(0.1f, 0.2f, 0.3f);

CameraPass FrontCamera(float aspect = kCanvasWidth / kCanvasHeight) {
  CameraPass pass;
  pass.view = glm::lookAt(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
  pass.projection = glm::perspective(glm::radians(45.0f), aspect, 0.1f, 50.0f);
  pass.clearColour = glm::vec4(kBackground, 1.0f);
  pass.lighting.shadows = false;
  return pass;
}

// Inside this namespace the plain name means this fixture and hides view::Renderer; the object
// under test is the inherited renderer_.
class Renderer : public rendertest::RenderFixture {};

TEST_F(Renderer, WindowFrameClearsToTheClearColour) {
  DrawList list;
  list.AddCamera() = FrontCamera();
  const Image frame = Draw(list);
  ASSERT_EQ(frame.Width(), kWidth);
  ASSERT_EQ(frame.Height(), kHeight);
  for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(kWidth / 2, kHeight / 2), glm::ivec2(kWidth - 1, kHeight - 1)}) {
    EXPECT_TRUE(ColourNear(frame.At(p.x, p.y), kBackground, 1)) << p.x << "," << p.y;
  }
}

// A 480 x 480 window fits a 9:16 canvas by height: 480 x 9 / 16 = 270 columns, leaving 105 for the
// bar on either side.
class SquareWindow : public rendertest::RenderFixture {
 protected:
  SquareWindow() : RenderFixture(false, {480, 480}) {}
};

TEST_F(SquareWindow, GetsBarsBesideACentredCanvas) {
  const Letterbox box = window_->GetLetterbox();
  ASSERT_EQ(box.DrawableSize(), glm::ivec2(480, 480));
  DrawList list;
  list.barColour = {1.0f, 0.0f, 1.0f, 1.0f};
  list.AddCamera() = FrontCamera();
  UiImage corner;
  // In canvas units: at 480 / 1920 = 0.25 pixels per unit this covers 25 x 25 pixels from the
  // canvas's top-left corner, so the sample 5 pixels in lies on it and the one 5 pixels to the
  // left lies in the bar.
  corner.rect = {0.0f, 0.0f, 100.0f, 100.0f};
  corner.colour = {0.0f, 1.0f, 0.0f, 1.0f};
  list.AddImage(corner);
  const Image frame = Draw(list);
  const PixelRect vp = box.Viewport();  // 270 wide, centred
  EXPECT_EQ(vp.width, 270);
  EXPECT_TRUE(ColourNear(frame.At(vp.x - 5, 240), {1.0f, 0.0f, 1.0f}, 1)) << "left bar";
  EXPECT_TRUE(ColourNear(frame.At(vp.x + vp.width + 5, 240), {1.0f, 0.0f, 1.0f}, 1)) << "right bar";
  EXPECT_TRUE(ColourNear(frame.At(240, 240), kBackground, 1)) << "camera inside the canvas only";
  EXPECT_TRUE(ColourNear(frame.At(vp.x + 5, 5), {0.0f, 1.0f, 0.0f}, 1)) << "canvas origin at its top-left";
  EXPECT_TRUE(ColourNear(frame.At(vp.x - 5, 5), {1.0f, 0.0f, 1.0f}, 1)) << "UI clipped to the canvas";
}

TEST_F(Renderer, LitInstanceCoversTheCentreWithItsShadedColour) {
  MeshData box = PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f});
  PrimitiveMeshes::Paint(box, {1.0f, 0.5f, 1.0f, 1.0f});
  const MeshHandle mesh = renderer_->UploadMesh(box);
  ASSERT_TRUE(mesh.Valid());
  DrawList list;
  // The assignment yields the camera stored in the list, so later changes through this reference
  // change what is drawn.
  CameraPass& pass = list.AddCamera() = FrontCamera();
  // Light from the upper right, far from the mirror direction so the highlight stays off-centre.
  pass.lighting.keyDirection = -glm::vec3(0.8f, 0.0f, 0.6f);
  // The front face's normal is +z and the direction to the light is (0.8, 0, 0.6), which makes the
  // cosine 0.6.
  pass.lighting.keyColour = glm::vec3(1.0f);
  pass.lighting.keyIntensity = 0.5f;
  pass.lighting.ambientSky = pass.lighting.ambientGround = glm::vec3(0.3f);
  Instance inst;
  inst.mesh = mesh;
  inst.colour = {0.8f, 0.8f, 0.2f};
  pass.instances.push_back(inst);
  const Image frame = Draw(list);
  // Albedo = vertex colour x instance colour = (0.8, 0.4, 0.2); light = 0.3 + 0.5 x cos = 0.6.
  EXPECT_TRUE(ColourNear(frame.At(kWidth / 2, kHeight / 2), glm::vec3(0.48f, 0.24f, 0.12f), 4));
  EXPECT_TRUE(ColourNear(frame.At(2, 2), kBackground, 1));
}

TEST_F(Renderer, FloorUnderAnObjectIsInItsSoftShadow) {
  const MeshHandle floor = renderer_->UploadMesh(PrimitiveMeshes::Floor(20.0f));
  const MeshHandle box = renderer_->UploadMesh(PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f}));
  DrawList list;
  CameraPass& pass = list.AddCamera();
  // Looking straight down with -z as up puts world +x to the right of the picture and +z towards
  // its bottom.
  pass.view = glm::lookAt(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0, 0, -1));
  pass.projection = glm::perspective(glm::radians(45.0f), kCanvasWidth / kCanvasHeight, 0.1f, 50.0f);
  pass.lighting.keyDirection = glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f));  // shadow falls to +x
  pass.lighting.shadowStrength = 1.0f;
  pass.lighting.shadowRadius = 6.0f;
  pass.lighting.shadowSoftness = 6.0f;  // texels: a penumbra a few pixels wide at this size
  // The floor only receives: its last field, castsShadow, is false.
  pass.instances.push_back({floor, glm::mat4(1.0f), glm::vec3(0.6f), 1.0f, {}, false});
  pass.instances.push_back({box, glm::translate(glm::mat4(1.0f), {0.0f, 1.5f, 0.0f}), glm::vec3(1.0f), 1.0f, {}, true});
  const Image frame = Draw(list);
  const glm::mat4 vp = pass.projection * pass.view;
  // Projects a world point to a pixel: divide by w, bring -1..1 to 0..1, and flip y because image
  // rows count from the top. It uses the whole window size, which is right only while the canvas
  // fills the window. The world origin lands on (135, 240).
  auto pixelOf = [&](glm::vec3 world) {
    const glm::vec4 clip = vp * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2(int((ndc.x * 0.5f + 0.5f) * kWidth), int((0.5f - ndc.y * 0.5f) * kHeight));
  };
  // A box centred 1.5 above the floor throws its shadow 1.5 along +x at this angle, around pixel
  // (221, 240). The lit sample, near (48, 384), is well away from it.
  const glm::ivec2 shadowed = pixelOf({1.5f, 0.0f, 0.0f});  // the box is 1.5 up, light at 45 degrees
  const glm::ivec2 lit = pixelOf({-1.5f, 0.0f, 2.5f});
  const int shade = frame.At(shadowed.x, shadowed.y).r;
  const int open = frame.At(lit.x, lit.y).r;
  EXPECT_LT(shade, open * 0.8) << "shadowed " << shade << " vs lit " << open;
  // The shadow's edge at z = 0.5 is filtered: walking down the column there are in-between values.
  int between = 0;
  // Covers the rows from z = 0 to z = 1, about 240 to 297, with the shadow's edge halfway. A value
  // counts as in-between only when it is more than 8 steps from both the dark and the open level,
  // so small shading changes do not pass for a penumbra.
  for (int y = shadowed.y; y < pixelOf({1.5f, 0.0f, 1.0f}).y; ++y) {
    const int v = frame.At(shadowed.x, y).r;
    between += v > shade + 8 && v < open - 8;
  }
  EXPECT_GT(between, 1) << "hard shadow edge";

  // The same pixel without shadows must be as bright as open floor, which shows that the darkness
  // came from the shadow and not from the shading at that spot.
  pass.lighting.shadows = false;
  const Image unshadowed = Draw(list);
  EXPECT_NEAR(unshadowed.At(shadowed.x, shadowed.y).r, open, 8);  // the highlight differs a little across the floor
}

// A floor drawn from its bake looks as the same floor lit and shadowed at every pixel, and the bake
// follows its caster: it is shaded again when the box moves (only around it when the rest holds
// still), and kept while nothing changes.
TEST_F(Renderer, AFloorDrawnFromItsBakeMatchesTheLitFloorAndFollowsItsCaster) {
  const MeshHandle floor = renderer_->UploadMesh(PrimitiveMeshes::Floor(16.0f));
  const MeshHandle box = renderer_->UploadMesh(PrimitiveMeshes::Box({0.8f, 0.8f, 0.8f}));
  DrawList list;
  CameraPass& pass = list.AddCamera();
  pass.view = glm::lookAt(glm::vec3(0.0f, 9.0f, -6.0f), glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0, 1, 0));
  pass.projection = glm::perspective(glm::radians(45.0f), kCanvasWidth / kCanvasHeight, 0.1f, 50.0f);
  pass.lighting.shadowRadius = 8.0f;
  pass.lighting.shadowStrength = 0.9f;
  pass.instances.push_back({floor, glm::mat4(1.0f), glm::vec3(0.7f, 0.8f, 0.86f), 1.0f, {}, false});
  pass.instances.push_back({box, glm::mat4(1.0f), glm::vec3(0.9f, 0.4f, 0.2f), 1.0f, {}, true});
  const glm::mat4 small = glm::scale(glm::mat4(1.0f), glm::vec3(0.3f));
  pass.instances.push_back({box, glm::translate(glm::mat4(1.0f), {-2.0f, 0.24f, 1.0f}) * small, glm::vec3(0.2f, 0.6f, 0.9f),
                            1.0f, {}, true});

  auto compare = [&](glm::vec3 boxAt, int wantedBakes) {
    pass.instances[1].model = glm::translate(glm::mat4(1.0f), boxAt);
    pass.instances[0].floor = false;
    const Image lit = Draw(list);
    pass.instances[0].floor = true;
    // The first frame with the floor counted draws its whole shadow map anew: the floor is lit
    // directly then, and baked once the map holds still.
    Draw(list);
    EXPECT_EQ(renderer_->Stats().floorBakes, 0);
    const Image baked = Draw(list);
    EXPECT_EQ(renderer_->Stats().floorBakes, wantedBakes) << "box at " << boxAt.x << ", " << boxAt.z;
    int off = 0, shadowed = 0;
    double total = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const glm::u8vec4 a = lit.At(x, y), b = baked.At(x, y);
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
        total += d;
        off += d > 6;
        shadowed += a.g < 120;
      }
    // The bake is as fine as the shadow map: only the shadow's edge, a pixel wide, may differ.
    EXPECT_LT(off, kWidth * kHeight / 200) << "pixels more than 6 apart";
    EXPECT_LT(total / (kWidth * kHeight), 0.5);
    EXPECT_GT(shadowed, 200) << "the box casts a shadow on the floor";
    return baked;
  };
  const Image first = compare({0.0f, 0.8f, 0.0f}, 1);
  const Image moved = compare({1.5f, 0.8f, 1.5f}, 1);
  EXPECT_EQ(Draw(list).Pixels(), moved.Pixels());
  EXPECT_EQ(renderer_->Stats().floorBakes, 0) << "nothing changed: the bake is kept";
  EXPECT_NE(first.Pixels(), moved.Pixels());

  // The small box nudged, floor and all else kept: the map and the bake are drawn again only
  // around where it was and where it is, and the picture is the one a renderer drawing it all shows.
  pass.instances[2].model = glm::translate(glm::mat4(1.0f), {-2.2f, 0.24f, 1.1f}) * small;
  const Image patched = Draw(list);
  EXPECT_EQ(renderer_->Stats().floorBakes, 1);
  EXPECT_GT(renderer_->Stats().floorBakeTexels, 0);
  EXPECT_LT(renderer_->Stats().floorBakeTexels, 1024 * 1024 / 8) << "the whole bake was shaded again";
  std::unique_ptr<view::Renderer> fresh = view::Renderer::Create(log_);
  ASSERT_NE(fresh, nullptr);
  DrawList again = list;
  again.cameras[0].instances[0].mesh = fresh->UploadMesh(PrimitiveMeshes::Floor(16.0f));
  again.cameras[0].instances[1].mesh = fresh->UploadMesh(PrimitiveMeshes::Box({0.8f, 0.8f, 0.8f}));
  again.cameras[0].instances[2].mesh = again.cameras[0].instances[1].mesh;
  fresh->Render(again, window_->GetLetterbox());
  fresh->Render(again, window_->GetLetterbox());
  EXPECT_EQ(fresh->Stats().floorBakes, 1);
  EXPECT_EQ(patched.Pixels(), fresh->ReadPixels(window_->DrawableSize()).Pixels())
      << "the patched bake differs from one shaded whole";
}

// The floor reads the shadows only where one can fall, and is lit alone elsewhere: a pole's
// shadow takes a small part of the screen, and the floor there and away from it looks as the
// floor that reads them at every pixel. Where the bound cannot be worked out (a light along the
// floor, a caster behind the camera) all of it reads them; with no shadows none does.
TEST_F(Renderer, TheFloorReadsShadowsOnlyWhereOneCanFall) {
  view::RendererOptions everyPixel;
  everyPixel.splitFloors = false;
  std::unique_ptr<view::Renderer> whole = view::Renderer::Create(log_, everyPixel);
  ASSERT_NE(whole, nullptr);
  DrawList list;
  CameraPass& pass = list.AddCamera();
  pass.view = glm::lookAt(glm::vec3(0.0f, 9.0f, -6.0f), glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0, 1, 0));
  pass.projection = glm::perspective(glm::radians(45.0f), kCanvasWidth / kCanvasHeight, 0.1f, 50.0f);
  pass.lighting.shadowRadius = 8.0f;
  pass.lighting.shadowStrength = 0.9f;
  pass.instances.push_back({{}, glm::mat4(1.0f), glm::vec3(0.7f, 0.8f, 0.86f), 1.0f, {}, false, true});
  // A pole under a low light: its shadow runs far from where the pole stands.
  pass.lighting.keyDirection = glm::normalize(glm::vec3(1.0f, -0.7f, 0.3f));
  pass.instances.push_back({{}, glm::translate(glm::mat4(1.0f), {-2.5f, 2.4f, 0.0f}) * glm::scale(glm::mat4(1.0f), {0.25f, 3.0f, 0.25f}),
                            glm::vec3(0.9f, 0.4f, 0.2f), 1.0f, {}, true});
  // Both renderers draw the same list, each with its own meshes, into the one window: the first
  // frame lights the floor at every pixel where it reads shadows, the second draws it from the bake.
  auto drawBoth = [&](int frames) {
    DrawList theirs = list;
    Image pictures[2];
    for (int n = 0; n < 2; ++n) {
      view::Renderer& r = n == 0 ? *renderer_ : *whole;
      DrawList& mine = n == 0 ? list : theirs;
      mine.cameras[0].instances[0].mesh = r.UploadMesh(PrimitiveMeshes::Floor(40.0f));
      for (size_t i = 1; i < mine.cameras[0].instances.size(); ++i)
        mine.cameras[0].instances[i].mesh = r.UploadMesh(PrimitiveMeshes::Box({0.8f, 0.8f, 0.8f}));
      for (int f = 0; f < frames; ++f) r.Render(mine, window_->GetLetterbox());
      pictures[n] = r.ReadPixels(window_->DrawableSize());
    }
    const Image& a = pictures[0];
    const Image& b = pictures[1];
    int off = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) off += std::abs(int(a.Pixels()[i]) - int(b.Pixels()[i])) > 2;
    return off;
  };
  for (const int frames : {1, 2}) {
    EXPECT_EQ(drawBoth(frames), 0) << "channels more than 2 from the floor that reads shadows at every pixel, frame "
                                   << frames;
    EXPECT_EQ(renderer_->Stats().floorBakes + whole->Stats().floorBakes, frames == 2 ? 2 : 0);
    EXPECT_GT(renderer_->Stats().floorShadedPixels, 0);
    EXPECT_LT(renderer_->Stats().floorShadedPixels, kWidth * kHeight / 3) << "the pole's shadow is narrow";
  }

  const struct {
    const char* what;
    std::function<void()> change;
    int wanted;
  } cases[] = {
      {"a light along the floor", [&] { pass.lighting.keyDirection = glm::normalize(glm::vec3(1.0f, -0.01f, 0.0f)); },
       kWidth * kHeight},
      {"a shadow that falls behind the camera",
       [&] { pass.instances.push_back({{}, glm::translate(glm::mat4(1.0f), {0.0f, 2.0f, -22.0f}), glm::vec3(1.0f), 1.0f, {}, true});
       },
       kWidth * kHeight},
      {"no shadows", [&] { pass.lighting.shadows = false; }, 0},
  };
  for (const auto& c : cases) {
    const CameraPass before = pass;
    c.change();
    EXPECT_EQ(drawBoth(1), 0) << c.what;
    EXPECT_EQ(renderer_->Stats().floorShadedPixels, c.wanted) << c.what;
    pass = before;
  }
}

// The UI is kept as a picture and drawn again only where it changed: after a button moves, the
// kept picture shows exactly what a renderer drawing the whole UI afresh shows, with nothing left
// where the button was; an unchanged UI is not drawn again at all, and a button that keeps moving
// is drawn over the picture until something later in the list lies on it.
TEST_F(Renderer, TheKeptUiRedrawsOnlyWhatChangedAndLeavesNothingBehind) {
  DrawList list;
  list.AddCamera() = FrontCamera();
  UiImage bar;
  bar.rect = {0.0f, 0.0f, 1080.0f, 200.0f};
  bar.colour = {0.2f, 0.1f, 0.4f, 0.85f};
  list.AddImage(bar);
  UiImage button;
  button.rect = {800.0f, 400.0f, 150.0f, 150.0f};
  button.colour = {1.0f, 0.6f, 0.1f, 1.0f};
  list.AddImage(button);
  UiText label;
  label.text = "Level 7";
  label.rect = {100.0f, 40.0f, 400.0f, 120.0f};
  list.AddText(label);
  UiText note;  // later in the list, below where the button goes
  note.text = "Tap me";
  note.rect = {780.0f, 700.0f, 300.0f, 100.0f};
  list.AddText(note);
  UiImage panel;  // tall enough to cross the rows the picture is drawn a band at a time in
  panel.rect = {40.0f, 900.0f, 600.0f, 800.0f};
  panel.colour = {0.1f, 0.7f, 0.5f, 0.6f};
  list.AddImage(panel);

  Draw(list);
  EXPECT_EQ(renderer_->Stats().uiLayerRedraws, 1);
  const Image same = Draw(list);
  EXPECT_EQ(renderer_->Stats().uiLayerRedraws, 0) << "nothing changed";

  std::get<UiImage>(list.ui[1]).rect.y = 470.0f;
  const Image moved = Draw(list);
  EXPECT_EQ(renderer_->Stats().uiLayerRedraws, 1);
  EXPECT_TRUE(ColourNear(AtCanvas(moved, {875.0f, 420.0f}), kBackground, 1)) << "where the button was";
  EXPECT_TRUE(ColourNear(AtCanvas(moved, {875.0f, 600.0f}), {1.0f, 0.6f, 0.1f}, 2)) << "where it is now";

  std::unique_ptr<view::Renderer> fresh = view::Renderer::Create(log_);
  ASSERT_NE(fresh, nullptr);
  auto drawnWhole = [&] {
    fresh->Render(list, window_->GetLetterbox());
    return fresh->ReadPixels(window_->DrawableSize());
  };
  EXPECT_EQ(moved.Pixels(), drawnWhole().Pixels()) << "the patched picture differs from one drawn whole";
  // The picture, laid over, is the UI drawn straight onto the frame, up to the rounding of its
  // 8-bit texels; a band of it lost or misplaced would show as the panel's colour missing.
  view::RendererOptions direct;
  direct.keepUi = false;
  std::unique_ptr<view::Renderer> straight = view::Renderer::Create(log_, direct);
  ASSERT_NE(straight, nullptr);
  straight->Render(list, window_->GetLetterbox());
  const view::Image reference = straight->ReadPixels(window_->DrawableSize());
  int far = 0;
  for (size_t i = 0; i < reference.Pixels().size(); ++i) far += std::abs(int(reference.Pixels()[i]) - int(moved.Pixels()[i])) > 2;
  EXPECT_EQ(far, 0) << "channels more than 2 from the UI drawn straight";
  EXPECT_NE(same.Pixels(), moved.Pixels());

  // Moving frame after frame, the button is drawn over the picture rather than patched into it.
  std::get<UiImage>(list.ui[1]).rect.y = 520.0f;
  const Image bobbed = Draw(list);
  EXPECT_EQ(renderer_->Stats().uiLayerRedraws, 0) << "a button that moves every frame patched the picture";
  EXPECT_EQ(bobbed.Pixels(), drawnWhole().Pixels());

  // Held still long enough, it goes back into the picture, once.
  int patches = 0;
  for (int frame = 0; frame < 40; ++frame) {
    Draw(list);
    patches += renderer_->Stats().uiLayerRedraws;
  }
  EXPECT_EQ(patches, 1);
  EXPECT_EQ(Draw(list).Pixels(), drawnWhole().Pixels());

  // Moved under a later label, it cannot be drawn over the picture: it is patched into it, under
  // the label as the list orders them.
  std::get<UiImage>(list.ui[1]).rect.y = 560.0f;
  Draw(list);
  std::get<UiImage>(list.ui[1]).rect.y = 600.0f;
  const Image covered = Draw(list);
  EXPECT_EQ(renderer_->Stats().uiLayerRedraws, 1);
  EXPECT_EQ(covered.Pixels(), drawnWhole().Pixels()) << "the label must stay over the button";
}

// A UI that gains or loses a quad, swaps an image's texture, or shows a text at a size the
// glyph atlas had not rasterised yet (a score that swells) is patched where that happened, not
// drawn again whole, and still shows what a renderer drawing it afresh shows.
TEST_F(Renderer, TheKeptUiPatchesOnlyWhereQuadsCameWentOrChanged) {
  DrawList list;
  list.AddCamera() = FrontCamera();
  UiImage bar;
  bar.rect = {0.0f, 0.0f, 1080.0f, 200.0f};
  bar.colour = {0.2f, 0.1f, 0.4f, 0.85f};
  list.AddImage(bar);
  UiText score;
  score.text = "1250";
  score.rect = {100.0f, 40.0f, 400.0f, 120.0f};
  list.AddText(score);
  UiImage panel;
  panel.rect = {40.0f, 900.0f, 600.0f, 800.0f};
  panel.colour = {0.1f, 0.7f, 0.5f, 0.6f};
  list.AddImage(panel);
  UiText hint;  // over the panel: the last quads of the list
  hint.text = "Tap three alike";
  hint.rect = {60.0f, 1500.0f, 560.0f, 100.0f};
  list.AddText(hint);

  Draw(list);
  const int whole = renderer_->Stats().uiLayerPixels;
  ASSERT_GT(whole, 0);
  std::unique_ptr<view::Renderer> fresh = view::Renderer::Create(log_);
  ASSERT_NE(fresh, nullptr);

  UiImage star;
  star.rect = {700.0f, 1000.0f, 120.0f, 120.0f};
  star.colour = {1.0f, 0.9f, 0.2f, 1.0f};
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a star comes, in the middle of the list", [&] { list.ui.insert(list.ui.begin() + 2, star); }},
      {"the star swaps its texture", [&] { std::get<UiImage>(list.ui[2]).texture = renderer_->Sprite(SpriteKind::White); }},
      {"the score swells to a new size", [&] { std::get<UiText>(list.ui[1]).size = 61.0f; }},
      {"the score gains a digit", [&] { std::get<UiText>(list.ui[1]).text = "12500"; }},
      {"the star goes", [&] { list.ui.erase(list.ui.begin() + 2); }},
  };
  for (const auto& c : changes) {
    c.change();
    const Image patched = Draw(list);
    EXPECT_EQ(renderer_->Stats().uiLayerRedraws, 1) << c.what;
    EXPECT_LT(renderer_->Stats().uiLayerPixels, whole / 4) << c.what;
    fresh->Render(list, window_->GetLetterbox());
    EXPECT_EQ(patched.Pixels(), fresh->ReadPixels(window_->DrawableSize()).Pixels()) << c.what;
  }
}

TEST_F(Renderer, OutlineRingsTheSilhouetteAndLeavesTheObject) {
  const MeshHandle sphere = renderer_->UploadMesh(PrimitiveMeshes::Sphere(0.5f, 16, 32));
  DrawList list;
  CameraPass& pass = list.AddCamera() = FrontCamera();
  pass.instances.push_back({sphere, glm::mat4(1.0f), glm::vec3(0.2f, 0.8f, 0.2f), 1.0f, {}, true});
  const Image plain = Draw(list);
  const int y = kHeight / 2;
  // Walks right from the centre to the first pixel that matches the background; this is the
  // silhouette's edge before any outline is drawn. The assertion below keeps at least 20 columns
  // free beyond it, enough for the samples up to edge + 10.
  int edge = kWidth / 2;
  while (edge < kWidth && !ColourNear(plain.At(edge, y), kBackground, 2)) ++edge;
  ASSERT_LT(edge, kWidth - 20) << "sphere fills the row";

  const glm::vec3 red(1.0f, 0.0f, 0.0f);
  pass.instances[0].outline = {glm::vec4(red, 1.0f), 24.0f};  // 24 canvas px = 6 px at this size
  const Image outlined = Draw(list);
  // The ring is about 6 pixels wide, so 1 to 4 are surely inside it and 10 is surely past it.
  for (int dx = 1; dx <= 4; ++dx) EXPECT_TRUE(ColourNear(outlined.At(edge + dx, y), red, 2)) << "dx " << dx;
  EXPECT_TRUE(ColourNear(outlined.At(edge + 10, y), kBackground, 2));
  // Exact equality: the outline must not touch the object's own pixels, neither at the centre nor
  // just inside the edge.
  EXPECT_EQ(outlined.At(kWidth / 2, y), plain.At(kWidth / 2, y));
  EXPECT_EQ(outlined.At(edge - 3, y), plain.At(edge - 3, y));
}

// The four flags say whether the centre of that quarter of the image is expected to be covered.
struct FillCase {
  const char* name;
  FillMode mode;
  float amount;
  bool topLeft, topRight, bottomLeft, bottomRight;
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// FillCase.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// RenderFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base and make its members ambiguous.
class RendererFill : public rendertest::RenderFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(RendererFill, CoversOnlyTheFilledPart) {
  const FillCase& c = GetParam();
  DrawList list;
  list.barColour = glm::vec4(kBackground, 1.0f);
  UiImage image;
  image.rect = {200.0f, 400.0f, 680.0f, 680.0f};
  image.colour = {0.0f, 1.0f, 0.0f, 1.0f};
  image.fill = c.mode;
  image.fillAmount = c.amount;
  list.AddImage(image);
  const Image frame = Draw(list);
  // Takes u and v as fractions of the image rect, from its top-left: (0.25, 0.75) samples canvas
  // point (370, 910).
  auto covered = [&](float u, float v) {
    return ColourNear(AtCanvas(frame, {200.0f + 680.0f * u, 400.0f + 680.0f * v}), {0.0f, 1.0f, 0.0f}, 1) ==
           ::testing::AssertionSuccess();
  };
  EXPECT_EQ(covered(0.25f, 0.25f), c.topLeft);
  EXPECT_EQ(covered(0.75f, 0.25f), c.topRight);
  EXPECT_EQ(covered(0.25f, 0.75f), c.bottomLeft);
  EXPECT_EQ(covered(0.75f, 0.75f), c.bottomRight);
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {100.0f, 300.0f}), kBackground, 1));  // outside the rect
}

// The radial fill starts at the top and runs clockwise: 0.25 covers the top right, 0.5 adds the
// bottom right and 0.75 the bottom left. "none" has an amount of 0.3 yet covers everything,
// because without a fill mode the amount is ignored.
INSTANTIATE_TEST_SUITE_P(
    Renderer, RendererFill,
    ::testing::Values(FillCase{"none", FillMode::None, 0.3f, true, true, true, true},
                      FillCase{"left_half", FillMode::HorizontalLeft, 0.5f, true, false, true, false},
                      FillCase{"right_half", FillMode::HorizontalRight, 0.5f, false, true, false, true},
                      FillCase{"left_empty", FillMode::HorizontalLeft, 0.0f, false, false, false, false},
                      FillCase{"radial_quarter", FillMode::Radial360, 0.25f, false, true, false, false},
                      FillCase{"radial_half", FillMode::Radial360, 0.5f, false, true, false, true},
                      FillCase{"radial_three_quarters", FillMode::Radial360, 0.75f, false, true, true, true},
                      FillCase{"radial_full", FillMode::Radial360, 1.0f, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A masked image shows only inside its clip; a turned one covers its corners, not its rect.
TEST_F(Renderer, AClippedImageStaysInsideItsClipAndATurnedOneCoversItsCorners) {
  DrawList list;
  list.barColour = glm::vec4(kBackground, 1.0f);
  UiImage clipped;
  clipped.rect = {100.0f, 200.0f, 600.0f, 300.0f};
  clipped.colour = {0.0f, 1.0f, 0.0f, 1.0f};
  // Rect and clip overlap in x 300..500 and y 200..500; the samples at x = 150 and x = 650 share
  // the row of the one inside but fall on either side of that range.
  clipped.clip = Rect{300.0f, 100.0f, 200.0f, 600.0f};
  list.AddImage(clipped);
  // A diamond: the square (700..900, 1300..1500) turned 45 degrees about its centre.
  UiImage turned;
  turned.rect = {659.0f, 1259.0f, 282.0f, 282.0f};
  turned.colour = {0.0f, 0.0f, 1.0f, 1.0f};
  // The order is top, right, bottom, left: where the square's top-left, top-right, bottom-right
  // and bottom-left corners go in a clockwise turn. A point is inside when its x and y distances
  // from (800, 1400) add up to less than 141: (930, 1400) gives 130, while (665, 1265) gives 270.
  turned.corners = std::array<glm::vec2, 4>{glm::vec2(800.0f, 1259.0f), glm::vec2(941.0f, 1400.0f),
                                            glm::vec2(800.0f, 1541.0f), glm::vec2(659.0f, 1400.0f)};
  list.AddImage(turned);
  const Image frame = Draw(list);
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {400.0f, 350.0f}), {0.0f, 1.0f, 0.0f}, 1)) << "inside rect and clip";
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {150.0f, 350.0f}), kBackground, 1)) << "in the rect, left of the clip";
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {650.0f, 350.0f}), kBackground, 1)) << "in the rect, right of the clip";
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {800.0f, 1400.0f}), {0.0f, 0.0f, 1.0f}, 1)) << "the diamond's middle";
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {665.0f, 1265.0f}), kBackground, 1)) << "a corner of its bounds";
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {930.0f, 1400.0f}), {0.0f, 0.0f, 1.0f}, 1)) << "its right tip";
}

TEST_F(Renderer, ChineseTextDrawsInk) {
  DrawList list;
  list.barColour = {0.0f, 0.0f, 0.0f, 1.0f};
  UiText text;
  text.text = "组合";
  text.size = 240.0f;
  text.colour = {1.0f, 1.0f, 1.0f, 1.0f};
  text.rect = {140.0f, 800.0f, 800.0f, 320.0f};
  list.AddText(text);
  const Image frame = Draw(list);
  // At a quarter pixel per canvas unit the text rect becomes columns 35 to 235 and rows 200 to
  // 280.
  const glm::vec2 p0 = window_->GetLetterbox().CanvasToPixel({140.0f, 800.0f});
  const glm::vec2 p1 = window_->GetLetterbox().CanvasToPixel({940.0f, 1120.0f});
  int ink = 0, outside = 0;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      // Only pixels brighter than half count, so faint antialiased fringes are neither ink nor
      // spill.
      const bool lit = frame.At(x, y).r > 128;
      const bool inside = x >= p0.x && x < p1.x && y >= p0.y && y < p1.y;
      (inside ? ink : outside) += lit;
    }
  }
  EXPECT_GT(ink, 800);  // two 60-pixel glyphs
  EXPECT_EQ(outside, 0);
  // The size is in pixels: 240 canvas units x 0.25 = 60.
  const Glyph* zu = renderer_->Glyphs().Find(U'组', 60, false);
  ASSERT_NE(zu, nullptr);
  // Glyph index 0 is a font's missing-glyph entry. Its placeholder box could also leave ink, so
  // the pixel count alone would not prove that the character was found.
  EXPECT_NE(zu->glyphIndex, 0u);
}

TEST_F(Renderer, RenderTargetShowsItsCameraThroughAUiImage) {
  const MeshHandle box = renderer_->UploadMesh(PrimitiveMeshes::Box({0.8f, 0.8f, 0.8f}));
  const RenderTargetHandle target = renderer_->CreateRenderTarget(64, 64);
  ASSERT_TRUE(target.Valid());
  DrawList list;
  list.barColour = {0.0f, 0.0f, 0.0f, 1.0f};
  // The target is square, so the camera needs aspect 1 instead of the canvas's.
  CameraPass& pass = list.AddCamera() = FrontCamera(1.0f);
  pass.target = target;
  pass.clearColour = {0.0f, 0.0f, 1.0f, 1.0f};
  // The box sits in the top half of the target's view.
  pass.instances.push_back({box, glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}), {1.0f, 0.0f, 0.0f}, 1.0f, {}, true});
  UiImage image;
  image.rect = {140.0f, 560.0f, 800.0f, 800.0f};
  image.texture = renderer_->TargetTexture(target);
  list.AddImage(image);
  const Image frame = Draw(list);

  // The box is shaded, so its red has a wide range; the clear colour is not, so blue is held to
  // tight limits.
  auto isRed = [](glm::u8vec4 p) { return p.r > 100 && p.g < 30 && p.b < 30; };
  auto isBlue = [](glm::u8vec4 p) { return p.b > 240 && p.r < 10 && p.g < 10; };
  // At distance 5 the view reaches 2.07 units up, so a centre 1 unit up lies at 0.5 - 0.5 / 2.07 =
  // 0.26 from the top. An upside-down picture would put blue here.
  const float boxV = 0.5f - 0.5f / std::tan(glm::radians(22.5f)) / 5.0f;  // projected box centre, from the top
  EXPECT_TRUE(isRed(AtCanvas(frame, {540.0f, 560.0f + 800.0f * boxV})));
  EXPECT_TRUE(isBlue(AtCanvas(frame, {540.0f, 560.0f + 800.0f * 0.8f})));
  EXPECT_TRUE(isBlue(AtCanvas(frame, {160.0f, 580.0f})));
  // Outside the image the window keeps its bar colour: the camera's blue clear stays in its
  // target.
  EXPECT_TRUE(ColourNear(AtCanvas(frame, {100.0f, 500.0f}), {0.0f, 0.0f, 0.0f}, 1));

  const Image direct = renderer_->ReadPixels(target);  // top row first, like the window
  // Row 64 x 0.26 = 16 is in the upper half of the target, and row 52 is well below the box.
  EXPECT_TRUE(isRed(direct.At(32, int(64 * boxV))));
  EXPECT_TRUE(isBlue(direct.At(32, 52)));
}

TEST_F(Renderer, TransparentEffectsBlendOverTheScene) {
  const MeshHandle box = renderer_->UploadMesh(PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f}));
  DrawList list;
  CameraPass& pass = list.AddCamera() = FrontCamera();
  pass.clearColour = {0.0f, 0.0f, 0.0f, 1.0f};
  // Full white ambient and no key light make surfaces show their plain colours, so the blends can
  // be worked out by hand.
  pass.lighting.ambientSky = pass.lighting.ambientGround = glm::vec3(1.0f);
  pass.lighting.keyIntensity = 0.0f;
  // Half-transparent white box in front of an opaque one further back: the far one shows through.
  pass.instances.push_back({box, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 1.0f}), glm::vec3(1.0f), 0.5f, {}, false});
  // Listed after the see-through box but drawn before it; drawing in list order would hide the red
  // behind the nearer box's depth or lose the blend.
  pass.instances.push_back({box, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -1.0f}), {1.0f, 0.0f, 0.0f}, 1.0f, {}, false});
  Overlay frost;
  frost.colour = {0.0f, 0.0f, 1.0f, 0.3f};
  pass.overlays.push_back(frost);
  const Image frame = Draw(list);
  const glm::u8vec4 centre = frame.At(kWidth / 2, kHeight / 2);
  // (red x 0.5 + white x 0.5) then 30 % blue over it.
  EXPECT_TRUE(ColourNear(centre, glm::vec3(0.7f, 0.35f, 0.65f), 4));
  // No box covers this corner, so it is black with 30 % blue over it.
  EXPECT_TRUE(ColourNear(frame.At(2, 2), glm::vec3(0.0f, 0.0f, 0.3f), 2));

  Particle p;
  // In front of both boxes, so neither hides it.
  p.position = {0.0f, 0.0f, 2.0f};
  p.size = 0.5f;
  p.colour = {0.0f, 1.0f, 0.0f, 1.0f};
  p.blend = BlendMode::Additive;
  p.texture = renderer_->Sprite(SpriteKind::White);
  pass.particles.push_back(p);
  const Image withParticle = Draw(list);
  const glm::u8vec4 lit = withParticle.At(kWidth / 2, kHeight / 2);
  EXPECT_NEAR(lit.r, centre.r, 1) << "additive blending adds, it does not cover";
  // Without the particle green is about 0.35 x 255 = 89, so passing 170 needs the particle's own
  // green.
  EXPECT_GT(lit.g, 170);
}

// A contact sheet or a check draws with no window surface: the same list gives the same picture
// offscreen as in the window, and another shape letter-boxes the canvas as a window would.
TEST_F(Renderer, OffscreenPictureMatchesTheWindow) {
  const MeshHandle floor = renderer_->UploadMesh(PrimitiveMeshes::Floor(20.0f));
  const MeshHandle box = renderer_->UploadMesh(PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f}));
  DrawList list;
  list.barColour = {1.0f, 0.0f, 1.0f, 1.0f};
  // The scene mixes a shadow, an outline, a see-through box, a particle, an overlay, a panel and
  // text, so a difference in any of these stages between the two paths shows up in one comparison.
  CameraPass& pass = list.AddCamera() = FrontCamera();
  pass.view = glm::lookAt(glm::vec3(0.0f, 3.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
  pass.lighting.shadows = true;
  pass.instances.push_back({floor, glm::translate(glm::mat4(1.0f), {0.0f, -0.5f, 0.0f}), glm::vec3(0.6f), 1.0f, {}, false});
  pass.instances.push_back({box, glm::mat4(1.0f), {1.0f, 0.5f, 0.2f}, 1.0f, {{1.0f, 1.0f, 1.0f, 1.0f}, 12.0f}, true});
  pass.instances.push_back({box, glm::translate(glm::mat4(1.0f), {0.6f, 0.3f, 1.2f}), glm::vec3(0.2f, 0.4f, 1.0f), 0.5f, {}, true});
  Particle p;
  p.position = {-0.6f, 0.4f, 1.0f};
  p.size = 0.6f;
  pass.particles.push_back(p);
  pass.overlays.push_back(Overlay{{0.8f, 0.9f, 1.0f, 0.2f}, {}, BlendMode::Alpha});
  UiImage panel;
  panel.rect = {100.0f, 100.0f, 400.0f, 200.0f};
  panel.colour = {0.0f, 1.0f, 0.0f, 0.8f};
  list.AddImage(panel);
  UiText label;
  label.text = "Trinket";
  label.rect = {100.0f, 1500.0f, 880.0f, 200.0f};
  list.AddText(label);

  const Image window = Draw(list);
  const Image offscreen = renderer_->RenderToImage(list, {kWidth, kHeight});
  ASSERT_EQ(offscreen.Width(), kWidth);
  ASSERT_EQ(offscreen.Height(), kHeight);
  // Within one step of rounding: the window's surface and the picture are stored a little apart.
  int worst = 0;
  // Compares red, green and blue only; alpha is left out.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(window.At(x, y)[c]) - int(offscreen.At(x, y)[c])));
  EXPECT_LE(worst, 1) << "largest channel difference from the window's picture";

  // A 200 x 200 picture gives the canvas about 112 columns, which leaves bars of about 44, so
  // column 2 is in the bar.
  const Image square = renderer_->RenderToImage(list, {200, 200});
  ASSERT_EQ(square.Width(), 200);
  EXPECT_TRUE(ColourNear(square.At(2, 100), {1.0f, 0.0f, 1.0f}, 1)) << "a bar beside the canvas";
  // Both samples are the canvas centre, but at this size one pixel spans more of the scene, hence
  // the wide tolerance.
  EXPECT_TRUE(ColourNear(square.At(100, 100), glm::vec3(window.At(kWidth / 2, kHeight / 2)) / 255.0f, 40));
  // A zero side gives back an empty image.
  EXPECT_EQ(renderer_->RenderToImage(list, {0, 10}).Width(), 0);
}

TEST_F(Renderer, BadResourceDataIsLoggedAndGivesNoHandle) {
  const std::vector<glm::vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<glm::vec3> twoNormals = {{0, 0, 1}, {0, 0, 1}};
  const std::vector<glm::vec3> normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const std::vector<glm::vec4> oneColour = {glm::vec4(1.0f)};
  const std::vector<uint32_t> good = {0, 1, 2}, outOfRange = {0, 1, 3}, partial = {0, 1};
  struct MeshCase {
    const char* name;
    std::span<const glm::vec3> p, n;
    std::span<const glm::vec4> c;
    std::span<const uint32_t> i;
  };
  // The cases after "empty" break one rule apiece: two normals or one colour for three vertices,
  // index 3 where 2 is the highest, and two indices where a triangle takes three. The spans point
  // into the vectors above, which must outlive this table.
  const MeshCase meshes[] = {
      {"empty", {}, {}, {}, {}},
      {"normal count", tri, twoNormals, {}, good},
      {"colour count", tri, normals, oneColour, good},
      {"index range", tri, normals, {}, outOfRange},
      {"partial triangle", tri, normals, {}, partial},
  };
  for (const MeshCase& m : meshes) {
    EXPECT_FALSE(renderer_->UploadMesh(m.p, m.n, m.c, m.i).Valid()) << m.name;
    EXPECT_EQ(rendertest::ErrorCount(log_), 1) << m.name;
    // Empties the log so that the next case counts from zero.
    log_.TakeCaptured();
  }
  // The same triangle without colours is accepted, so colours may be left out but not supplied in
  // the wrong number.
  EXPECT_TRUE(renderer_->UploadMesh(tri, normals, {}, good).Valid());

  // 12 bytes are three RGBA pixels, while a 2 x 2 texture needs 16.
  const std::vector<uint8_t> threePixels(12, 255);
  EXPECT_FALSE(renderer_->CreateTexture(2, 2, threePixels).Valid());
  EXPECT_FALSE(renderer_->CreateTexture(0, 3, {}).Valid());
  EXPECT_FALSE(renderer_->CreateRenderTarget(0, 64).Valid());
  // One error for each of the three rejected calls; the log was not emptied after the valid
  // upload, so this also shows that it logged none.
  EXPECT_EQ(rendertest::ErrorCount(log_), 3);
}

// The memory report's figures: what each upload hands the driver, given back when it goes.
TEST_F(Renderer, HeldBytesFollowEveryUploadAndDestroy) {
  const ResourceBytes before = renderer_->ResourceBytesHeld();
  const MeshData box = PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f});
  const MeshHandle mesh = renderer_->UploadMesh(box);
  const std::vector<uint8_t> pixels(4 * 2 * 4, 255);
  const TextureHandle texture = renderer_->CreateTexture(4, 2, pixels);
  const RenderTargetHandle target = renderer_->CreateRenderTarget(16, 8);
  EXPECT_FALSE(renderer_->CreateTexture(2, 2, pixels).Valid());  // refused data holds nothing
  log_.TakeCaptured();

  const ResourceBytes held = renderer_->ResourceBytesHeld();
  // 52-byte vertices and the indices, then the shadow copy's positions and indices on top.
  EXPECT_GT(held.meshes - before.meshes, box.positions.size() * 52 + box.indices.size() * 4);
  EXPECT_EQ(held.meshCount - before.meshCount, 1u);
  EXPECT_EQ(held.textures - before.textures, 32u + 8u + 4u) << "4x2, 2x1 and 1x1 RGBA levels";
  EXPECT_EQ(held.textureCount - before.textureCount, 1u);
  EXPECT_EQ(held.targets - before.targets, 16u * 8u * 8u) << "colour and depth-stencil, 4 bytes a pixel each";
  EXPECT_EQ(held.targetCount - before.targetCount, 1u);

  renderer_->DestroyMesh(mesh);
  renderer_->DestroyTexture(texture);
  renderer_->DestroyRenderTarget(target);
  const ResourceBytes after = renderer_->ResourceBytesHeld();
  EXPECT_EQ(after.meshes, before.meshes);
  EXPECT_EQ(after.textures, before.textures);
  EXPECT_EQ(after.targets, before.targets);
  EXPECT_EQ(after.meshCount + after.textureCount + after.targetCount,
            before.meshCount + before.textureCount + before.targetCount);
}

TEST_F(Renderer, DestroyedMeshInADrawListIsAProgrammerError) {
  const MeshHandle mesh = renderer_->UploadMesh(PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f}));
  renderer_->DestroyMesh(mesh);
  DrawList list;
  list.AddCamera() = FrontCamera();
  Instance stale;
  stale.mesh = mesh;
  list.cameras[0].instances.push_back(stale);
  std::string message;
  // Throwing leaves Render at the failed assertion and gives the test something to catch. The
  // handler holds a reference to the local message, so it must not stay installed after this test.
  engine::AssertHandler previous = engine::SetAssertHandler([&](const char*, int, const std::string& m) {
    message = m;
    throw std::logic_error(m);
  });
  // EXPECT rather than ASSERT: a failure here must not return before the previous handler is put
  // back.
  EXPECT_THROW(renderer_->Render(list, window_->GetLetterbox()), std::logic_error);
  engine::SetAssertHandler(previous);
  EXPECT_NE(message.find("destroyed mesh"), std::string::npos) << message;
}

}  // namespace
