// How the drawn picture follows the animators' boolean parameters: the overlay screens' open and
// close curves, the help icon's "jumping" hop, the combo label's "hit" pop, the camera's "frost"
// fade, and the colour of the letterbox bars. Content a designer tunes: a front end's drawer reads
// these and holds no numbers of its own. Plain data and arithmetic: no engine state, no GL.
#pragma once

#include <array>
#include <string_view>

#include <glm/vec4.hpp>

namespace content {

// 0 at 0, 1 at 1, flat at both ends; clamped outside.
float SmoothStep(float t);

// A screen that fades and grows in when its parameter turns true and out when it turns false.
struct OverlayLook {
  std::string_view parameter;
  float openSeconds = 0.f;
  float closeSeconds = 0.f;
  float shrink = 0.f;  // how much smaller than full size a closed screen is drawn

  // 1 fully open, 0 fully closed, `since` seconds after the parameter last changed to `open`.
  float Openness(bool open, float since) const;
  float Scale(float openness) const { return (1.f - shrink) + shrink * openness; }
};

// A hop while the parameter is true: |sin| of real time, lifting the element up the canvas.
struct JumpLook {
  std::string_view parameter;
  float height = 0.f;  // canvas units at the top of a hop
  float rate = 0.f;    // radians of the sine per second

  float Lift(double realNow) const;
};

// A pop that starts large the moment the parameter turns true and shrinks back to size.
struct HitLook {
  std::string_view parameter;
  float pop = 0.f;      // extra scale at the start
  float seconds = 0.f;  // until the element is its own size again

  float Scale(float since) const;
};

// A tint over the camera's view that fades in and out with the parameter.
struct FrostLook {
  std::string_view parameter;
  float seconds = 0.f;          // both ways
  glm::vec4 colour{0.f};        // straight alpha; `a` is the strength when fully in

  float Strength(bool on, float since) const;
};

struct LookTable {
  std::array<OverlayLook, 4> overlays;
  JumpLook jump;
  HitLook hit;
  FrostLook frost;
  glm::vec4 barColour{0.f};
};

// The game's looks.
const LookTable& Looks();

}  // namespace content
