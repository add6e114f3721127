// The looks the drawer reads: when an overlay screen is fully open or closed, how the combo label
// pops, how the frost fades, how the help icon hops. A wrong number here is a wrong feel on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/looks/LookTable.h"

namespace {

using content::Looks;

// Time counts from the last change of the flag, in both directions. The steps check the start, the
// middle and the end of each curve, and 3 s shows that it holds its end value.
TEST(Looks, OverlayScreensOpenInAQuarterSecondAndCloseInNearlyHalfOne) {
  const char* const screens[] = {"pause", "help", "victory", "lose"};
  ASSERT_EQ(Looks().overlays.size(), std::size(screens));
  for (size_t i = 0; i < std::size(screens); ++i) {
    const content::OverlayLook& o = Looks().overlays[i];
    // The order counts as well as the names, since overlays are also picked by index.
    EXPECT_EQ(o.parameter, screens[i]);
    struct Step {
      bool open;
      float since;
      float openness;
    };
    const Step steps[] = {
        {true, 0.f, 0.f},  {true, 0.125f, 0.5f},  {true, 0.25f, 1.f},  {true, 3.f, 1.f},
        {false, 0.f, 1.f}, {false, 0.225f, 0.5f}, {false, 0.45f, 0.f}, {false, 3.f, 0.f},
    };
    for (const Step& s : steps) {
      EXPECT_NEAR(o.Openness(s.open, s.since), s.openness, 1e-5f)
          << o.parameter << (s.open ? " opening" : " closing") << " after " << s.since << " s";
    }
    // A curve could pass the steps above and still arrive early, so these two look just before the
    // end: 0.22 of 0.25 s and 0.40 of 0.45 s.
    EXPECT_LT(o.Openness(true, 0.22f), 0.99f) << o.parameter << " is not open before its quarter second";
    EXPECT_GT(o.Openness(false, 0.40f), 0.01f) << o.parameter << " is still closing at 0.4 s";
    EXPECT_FLOAT_EQ(o.Scale(0.f), 0.9f) << "a closed screen is drawn at 90 %";
    EXPECT_FLOAT_EQ(o.Scale(1.f), 1.f);
  }
}

TEST(Looks, TheComboLabelPopsAThirdLargerAndIsBackToSizeAfterAFifthOfASecond) {
  const content::HitLook& hit = Looks().hit;
  EXPECT_EQ(hit.parameter, "hit");
  // The values lie on a straight line from 1.3 down to 1 over 0.2 s: after 0.05 s a quarter is
  // gone, so 1 + 0.3 * 0.75 = 1.225. Later times stay at 1.
  const float at[][2] = {{0.f, 1.3f}, {0.05f, 1.225f}, {0.1f, 1.15f}, {0.2f, 1.f}, {1.f, 1.f}};
  for (const auto& [since, scale] : at) EXPECT_NEAR(hit.Scale(since), scale, 1e-5f) << since << " s after the hit";
}

TEST(Looks, FrostFadesInAndOutOverFourTenthsAndTheHelpIconHopsUpward) {
  const content::FrostLook& frost = Looks().frost;
  EXPECT_EQ(frost.parameter, "frost");
  EXPECT_NEAR(frost.Strength(true, 0.f), 0.f, 1e-6f);
  EXPECT_NEAR(frost.Strength(true, 0.2f), 0.5f, 1e-5f);
  EXPECT_NEAR(frost.Strength(true, 0.4f), 1.f, 1e-6f);
  EXPECT_NEAR(frost.Strength(false, 0.2f), 0.5f, 1e-5f);
  EXPECT_NEAR(frost.Strength(false, 0.4f), 0.f, 1e-6f);
  // Strictly between 0 and 1: at 0 the frost would not be seen at all.
  EXPECT_GT(frost.colour.a, 0.f);
  EXPECT_LT(frost.colour.a, 1.f) << "the heap stays visible under the frost";

  const content::JumpLook& jump = Looks().jump;
  EXPECT_EQ(jump.parameter, "jumping");
  float highest = 0.f;
  // Samples 2 s in steps of 10 ms. A hop lasts about 0.449 s, so this spans more than four of them
  // and comes close enough to the top for the 0.1 tolerance.
  for (int i = 0; i < 200; ++i) {
    const float lift = jump.Lift(i * 0.01);
    EXPECT_GE(lift, 0.f) << "a hop never sinks below the icon's place";
    highest = std::max(highest, lift);
  }
  EXPECT_NEAR(highest, 22.f, 0.1f);
  // acos(-1) is pi, so this is the moment the icon touches down.
  EXPECT_NEAR(jump.Lift(std::acos(-1.0) / 7.0), 0.f, 1e-3f) << "a hop lasts pi / 7 s";
}

}  // namespace
