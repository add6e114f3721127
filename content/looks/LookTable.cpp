/*
 * Turns the seconds since a boolean changed into openness, hop height, pop scale and fade
 * strength, with the numbers for those curves taken from one table built on first use.
 */
#include "content/looks/LookTable.h"

#include <algorithm>
#include <cmath>

namespace content {

float SmoothStep(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

float OverlayLook::Openness(bool open, float since) const {
  return open ? SmoothStep(since / openSeconds) : 1.f - SmoothStep(since / closeSeconds);
}

float JumpLook::Lift(double realNow) const { return height * std::abs(std::sin(static_cast<float>(realNow) * rate)); }

// The max holds the pop at zero once `seconds` have passed, so the element never shrinks below its
// own size: with pop 0.3 and seconds 0.2, 0.1 s gives 1.15.
float HitLook::Scale(float since) const { return 1.f + pop * std::max(0.f, 1.f - since / seconds); }

float FrostLook::Strength(bool on, float since) const {
  return on ? SmoothStep(since / seconds) : 1.f - SmoothStep(since / seconds);
}

const LookTable& Looks() {
  // Screens open briskly and close a little slower, so a closing panel is still seen going.
  static const LookTable table = [] {
    LookTable t;
    // The index picks the parameter name, so kScreens needs one name for each overlay slot.
    for (size_t i = 0; i < t.overlays.size(); ++i) {
      constexpr std::string_view kScreens[] = {"pause", "help", "victory", "lose"};
      t.overlays[i] = OverlayLook{kScreens[i], 0.25f, 0.45f, 0.1f};
    }
    t.jump = JumpLook{"jumping", 22.f, 7.f};
    t.hit = HitLook{"hit", 0.3f, 0.2f};
    t.frost = FrostLook{"frost", 0.4f, {0.85f, 0.95f, 1.f, 0.85f}};
    t.barColour = {0.12f, 0.09f, 0.2f, 1.f};
    return t;
  }();
  return table;
}

}  // namespace content
