// Every press a player can reach, in every state the screens can be in: where it leads, and that
// the game settles with nothing left pending.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/Animator.h"
#include "engine/ui/Button.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

// Every operation a button of the scene runs, by the first name bound to it.
std::set<std::string> Operations(GameHarness& game) {
  std::set<std::string> operations;
  for (const auto& o : game.Scene().Objects())
    if (const auto* button = o->IsTemplate() ? nullptr : o->GetComponent<engine::Button>())
      if (!button->Listeners().empty()) operations.insert(button->Listeners().front().operation);
  return operations;
}

void FillBarWithoutATriple(GameHarness& game) {
  const std::vector<int> kinds = game.KindsInPlay();
  for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
}

void ClearLevel(GameHarness& game) {
  for (int kind : game.KindsInPlay())
    for (int i = 0; i < 3; ++i) game.TapKind(kind);
  game.Seconds(0.5);  // the last merge is done; the victory screen is a second away
}

// What the screens show in one word or two: the screen that is up, the closing step under way,
// the how-to layer; "play" when there is none of them.
std::string Describe(const MenuManager& m) {
  std::string d = m.CurrentScreen() == Screen::None ? "" : NameOf(m.CurrentScreen());
  const auto add = [&d](const std::string& part) { d += (d.empty() ? "" : " ") + part; };
  if (m.CurrentExit() != Exit::None) add(NameOf(m.CurrentExit()));
  if (m.HowToLayer() != HowTo::Closed) add(std::string("how-to ") + NameOf(m.HowToLayer()));
  return d.empty() ? "play" : d;
}

// A press, what the screens show in the frame it lands, and where the game has settled 3 s later:
// a state of the same scene, "reloaded" (the same level again), "next level" or "main menu".
struct Outcome {
  const char* press;
  const char* now;
  const char* then;
  int storedGold = 250;
};

struct Start {
  const char* name;
  int level;
  std::function<void(GameHarness&)> reach;
  std::vector<Outcome> outcomes;  // every press a player can reach from here, and no other
};

void PauseAndStop(GameHarness& g) {
  g.Press("PauseGame");
  g.Seconds(1.2);
}
void LoseAndWait(GameHarness& g) {
  FillBarWithoutATriple(g);
  g.Seconds(2.1);
}

// The presses every pause-panel state offers besides its own.
const Outcome kSwitches[] = {{"SoundOff", "pause", "pause"}, {"MusicOff", "pause", "pause"}};

