// trinket-render-demo: opens the window (offscreen when there is no display), draws one frame of
// a play-like scene through the renderer and writes it to a PNG. A look check for the renderer.
//
//   trinket-render-demo [--out FILE.png] [--size WIDTHxHEIGHT] [--frames N]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/view/render/PngWriter.h"
#include "app/view/render/PrimitiveMeshes.h"
#include "app/view/render/Renderer.h"
#include "app/desktop/window/FrameFence.h"
#include "app/desktop/window/Window.h"
#include "engine/core/Log.h"

using namespace view;
using desktop::Window;
using desktop::WindowConfig;

namespace {

constexpr float kPi = 3.14159265358979f;

struct DemoMeshes {
  MeshHandle floor, tray, box, roundBox, sphere, cylinder, cone, torus, pill;
};

// Runs once, before any drawing; both cameras share the handles, so the rounded box in the tile
// bar is the same mesh as the ones on the board.
DemoMeshes UploadMeshes(Renderer& r) {
  DemoMeshes m;
  m.floor = r.UploadMesh(PrimitiveMeshes::Floor(40.0f, 1));
  m.tray = r.UploadMesh(PrimitiveMeshes::RoundedBox({5.54f, 0.5f, 9.4f}, 0.25f, 3));
  m.box = r.UploadMesh(PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f}));
  m.roundBox = r.UploadMesh(PrimitiveMeshes::RoundedBox({0.88f, 1.0f, 1.0f}, 0.22f, 3));
  m.sphere = r.UploadMesh(PrimitiveMeshes::Sphere(0.5f, 16, 32));
  m.cylinder = r.UploadMesh(PrimitiveMeshes::Cylinder(0.45f, 0.9f, 32));
  m.cone = r.UploadMesh(PrimitiveMeshes::Cone(0.5f, 1.0f, 32));
  m.torus = r.UploadMesh(PrimitiveMeshes::Torus(0.38f, 0.16f, 32, 16));
  m.pill = r.UploadMesh(PrimitiveMeshes::RoundedBox({0.53f, 0.6f, 1.3f}, 0.3f, 4));
  return m;
}

// The calls multiply from the right, so a vertex is scaled first, then pitched about x, yawed
// about y and moved last. Angles are in radians. Changing the order would swing items around the
// origin or stretch them along tilted axes.
glm::mat4 Place(glm::vec3 at, float yaw, float pitch = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
  m = glm::rotate(m, yaw, {0, 1, 0});
  m = glm::rotate(m, pitch, {1, 0, 0});
  return glm::scale(m, scale);
}

// Takes 0xRRGGBB and gives channels from 0 to 1; bits above the low 24 are masked off. 0xff6b6b
// becomes about (1.0, 0.42, 0.42).
glm::vec3 Hex(unsigned rgb) {
  return glm::vec3(float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF)) / 255.0f;
}

