// Relaxed mode, played through the menu's switch and the level's buttons: no countdown and no loss
// to time, a clock that cannot be used and spends nothing, a full bar that still loses, a stored
// level time left alone; and the normal clock back once the switch is off.
#include <gtest/gtest.h>

#include <set>

#include "app/driver/PlayArea.h"
#include "app/sim/SimSession.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/hud/Timer.h"
#include "game/screens/MenuManager.h"

namespace {

// Level 5: the first with the clock powerup, and one whose load shortens the stored level time.
class Level5 {
 public:
  explicit Level5(bool relaxedBefore) : session_(Options()) {
    if (relaxedBefore) session_.Engine().GetSettings().SetInt("RelaxedMode", 1);
    EXPECT_EQ(session_.Boot(), "");
    session_.RunFrames(1);
  }
  sim::SimSession& Session() { return session_; }
  engine::Settings& Settings() { return session_.Engine().GetSettings(); }
  GameManager& Game() { return *session_.Game(); }
  void Play() {
    ASSERT_EQ(session_.Press("PlayButton"), "");
    for (int i = 0; i < 600 && !session_.Game(); ++i) session_.RunFrames(1);
    ASSERT_NE(session_.Game(), nullptr);
    session_.RunFrames(120);
  }
  bool LosePopupShown() {
    MenuManager* menu = session_.Engine().CurrentScene().FindComponent<MenuManager>();
    return menu && menu->losePopup && menu->losePopup->ActiveInHierarchy();
  }

 private:
  static sim::SessionOptions Options() {
    sim::SessionOptions options;
    options.seed = 3;
    options.fromLevel = 5;
    return options;
  }
  sim::SimSession session_;
};

TEST(RelaxedMode, TenMinutesAreNoLossTheClockSpendsNothingAndTheLevelTimeStays) {
  Level5 f(false);
  ASSERT_EQ(f.Session().Press("RelaxedOn"), "") << "the main menu's switch";
  EXPECT_EQ(f.Settings().GetInt("RelaxedMode", 0), 1);
  f.Play();
  GameManager& gm = f.Game();
  ASSERT_TRUE(gm.timer);
  EXPECT_EQ(gm.timer->timeText->GetText(), Timer::kNoLimitText) << "the top bar shows no limit";

  EXPECT_NE(f.Session().Press("ClockPowerup"), "") << "the clock button is out of use";
  gm.ClockPowerup();  // even reached another way, it spends nothing
  EXPECT_EQ(gm.ClockAmount(), 5);
  EXPECT_FALSE(gm.clockPowerup);

  f.Session().RunFrames(engine::FixedFramesFor(600.0));
  ASSERT_NE(f.Session().Game(), nullptr) << "still in the level";
  EXPECT_FALSE(f.Session().Game()->gameOver);
  EXPECT_FALSE(f.LosePopupShown());
  EXPECT_FALSE(f.Settings().HasKey("TimeSetting")) << "a relaxed level 5 does not shorten the stored time";
}

TEST(RelaxedMode, AFullBarStillLoses) {
  Level5 f(true);
  f.Play();
  GameManager& gm = f.Game();
  std::set<int> kinds;
  for (engine::SceneObject* o : driver::PlayArea::Tappable(f.Session().Engine().CurrentScene(), gm))
    if (kinds.size() < static_cast<size_t>(GameManager::kBarCapacity)) kinds.insert(driver::PlayArea::KindOf(*o));
  ASSERT_EQ(kinds.size(), static_cast<size_t>(GameManager::kBarCapacity));
  for (int kind : kinds) ASSERT_EQ(f.Session().Tap(kind, 0), "");
  f.Session().RunFrames(engine::FixedFramesFor(3.0));
  EXPECT_TRUE(f.LosePopupShown()) << "seven kinds and no triple fill the bar";
}

TEST(RelaxedMode, SwitchingBackRestoresTheClock) {
  Level5 f(true);
  ASSERT_EQ(f.Session().Press("RelaxedOff"), "") << "the switch shows relaxed mode on at start";
  EXPECT_EQ(f.Settings().GetInt("RelaxedMode", 1), 0);
  f.Play();
  GameManager& gm = f.Game();
  const float before = gm.timer->timeRemaining;
  EXPECT_FLOAT_EQ(f.Settings().GetFloat("TimeSetting", 0.f), Timer::kDefaultLevelTime - 15.f);
  f.Session().RunFrames(engine::FixedFramesFor(1.0));
  EXPECT_LT(gm.timer->timeRemaining, before) << "the countdown runs";
  EXPECT_NE(gm.timer->timeText->GetText(), Timer::kNoLimitText);
  ASSERT_EQ(f.Session().Press("ClockPowerup"), "");
  EXPECT_EQ(gm.ClockAmount(), 4);
}

}  // namespace