const std::vector<Start>& Starts() {
  static const std::vector<Start> starts = {
      {"Playing", 6, [](GameHarness&) {},
       {{"PauseGame", "pause", "pause"},
        {"HowToPlayButton", "how-to open", "how-to open"},
        {"PencilPowerup", "play", "play"},
        {"EraserPowerup", "play", "play"},
        {"ClockPowerup", "play", "play"},
        {"LockedPowerup", "play", "play"}}},
      {"PausedWorldRunning", 6, [](GameHarness& g) { g.Press("PauseGame"); g.Seconds(0.2); },
       {{"ResumeGame", "closing", "play"},
        {"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        kSwitches[0], kSwitches[1]}},
      {"PausedWorldStopped", 6, PauseAndStop,
       {{"ResumeGame", "closing", "play"},
        {"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        kSwitches[0], kSwitches[1]}},
      // The pause panel stays on screen while it closes, its buttons with it.
      {"PauseClosing", 6, [](GameHarness& g) { PauseAndStop(g); g.Press("ResumeGame"); g.Frames(6); },
       {{"ResumeGame", "closing", "play"},
        {"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        {"SoundOff", "closing", "play"},
        {"MusicOff", "closing", "play"}}},
      {"LeavingFromThePause", 6, [](GameHarness& g) { PauseAndStop(g); g.Press("RestartGame"); g.Frames(6); },
       {{"ResumeGame", "leaving", "reloaded"},
        {"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "reloaded"},
        {"SoundOff", "leaving", "reloaded"},
        {"MusicOff", "leaving", "reloaded"}}},
      {"HowToOpen", 6, [](GameHarness& g) { g.Press("HowToPlayButton"); },
       {{"IKnowButton", "how-to open", "how-to open"}}},
      {"HowToClosing", 6,
       [](GameHarness& g) {
         g.Press("HowToPlayButton");
         for (size_t i = 0; i < g.Menu().howToPlayScreen->ChildCount(); ++i) g.Press("IKnowButton");
         g.Frames(6);
       },
       {{"IKnowButton", "how-to closing", "play"}}},
      // The loss delay runs in game time: a pause holds it, and the popup comes after the resume.
      {"LossDelay", 6, [](GameHarness& g) { FillBarWithoutATriple(g); g.Seconds(0.5); },
       {{"PauseGame", "pause", "pause"},
        {"HowToPlayButton", "how-to open", "lose"},
        {"PencilPowerup", "play", "lose"},
        {"EraserPowerup", "play", "lose"},
        {"ClockPowerup", "play", "lose"},
        {"LockedPowerup", "play", "lose"}}},
      {"PausedInTheLossDelay", 6, [](GameHarness& g) { FillBarWithoutATriple(g); g.Seconds(0.5); PauseAndStop(g); },
       {{"ResumeGame", "closing", "lose"},
        {"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        kSwitches[0], kSwitches[1]}},
      {"LosePopup", 6, LoseAndWait,
       {{"ReturnToMainMenu", "leaving", "main menu"},
        {"ContinueButtonPay", "continuing", "play", 150}}},
      // A pause in the loss delay's last moment: the popup ends it, stop and all.
      {"PopupOverAPause", 6,
       [](GameHarness& g) {
         FillBarWithoutATriple(g);
         g.Seconds(1.8);
         g.Press("PauseGame");
         g.Seconds(0.5);
       },
       {{"ReturnToMainMenu", "leaving", "main menu"},
        {"ContinueButtonPay", "continuing", "play", 150}}},
      {"Continuing", 6, [](GameHarness& g) { LoseAndWait(g); g.Press("ContinueButtonPay"); g.Frames(6); },
       {{"ReturnToMainMenu", "continuing", "play", 150},
        {"ContinueButtonPay", "continuing", "play", 150}}},
      {"LeavingFromThePopup", 6, [](GameHarness& g) { LoseAndWait(g); g.Press("ReturnToMainMenu"); g.Frames(6); },
       {{"ReturnToMainMenu", "leaving", "main menu"},
        {"ContinueButtonPay", "leaving", "main menu"}}},
      {"WinDelay", 0, ClearLevel,
       {{"PauseGame", "pause", "victory"},
        {"HowToPlayButton", "how-to open", "victory"},
        {"PencilPowerup", "play", "victory"},
        {"LockedPowerup", "play", "victory"}}},
      // The victory screen comes up over the pause and ends it.
      {"PausedInTheWinDelay", 0, [](GameHarness& g) { ClearLevel(g); g.Press("PauseGame"); },
       {{"ResumeGame", "closing", "victory"},
        {"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        {"SoundOff", "pause", "victory"},
        {"MusicOff", "pause", "victory"}}},
      // Paused a moment before the victory screen: it comes up while a way out is under way.
      {"PausedJustBeforeTheVictory", 0, [](GameHarness& g) { ClearLevel(g); g.Seconds(0.6); g.Press("PauseGame"); },
       {{"ResumeGame", "closing", "victory"},
        {"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        {"SoundOff", "pause", "victory"},
        {"MusicOff", "pause", "victory"}}},
      {"Victory", 0, [](GameHarness& g) { ClearLevel(g); g.Seconds(1.2); },
       {{"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        {"NextLevel", "victory leaving", "next level", 275}}},
      // The victory screen comes up while the resumed pause panel closes, and keeps the overlay.
      {"VictoryOverAPauseClosing", 0,
       [](GameHarness& g) {
         ClearLevel(g);
         g.Press("PauseGame");
         g.Seconds(0.3);
         g.Press("ResumeGame");
         g.Seconds(2.0);
       },
       {{"RestartGame", "leaving", "reloaded"},
        {"ReturnToMainMenu", "leaving", "main menu"},
        {"NextLevel", "victory leaving", "next level", 275}}},
      {"LeavingByTheNextLevel", 0, [](GameHarness& g) { ClearLevel(g); g.Seconds(1.2); g.Press("NextLevel"); g.Frames(6); },
       {{"RestartGame", "victory leaving", "next level", 275},
        {"ReturnToMainMenu", "victory leaving", "next level", 275},
        {"NextLevel", "victory leaving", "next level", 275}}},
  };
  return starts;
}

// Settled in the play scene: nothing pending, no world stopped without the panel that stopped
// it, and a way on from whatever is up.
void ExpectSettled(GameHarness& game) {
  const MenuManager& m = game.Menu();
  const Screen screen = m.CurrentScreen();
  EXPECT_EQ(m.CurrentExit(), Exit::None) << "a closing step is still pending";
  EXPECT_EQ(MenuManager::gameIsPause, screen == Screen::Pause || screen == Screen::Victory);
  if (game.Engine().GetTime().TimeScale() == 0.f) {
    EXPECT_TRUE(screen == Screen::Pause || screen == Screen::Victory) << "the world stopped with no panel up";
  }
  const std::map<Screen, std::pair<engine::SceneObject*, const char*>> panels = {
      {Screen::Pause, {m.PausePanel(), "pause"}},
      {Screen::Victory, {m.VictoryScreen(), "victory"}},
      {Screen::Lose, {m.LosePopup(), "lose"}}};
  for (const auto& [which, panel] : panels) {
    EXPECT_EQ(panel.first->ActiveInHierarchy(), which == screen) << panel.second << " is on screen exactly while it is up";
    EXPECT_EQ(panel.first->GetComponent<engine::Animator>()->GetBool(panel.second), which == screen) << panel.second;
  }
  switch (screen) {
    case Screen::None:
      EXPECT_FALSE(game.Gm().gameOver);
      EXPECT_EQ(game.Engine().GetTime().TimeScale(), 1.f);
      if (m.HowToLayer() == HowTo::Closed) {
        EXPECT_TRUE(game.Reachable("PauseGame")) << "the level is in play";
      }
      break;
    case Screen::Pause: EXPECT_TRUE(game.Reachable("ResumeGame")); break;
    case Screen::Victory: EXPECT_TRUE(game.Reachable("NextLevel")); break;
    case Screen::Lose:
      EXPECT_TRUE(game.Gm().gameOver);
      EXPECT_TRUE(game.Reachable("ContinueButtonPay"));
      EXPECT_TRUE(game.Reachable("ReturnToMainMenu"));
      break;
  }
  if (m.HowToLayer() == HowTo::Open) {
    EXPECT_TRUE(game.Reachable("IKnowButton"));
  }
}

class ScreenStates : public testing::TestWithParam<size_t> {};

TEST_P(ScreenStates, EveryPressLeadsWhereItShouldAndLeavesNothingPending) {
  const Start& start = Starts()[GetParam()];
  std::set<std::string> reachable;
  {
    GameHarness game;
    game.Settings().SetInt("TotalGold", 250);
    game.StartLevel(start.level);
    start.reach(game);
    for (const std::string& press : Operations(game))
      if (game.Reachable(press)) reachable.insert(press);
  }
  std::set<std::string> listed;
  for (const Outcome& o : start.outcomes) listed.insert(o.press);
  EXPECT_EQ(reachable, listed) << "a press a player can reach here has no row in the table, or a row no press";

  for (const Outcome& o : start.outcomes) {
    SCOPED_TRACE(o.press);
    GameHarness game;
    game.Settings().SetInt("TotalGold", 250);
    game.StartLevel(start.level);
    start.reach(game);
    if (!game.Reachable(o.press)) continue;  // reported above
    const engine::Ref<MenuManager> before = MenuManager::instance;  // dies with its scene
    const int levelBefore = GameManager::levelNo;
    game.Press(o.press);
    EXPECT_EQ(Describe(game.Menu()), o.now);
    game.Seconds(3.0);
    std::string then;
    if (game.Scene().Index() == 0) then = "main menu";
    else if (!before) then = GameManager::levelNo == levelBefore ? "reloaded" : "next level";
    else then = Describe(game.Menu());
    EXPECT_EQ(then, o.then);
    EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), o.storedGold) << "gold is charged once per continue, or stored once per next level";
    if (game.Scene().Index() == 1) ExpectSettled(game);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenStates, testing::Range<size_t>(0, Starts().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return Starts()[info.param].name; });

}  // namespace