// Appends to the pass without clearing it, so a second call on the same pass would double the
// scene. It leaves the target alone.
void BuildScene(CameraPass& pass, const DemoMeshes& m, TextureHandle spark) {
  // The eye is 15 up and 5.3 behind the point it looks at, a view about 70 degrees below the
  // horizontal. That offset in z matters: looking straight down would make the view direction
  // parallel to the up vector and break lookAt.
  pass.view = glm::lookAt(glm::vec3(0.0f, 15.0f, 6.2f), glm::vec3(0.0f, 0.0f, 0.9f), glm::vec3(0, 1, 0));
  // The aspect comes from the canvas, not from --size, so the scene is framed alike at every
  // window size.
  pass.projection = glm::perspective(glm::radians(40.0f), kCanvasWidth / kCanvasHeight, 0.5f, 60.0f);
  pass.clearColour = glm::vec4(Hex(0x4a8fc2), 1.0f);
  pass.lighting.shadowRadius = 7.5f;

  // A box 0.5 high centred at y = -0.25 spans -0.5 to 0, so the tray stands on the floor and item
  // heights count from its top at 0.
  pass.instances.push_back({m.floor, Place({0, -0.5f, 0}, 0.0f), Hex(0x5aa5d6), 1.0f, {}, false});
  pass.instances.push_back({m.tray, Place({0, -0.25f, 0.5f}, 0.0f), Hex(0xf1dcb5), 1.0f, {}, false});

  struct Item {
    MeshHandle mesh;
    glm::vec3 at;
    float yaw, pitch;
    unsigned colour;
    float scale;
  };
  // Heights go with the scale: a sphere of radius 0.5 at scale 0.8 rests at y = 0.4. The last box,
  // at 1.2, hangs above the others.
  const Item items[] = {
      {m.roundBox, {-1.85f, 0.5f, -2.9f}, 0.4f, 0.0f, 0xff6b6b, 1.0f},
      {m.sphere, {-0.44f, 0.5f, -3.1f}, 0.0f, 0.0f, 0xffd93d, 1.0f},
      {m.cylinder, {0.88f, 0.45f, -2.6f}, 0.0f, 0.0f, 0x6bcb77, 1.0f},
      {m.torus, {2.11f, 0.18f, -3.3f}, 0.3f, 0.0f, 0xb983ff, 1.2f},
      {m.box, {-2.20f, 0.5f, -0.8f}, 0.9f, 0.0f, 0x4d96ff, 0.9f},
      {m.cone, {-0.88f, 0.5f, -1.2f}, 0.0f, 0.0f, 0xff9f45, 1.0f},
      {m.pill, {0.62f, 0.3f, -0.6f}, 1.1f, 0.0f, 0xff8fab, 1.0f},
      {m.sphere, {2.11f, 0.5f, -1.0f}, 0.0f, 0.0f, 0x5ee6c8, 1.0f},
      {m.roundBox, {-1.67f, 0.4f, 1.4f}, -0.5f, 0.0f, 0xffd93d, 0.8f},
      {m.torus, {-0.09f, 0.18f, 1.1f}, 1.0f, 0.0f, 0xff6b6b, 1.2f},
      {m.cylinder, {1.58f, 0.35f, 1.3f}, 0.5f, kPi / 2, 0x4d96ff, 0.8f},
      {m.sphere, {-0.79f, 0.4f, 3.1f}, 0.0f, 0.0f, 0xb983ff, 0.8f},
      {m.roundBox, {0.88f, 0.45f, 3.3f}, 0.2f, 0.0f, 0x6bcb77, 0.9f},
      {m.cone, {2.20f, 0.5f, 3.6f}, 0.0f, 0.0f, 0xff8fab, 1.0f},
      {m.sphere, {-2.29f, 0.45f, 4.1f}, 0.0f, 0.0f, 0xff9f45, 0.9f},
      {m.box, {0.18f, 1.2f, -1.4f}, 0.3f, 0.4f, 0xffd93d, 0.7f},
  };
  for (size_t i = 0; i < std::size(items); ++i) {
    const Item& it = items[i];
    Instance inst;
    inst.mesh = it.mesh;
    inst.model = Place(it.at, it.yaw, it.pitch, glm::vec3(it.scale));
    inst.colour = Hex(it.colour);
    // The index is a row of the table above, here the pill; adding or moving rows before it shifts
    // the outline to another item.
    if (i == 6) inst.outline = {{1.0f, 1.0f, 1.0f, 1.0f}, 9.0f};  // the object under the pointer
    pass.instances.push_back(inst);
  }

  // A star burst where a match just cleared.
  const glm::vec3 burst(1.6f, 1.5f, 2.4f);
  Particle glow;
  glow.position = burst;
  glow.size = 1.6f;
  glow.colour = {1.0f, 0.7f, 0.3f, 0.45f};
  glow.blend = BlendMode::Additive;
  pass.particles.push_back(glow);
  // The scatter is computed from the index instead of a random generator, so each run builds the
  // same burst and pictures can be compared.
  for (int i = 0; i < 24; ++i) {
    // Steps of 15 degrees (0.26 rad) with up to 0.3 rad of jitter either way, enough to hide the
    // even spacing.
    const float a = float(i) * 2.0f * kPi / 24.0f + 0.3f * std::sin(float(i) * 7.1f);
    // The fractional part keeps the radius from 0.7 up to 1.5: i = 1 gives about 1.19, i = 2 about
    // 0.89.
    const float r = 0.7f + 0.8f * std::fmod(float(i) * 0.618f, 1.0f);
    Particle p;
    p.position = burst + glm::vec3(std::cos(a) * r, 0.3f * std::sin(float(i) * 3.3f), std::sin(a) * r * 0.8f);
    p.size = 0.35f + 0.35f * std::fmod(float(i) * 0.37f, 1.0f);
    p.colour = i % 3 == 0 ? glm::vec4(1.0f, 1.0f, 0.8f, 1.0f) : glm::vec4(1.0f, 0.8f, 0.3f, 0.9f);
    p.texture = spark;
    p.blend = BlendMode::Additive;
    p.rotation = float(i) * 0.4f;
    pass.particles.push_back(p);
  }
}

