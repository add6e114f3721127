// The dump line's contract: its keys in the agreed order, nulls where the scene lacks a part,
// clip numbers and log lines reported once, and the tap order of the play area.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/sim/SimSession.h"
#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"

using driver::Json;

namespace {

std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

sim::SessionOptions Options(uint64_t seed = 3, int level = 0) {
  sim::SessionOptions options;
  options.seed = seed;
  options.fromLevel = level;
  return options;
}

}  // namespace

TEST(SimState, KeysComeInTheAgreedOrder) {
  sim::SimSession session(Options());
  ASSERT_EQ(session.Boot(), "");
  ASSERT_EQ(session.Press("PlayButton"), "");
  const Json state = session.State();

  EXPECT_EQ(Keys(state), (std::vector<std::string>{"frame", "scene", "timeScale", "settings", "gm", "timer", "combo",
                                                   "menu", "lose", "sounds", "log", "native"}));
  EXPECT_EQ(Keys(state["gm"]),
            (std::vector<std::string>{"levelNo", "gameOver", "isMerging", "tileBar", "inPlay", "heap",
                                      "numberOfLetterLeft", "itemNo", "collectedPoint", "comboCounter", "totalPoint",
                                      "pencilAmount", "eraserAmount", "clockAmount", "shuffleAmount", "clockPowerup",
                                      "clockPowerupTimeRemaining", "shuffleReady", "levelMapping", "inGamePoint",
                                      "finalLevelPoint"}));
  EXPECT_EQ(Keys(state["timer"]), (std::vector<std::string>{"timeRemaining", "timerIsRunning", "text"}));
  EXPECT_EQ(Keys(state["combo"]), (std::vector<std::string>{"fill", "shown", "text"}));
  EXPECT_EQ(Keys(state["menu"]),
            (std::vector<std::string>{"gameIsPause", "isWinning", "goldCoin", "WinCoin", "menuActive", "anim"}));
  EXPECT_EQ(Keys(state["menu"]["anim"]),
            (std::vector<std::string>{"pause", "help", "victory", "lose", "frost", "jumping", "hit"}));
  EXPECT_EQ(Keys(state["lose"]), (std::vector<std::string>{"shown", "ringTime", "ringtimerIsRunning", "text", "ring"}));
  EXPECT_TRUE(state["timer"]["timeRemaining"].is_number_float());
  EXPECT_EQ(state["settings"], Json::parse(R"({"HowToSeen": 1, "SavedLevel": 0, "joingame": 1})"));
}

TEST(SimState, PartsTheSceneLacksAreNull) {
  sim::SimSession session(Options());
  const Json before = session.State();
  EXPECT_TRUE(before["scene"].is_null());
  EXPECT_TRUE(before["gm"].is_null());
  EXPECT_TRUE(before["menu"].is_null());

  ASSERT_EQ(session.Boot(), "");
  const Json menu = session.State();
  EXPECT_EQ(menu["scene"], "MainMenu");
  for (const char* part : {"gm", "timer", "combo", "lose"}) EXPECT_TRUE(menu[part].is_null()) << part;
  // The main menu has a pause panel only.
  EXPECT_EQ(menu["menu"]["anim"]["pause"], false);
  EXPECT_TRUE(menu["menu"]["anim"]["victory"].is_null());
}

TEST(SimState, SoundsAndLogLinesAreReportedOnceAsTheyHappened) {
  sim::SimSession session(Options());
  ASSERT_EQ(session.Boot(), "");
  ASSERT_EQ(session.Press("SoundOff"), "");
  ASSERT_EQ(session.Press("SoundOn"), "");
  ASSERT_EQ(session.Press("PlayButton"), "");
  // The music loop starts with each scene but is no numbered clip.
  EXPECT_EQ(session.TakeState()["sounds"], Json::parse("[1, 2, 8]"));
  EXPECT_EQ(session.TakeState()["sounds"], Json::array());

  session.Engine().GetLog().Info("first");
  session.Engine().GetLog().Error("second");
  EXPECT_EQ(session.State()["log"], Json::parse(R"(["first", "second"])"));
  EXPECT_EQ(session.TakeState()["log"], Json::parse(R"(["first", "second"])"));
  EXPECT_EQ(session.TakeState()["log"], Json::array());
}

TEST(SimState, TapCountsTheLevelsObjectsThenThrownBackCopiesOldestFirst) {
  // Level 2 unlocks the eraser. Three objects of the first kind go into the bar and are
  // thrown back; tap then finds the level's own objects before the copies.
  sim::SimSession session(Options(3, 2));
  ASSERT_EQ(session.Boot(), "");
  ASSERT_EQ(session.Press("PlayButton"), "");
  session.RunFrames(60);
  GameManager* gm = session.Game();
  ASSERT_TRUE(gm);
  const int first = KindOf(gm->itemsInCurrentLevel.at(0));
  const int second = KindOf(gm->itemsInCurrentLevel.at(3));
  ASSERT_NE(first, second);
  ASSERT_EQ(session.Tap(first, 0), "");
  ASSERT_EQ(session.Tap(second, 0), "");
  ASSERT_EQ(session.State()["gm"]["tileBar"], Json::array({first, second}));
  ASSERT_EQ(session.Press("EraserPowerup"), "");
  session.RunFrames(31);  // the copies' colliders come on 0.5 s later

  const Json gmState = session.State()["gm"];
  EXPECT_EQ(gmState["tileBar"], Json::array());
  const Json heap = gmState["heap"];
  ASSERT_GE(heap.size(), 2u);
  EXPECT_EQ(heap[heap.size() - 2], first);
  EXPECT_EQ(heap[heap.size() - 1], second);
  // The level's two remaining objects of the first kind come first, then its copy.
  ASSERT_EQ(session.Tap(first, 0), "");
  ASSERT_EQ(session.Tap(first, 0), "");
  const Json inPlay = session.State()["gm"]["inPlay"];
  EXPECT_EQ(std::count(inPlay.begin(), inPlay.end(), Json(first)), 0);
  ASSERT_EQ(session.Tap(first, 0), "");
  EXPECT_EQ(session.State()["gm"]["tileBar"], Json::array({first, first, first}));
  EXPECT_NE(session.Tap(first, 0), "");
}

// Each stored key costs the dump the same: four times the keys take about four times as long
// (an ordered object searched per key made it sixteen, 1.2 s at 40,000 keys).
TEST(SimState, ADumpIsLinearInTheNumberOfStoredKeys) {
  struct Sized {
    explicit Sized(int keys) : engine(content::GameScenes(), Options()), driver(engine) {
      for (int i = 0; i < keys; ++i) engine.GetSettings().SetInt("Key" + std::to_string(i), i);
    }
    static engine::EngineOptions Options() {
      engine::EngineOptions options;  // no data folder: the settings stay in memory
      options.logToStderr = false;
      return options;
    }
    double Time() {
      const auto start = std::chrono::steady_clock::now();
      const Json state = driver.State();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_FALSE(state["settings"].empty());
      return seconds;
    }
    engine::Engine engine;
    driver::PlayerDriver driver;
  };
  Sized small(10000), large(40000);
  // Taken in turns, the best of each: a busy machine slows both alike.
  double smallBest = 1e9, largeBest = 1e9;
  for (int round = 0; round < 7; ++round) {
    smallBest = std::min(smallBest, small.Time());
    largeBest = std::min(largeBest, large.Time());
  }
  EXPECT_EQ(large.driver.State()["settings"].size(), 40000u);
  EXPECT_LT(largeBest / smallBest, 8.0) << "10,000 keys: " << smallBest << " s, 40,000 keys: " << largeBest << " s";
}
