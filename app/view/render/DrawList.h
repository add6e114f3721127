// What one frame shows, as plain data: camera passes (3D instances, particles, overlays) and UI
// items over them. A front end fills it each frame and hands it to the Renderer; the list holds no
// GPU state of its own and no reference to a scene object.
//
// UI items use canvas coordinates: 1080 x 1920 units, origin at the top-left corner of the
// letter-boxed canvas, x right, y down. UI items draw in list order, after every camera pass.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/view/render/Handles.h"

namespace view {

enum class BlendMode { Alpha, Additive };

struct Outline {
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  // Pixels of the reference canvas (1080 wide) for window passes, target pixels for a render
  // target. 0 draws no outline.
  float width = 0.0f;
  bool Enabled() const { return width > 0.0f && colour.a > 0.0f; }
};

struct Instance {
  MeshHandle mesh;
  glm::mat4 model{1.0f};
  glm::vec3 colour{1.0f};  // multiplies the mesh's vertex colours
  float alpha = 1.0f;      // below 1 the instance draws with the transparent effects, back to front
  Outline outline;         // around the silhouette, over whatever is in front
  bool castsShadow = true;
  // A still, convex surface under everything (the table): casts no shadow, and the shadows on it
  // are worked out once per change of the shadow map rather than at every pixel of every frame.
  bool floor = false;
};

struct Particle {
  glm::vec3 position{0.0f};
  float size = 0.1f;                       // world units across the camera-facing square
  glm::vec4 colour{1.0f};                  // straight alpha
  float rotation = 0.0f;                   // radians about the view axis
  TextureHandle texture;                   // none: a soft round dot
  BlendMode blend = BlendMode::Alpha;
};

// A tint over the whole camera view (for example frost at 30 %), drawn after the 3D effects.
struct Overlay {
  glm::vec4 colour{1.0f};  // straight alpha: colour.a is the overlay's strength
  TextureHandle texture;   // none: a flat tint
  BlendMode blend = BlendMode::Alpha;
};

struct Lighting {
  glm::vec3 keyDirection = glm::normalize(glm::vec3(-0.35f, -1.0f, -0.45f));  // the way light travels
  glm::vec3 keyColour{1.0f, 0.96f, 0.9f};
  float keyIntensity = 0.72f;
  // Hemisphere ambient: surfaces facing up get `ambientSky`, facing down `ambientGround`.
  glm::vec3 ambientSky{0.5f, 0.52f, 0.6f};
  glm::vec3 ambientGround{0.36f, 0.32f, 0.34f};
  bool shadows = true;
  float shadowStrength = 0.65f;  // 0 leaves shadowed surfaces as lit, 1 removes all key light
  float shadowSoftness = 1.5f;   // filter radius in shadow-map texels
  // The world-space sphere that the shadow map covers; shadows outside it are dropped.
  glm::vec3 shadowCentre{0.0f};
  float shadowRadius = 8.0f;
};

struct CameraPass {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  RenderTargetHandle target;  // none: the window's canvas area
  bool clear = true;          // false keeps the colour underneath and clears depth only
  glm::vec4 clearColour{0.0f, 0.0f, 0.0f, 1.0f};
  Lighting lighting;
  std::vector<Instance> instances;
  std::vector<Particle> particles;
  std::vector<Overlay> overlays;
};

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const Rect&) const = default;
};

enum class FillMode {
  None,
  HorizontalLeft,   // grows from the left edge
  HorizontalRight,  // grows from the right edge
  Radial360,        // sweeps clockwise from the top
};

struct UiImage {
  Rect rect;
  glm::vec4 colour{1.0f};  // straight alpha, multiplies the texture
  TextureHandle texture;   // none: a flat rect; a render target's texture shows its camera's view
  FillMode fill = FillMode::None;
  float fillAmount = 1.0f;  // 0..1
  // Nine-slice: corners of `sliceBorder` texture pixels keep their shape, drawn at
  // `sliceBorder * sliceScale` canvas units. 0 stretches the whole texture.
  float sliceBorder = 0.0f;
  float sliceScale = 1.0f;
  // A turned element: its corners top-left, top-right, bottom-right, bottom-left (the rect then
  // only bounds it; nine-slice borders are not kept).
  std::optional<std::array<glm::vec2, 4>> corners;
  // Only this part of the canvas shows the image (an element under a mask).
  std::optional<Rect> clip;
};

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct UiText {
  std::string text;  // UTF-8; '\n' starts a new line
  float size = 48.0f;  // canvas units per em
  glm::vec4 colour{1.0f};
  Rect rect;
  HAlign hAlign = HAlign::Centre;
  VAlign vAlign = VAlign::Middle;
  bool bold = false;
  glm::vec4 shadowColour{0.0f};  // drawn first at `shadowOffset` when its alpha is above 0
  glm::vec2 shadowOffset{0.0f, 4.0f};
  glm::vec4 outlineColour{0.0f};  // a rim of `outlineWidth` canvas units when its alpha is above 0
  float outlineWidth = 0.0f;
};

using UiItem = std::variant<UiImage, UiText>;

struct DrawList {
  std::vector<CameraPass> cameras;  // drawn in order
  std::vector<UiItem> ui;           // drawn in order, over every camera
  glm::vec4 barColour{0.0f, 0.0f, 0.0f, 1.0f};  // the letterbox bars

  CameraPass& AddCamera() { return cameras.emplace_back(); }
  UiImage& AddImage(const UiImage& image) { return std::get<UiImage>(ui.emplace_back(image)); }
  UiText& AddText(const UiText& text) { return std::get<UiText>(ui.emplace_back(text)); }
};

}  // namespace view