// Rectangles are x, y, width, height in canvas points. Backgrounds are added before what sits on
// them, so keep the order when inserting elements.
void AddUi(DrawList& list, Renderer& r, TextureHandle itemView) {
  const TextureHandle panel = r.Sprite(SpriteKind::RoundedPanel);
  const float slice = SpriteFactory::SliceBorder(SpriteKind::RoundedPanel);
  // Returns the entry in the list, not the local, so a caller can still set fields that have no
  // parameter here. Each returned reference is used before the next element is added. A sliceScale
  // of 0 leaves slicing at its defaults, as the icons need; a positive one applies the rounded
  // panel's border, so pass it with that texture.
  auto image = [&](Rect rect, glm::vec4 colour, TextureHandle tex = {}, float sliceScale = 0.0f) -> UiImage& {
    UiImage im;
    im.rect = rect;
    im.colour = colour;
    im.texture = tex;
    if (sliceScale > 0.0f) {
      im.sliceBorder = slice;
      im.sliceScale = sliceScale;
    }
    return list.AddImage(im);
  };
  auto text = [&](std::string s, Rect rect, float size, glm::vec4 colour, HAlign h = HAlign::Centre) -> UiText& {
    UiText t;
    t.text = std::move(s);
    t.rect = rect;
    t.size = size;
    t.colour = colour;
    t.hAlign = h;
    t.bold = true;
    t.shadowColour = {0.0f, 0.0f, 0.0f, 0.25f};
    return list.AddText(t);
  };
  const glm::vec4 white(1.0f);
  const glm::vec4 ink(glm::vec3(0.22f, 0.25f, 0.38f), 1.0f);

  // Top bar: level, timer, pause.
  image({40, 50, 1000, 150}, glm::vec4(Hex(0x3d5a80), 0.92f), panel, 1.2f);
  text("Level 12", {80, 70, 300, 110}, 52, white, HAlign::Left);
  image({395, 72, 290, 106}, glm::vec4(Hex(0x24385a), 1.0f), panel, 0.9f);
  image({410, 83, 84, 84}, glm::vec4(Hex(0xffd166), 1.0f), r.Sprite(SpriteKind::Clock));
  text("05:00", {490, 72, 190, 106}, 62, white);
  image({880, 70, 120, 112}, glm::vec4(Hex(0xef6f6c), 1.0f), panel, 0.9f);
  image({905, 91, 70, 70}, white, r.Sprite(SpriteKind::Pause));

  // Star progress: a horizontal fill.
  image({140, 230, 800, 44}, glm::vec4(Hex(0x24385a), 0.85f), panel, 0.6f);
  // Inset 8 points at the sides and 6 above and below within the trough. At 0.62 the fill covers
  // about 486 of the 784 points.
  UiImage& progress = image({148, 236, 784, 32}, glm::vec4(Hex(0xffd166), 1.0f), panel, 0.45f);
  progress.fill = FillMode::HorizontalLeft;
  progress.fillAmount = 0.62f;
  image({100, 208, 88, 88}, glm::vec4(Hex(0xffd166), 1.0f), r.Sprite(SpriteKind::Star));
  image({880, 214, 76, 76}, white, r.Sprite(SpriteKind::Coin));

  // Combo label over the board.
  UiText& combo = text("组合 x3", {240, 700, 600, 150}, 118, glm::vec4(Hex(0xffe66d), 1.0f));
  combo.outlineColour = glm::vec4(Hex(0xc2410c), 1.0f);
  combo.outlineWidth = 6.0f;
  combo.shadowColour = {0.3f, 0.1f, 0.0f, 0.5f};
  combo.shadowOffset = {0.0f, 10.0f};

  // The tile bar: seven slots, the first showing the item camera's view.
  image({30, 1440, 1020, 200}, glm::vec4(Hex(0x6d4c41), 1.0f), panel, 1.3f);
  image({44, 1452, 992, 170}, glm::vec4(Hex(0xf6e7c8), 1.0f), panel, 1.1f);
  for (int i = 0; i < 7; ++i) {
    // A step of 138 with a width of 126 leaves gaps of 12; the seventh slot runs from 890 to 1016,
    // inside the panel that ends at 1036.
    const Rect slot{62.0f + float(i) * 138.0f, 1468.0f, 126.0f, 138.0f};
    image(slot, glm::vec4(Hex(0xe9d3a8), 1.0f), panel, 0.7f);
    // Slots 0 and 1 both sample the one item texture, centred by margins of 4 and 6.
    if (i < 2) image({slot.x + 4, slot.y + 6, 118, 126}, white, itemView);
  }

  // Powerups: four round buttons; the clock one cools down with a radial fill.
  const SpriteKind icons[] = {SpriteKind::Pencil, SpriteKind::Eraser, SpriteKind::Clock, SpriteKind::Shuffle};
  const unsigned colours[] = {0x4d96ff, 0xff6b6b, 0x6bcb77, 0xb983ff};
  for (int i = 0; i < 4; ++i) {
    const float x = 110.0f + float(i) * 230.0f;
    image({x - 6, 1694, 192, 192}, glm::vec4(0.0f, 0.0f, 0.0f, 0.18f), r.Sprite(SpriteKind::Circle));
    image({x, 1680, 180, 180}, glm::vec4(Hex(colours[i]), 1.0f), r.Sprite(SpriteKind::Circle));
    image({x + 40, 1720, 100, 100}, white, r.Sprite(icons[i]));
    // Index 2 is the clock in the icons array. The cooldown disc is added after the icon, to dim
    // it, and before the number badge, which stays bright.
    if (i == 2) {
      UiImage& cool = image({x, 1680, 180, 180}, glm::vec4(0.1f, 0.12f, 0.2f, 0.55f), r.Sprite(SpriteKind::Circle));
      cool.fill = FillMode::Radial360;
      cool.fillAmount = 0.7f;
    }
    image({x + 122, 1676, 62, 62}, white, r.Sprite(SpriteKind::Circle));
    // Clears the shadow that the text helper gives each label.
    text(std::to_string(i + 1), {x + 122, 1676, 62, 62}, 40, ink).shadowColour = {};
  }
}

}  // namespace

// Exits with 2 on bad arguments and 1 when the window, renderer or PNG fails. The renderer is
// declared after the window, so it is destroyed first, while the window still exists.
int main(int argc, char** argv) {
  std::string out = "trinket-render-demo.png";
  // sscanf fills just what it parses, so "--size 800" means 800 x 960. The frame count is held to
  // at least 1, as the screenshot needs a rendered frame.
  int width = 540, height = 960, frames = 1;
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value fails the i + 1 test and ends in the usage message.
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--out FILE.png] [--size WIDTHxHEIGHT] [--frames N]\n", argv[0]);
      return 2;
    }
  }
  engine::Log log;
  WindowConfig config;
  config.title = "Trinket render demo";
  config.width = width;
  config.height = height;
  auto window = Window::Create(config, log);
  if (!window) return 1;
  auto renderer = Renderer::Create(log);
  if (!renderer) return 1;

  const DemoMeshes meshes = UploadMeshes(*renderer);
  const RenderTargetHandle itemTarget = renderer->CreateRenderTarget(256, 256);

  DrawList list;
  list.barColour = {0.1f, 0.12f, 0.16f, 1.0f};
  // Second camera: one item alone, for the tile-bar slot.
  CameraPass& item = list.AddCamera();
  item.target = itemTarget;
  // Zero alpha, so that the slot's own colour can show around the item.
  item.clearColour = {0.0f, 0.0f, 0.0f, 0.0f};
  item.view = glm::lookAt(glm::vec3(0.0f, 1.6f, 2.2f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
  // The aspect of 1 matches the square 256 x 256 target.
  item.projection = glm::perspective(glm::radians(35.0f), 1.0f, 0.1f, 20.0f);
  item.lighting.shadows = false;
  item.instances.push_back({meshes.roundBox, Place({0, 0, 0}, 0.6f, 0.3f), Hex(0xff6b6b), 1.0f, {}, false});

  // The item pass is complete before this call, so nothing relies on its reference after another
  // camera is added.
  CameraPass& play = list.AddCamera();
  BuildScene(play, meshes, renderer->Sprite(SpriteKind::Spark));
  Overlay frost;
  frost.colour = {1.0f, 1.0f, 1.0f, 0.3f};
  frost.texture = renderer->Sprite(SpriteKind::Frost);
  play.overlays.push_back(frost);
  AddUi(list, *renderer, renderer->TargetTexture(itemTarget));

  // One frame in flight at most, as in the game: with no vsync a software driver would queue
  // frame after frame and the memory figure would measure the queue.
  desktop::FrameFence fence;
  for (int f = 0; f < frames; ++f) {
    fence.Await();
    renderer->Render(list, window->GetLetterbox());
    // The last frame is left unpresented for the screenshot: with three frames, two are presented
    // here and the third after ReadPixels.
    if (f + 1 < frames) {
      window->Present();
      fence.Mark();
    }
  }
  // Read before Present, since the back buffer's contents are undefined after a swap.
  const Image shot = renderer->ReadPixels(window->DrawableSize());
  window->Present();
  if (!PngWriter::Write(out, shot, log)) return 1;
  // For comparison, the list holds 19 instances (18 on the board, one in the item view) and 25
  // particles.
  const FrameStats& s = renderer->Stats();
  std::printf("wrote %s (%d x %d): %d draw calls, %d triangles, %d instances, %d particles, %d UI quads\n",
              out.c_str(), shot.Width(), shot.Height(), s.drawCalls, s.triangles, s.instances, s.particles, s.uiQuads);
  return 0;
}
