/*
 * Drives the game frame by frame through its own buttons and taps, and reports how each level
 * went. EnterLevel boots the session and reaches the first level; Run then alternates between
 * PlayLevel and the screen changes that lead to the next attempt. PlayLevel is a polling loop that
 * looks at the game, then either acts or lets one frame pass. Its durations are counted in game
 * frames, not wall time. Any frame can replace the scene, so the manager and menu are looked up
 * again on each pass.
 */
#include "app/sim/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>

#include "app/sim/AutoplayBot.h"
#include "app/driver/JsonMatch.h"
#include "app/sim/SimSession.h"
#include "engine/runtime/Engine.h"
#include "game/core/GameManager.h"
#include "game/screens/MenuManager.h"
#include "game/settings/PlayMode.h"

namespace sim {
namespace {

constexpr int kScreenChangeLimitFrames = 600;

// Searches the scene that is current at the time of the call, and gives null where that scene has
// no menu manager.
MenuManager* Menu(SimSession& session) { return session.Engine().CurrentScene().FindComponent<MenuManager>(); }

bool LosePopupShown(const MenuManager& menu) { return menu.losePopup && menu.losePopup->ActiveInHierarchy(); }

// Can hold some frames before the menu reports the win. PlayLevel stops its clock and its reading
// of the countdown here, so the time until then is not charged to the level.
bool LevelComplete(GameManager& gm) { return gm.numberOfLetterLeft <= 0 && gm.CurrentLevel().itemNo == 0; }

Json Seconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

}  // namespace

// The options are copied, but the session and both streams are held by reference and must outlive
// this object.
Autoplay::Autoplay(SimSession& session, AutoplayOptions options, std::ostream& out, std::ostream& err)
    : session_(session), options_(options), out_(out), err_(err) {}

template <class Done>
bool Autoplay::RunUntil(Done done, int limit) {
  // The condition is tested before each frame and once more after the last, so nothing runs if it
  // already holds, and a change made by the final frame still counts.
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    session_.RunFrames(1);
  }
  return done();
}

std::string Autoplay::EnterLevel() {
  // Has to come before Boot, so that the game starts with the stored mode already in place.
  if (options_.relaxed) game::PlayMode::SetRelaxed(session_.Engine().GetSettings(), true);
  if (std::string refused = session_.Boot(); !refused.empty()) return refused;
  session_.RunFrames(1);
  if (!session_.Press("PlayButton").empty() || !RunUntil([&] { return session_.Game() != nullptr; }, kScreenChangeLimitFrames))
    return "the play button did not lead to a level";
  return {};
}

const char* Autoplay::Mode() { return game::PlayMode::Relaxed(session_.Engine().GetSettings()) ? "relaxed" : "normal"; }

int Autoplay::Run() {
  const auto wallStart = std::chrono::steady_clock::now();
  auto inLevel = [&] { return session_.Game() != nullptr; };
  // Used after a loss, when the game is already booted and back at the main menu; EnterLevel would
  // boot it again.
  auto enterLevel = [&] {
    if (!session_.Press("PlayButton").empty()) return false;
    return RunUntil(inLevel, kScreenChangeLimitFrames);
  };
  if (const std::string refused = EnterLevel(); !refused.empty()) {
    err_ << "trinket-sim: " << refused << std::endl;
    return 1;
  }

  int won = 0;
  int stalled = 0;
  double seconds = 0.0;
  double secondsWon = 0.0;
  int taps = 0, powerups = 0, continues = 0;
  for (int n = 0; n < options_.levels; ++n) {
    const LevelResult r = PlayLevel();
    won += r.won;
    stalled += r.stalled;
    seconds += r.seconds;
    if (r.won) secondsWon += r.seconds;
    taps += r.taps;
    powerups += r.powerups;
    continues += r.continues;
    Json line;
    line["level"] = r.level;
    line["won"] = r.won;
    line["seconds"] = Seconds(r.seconds);
    line["taps"] = r.taps;
    line["powerups"] = r.powerups;
    line["continues"] = r.continues;
    line["mode"] = Mode();
    out_ << line.dump() << std::endl;
    if (r.stalled) err_ << "trinket-sim: level " << r.level << " neither won nor lost in " << kLevelLimitSeconds << " s" << std::endl;

    // Next level after a win (which also stores the progress); after a loss, home and play again.
    // A handle, not an address: the next level's manager may be built where this one was.
    const engine::ObjectRef before = session_.Game() ? session_.Game()->Object().Handle() : engine::ObjectRef();
    bool moved = false;
    if (r.won) {
      // The old level may stay loaded for some frames after the press, so a non-null manager is
      // not enough; its handle must differ from the one noted before.
      moved = session_.Press("NextLevel").empty() &&
              RunUntil([&] { return session_.Game() && session_.Game()->Object().Handle() != before; },
                       kScreenChangeLimitFrames);
    } else {
      // A stalled level is still in play, so it is paused and given a second of game time before
      // the button to the main menu is pressed.
      if (r.stalled && !MenuManager::gameIsPause) {
        session_.Press("PauseGame");
        session_.RunFrames(engine::FixedFramesFor(1.0));
      }
      moved = session_.Press("ReturnToMainMenu").empty() &&
              RunUntil([&] { return !session_.Game(); }, kScreenChangeLimitFrames) && enterLevel();
    }
    // The move is tried after the last level too, since that is what stores a final win, but its
    // failure matters only when another level is due.
    if (!moved && n + 1 < options_.levels) {
      err_ << "trinket-sim: could not get from level " << r.level << " to the next one" << std::endl;
      return 1;
    }
  }

  Json summary;
  summary["levels"] = options_.levels;
  summary["won"] = won;
  summary["winRate"] = options_.levels ? static_cast<double>(won) / options_.levels : 0.0;
  summary["meanSeconds"] = Seconds(options_.levels ? seconds / options_.levels : 0.0);
  summary["meanSecondsWon"] = Seconds(won ? secondsWon / won : 0.0);
  summary["taps"] = taps;
  summary["powerups"] = powerups;
  summary["continues"] = continues;
  summary["stalled"] = stalled;
  summary["mode"] = Mode();
  Json line;
  // Nested under its own key, so a reader of the output can tell this line from the level lines.
  line["summary"] = std::move(summary);
  out_ << line.dump() << std::endl;

  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  err_ << "trinket-sim: " << options_.levels << " level(s) in " << wall << " s of wall time ("
       << (options_.levels ? wall / options_.levels : 0.0) << " s a level)" << std::endl;
  return stalled ? 1 : 0;
}

Autoplay::LevelResult Autoplay::PlayLevel() {
  LevelResult result;
  result.level = GameManager::levelNo;
  // A new bot with the same seed for each level, so its draws do not depend on how many picks
  // earlier levels took.
  AutoplayBot bot(options_.usePowerups, options_.mistakeChance, options_.seed);
  engine::Engine& engine = session_.Engine();
  const int64_t start = engine.GetTime().FrameCount();
  const int64_t limit = engine::FixedFramesFor(kLevelLimitSeconds);
  // Dated back one interval so that the first pick waits for the settling time alone: with
  // pickFrames at 90 it can come at frame 60 instead of 90.
  int64_t lastMove = start - options_.pickFrames;
  int64_t blindSince = -1;
  auto elapsed = [&] { return static_cast<double>(engine.GetTime().FrameCount() - start) * engine::kFixedFrameSeconds; };
  double startTime = 0.0;
  double countdown = 0.0;
  if (GameManager* gm = session_.Game()) {
    result.objects = static_cast<int>(gm->itemsInCurrentLevel.size());
    if (gm->timer) startTime = countdown = gm->timer->timeRemaining;
  }
  // A timer may exist without counting down. Only a reading below the starting value proves that
  // it runs; until then `finish` leaves both time figures null.
  bool countdownRan = false;
  // What the countdown and the bar show now, while the level is still loaded.
  auto look = [&](GameManager& gm) {
    result.barPeak = std::max(result.barPeak, static_cast<int>(gm.tileBar.size()));
    if (!gm.timer) return;
    if (gm.timer->timeRemaining < startTime) countdownRan = true;
    if (!LevelComplete(gm)) countdown = gm.timer->timeRemaining;
  };
  auto finish = [&](LevelResult& r) {
    if (countdownRan) {
      r.timeLimit = startTime;
      r.timeLeft = std::max(countdown, 0.0);
    }
    return r;
  };

  while (engine.GetTime().FrameCount() - start < limit) {
    GameManager* gm = session_.Game();
    MenuManager* menu = Menu(session_);
    // Ends the level as neither won nor stalled, so the caller treats it as a loss.
    if (!gm || !menu) break;  // left the level (the popup's countdown ran out)
    look(*gm);
    if (menu->IsWinning()) {
      result.won = true;
      return finish(result);
    }
    if (LevelComplete(*gm)) {
      // Zero means "not set yet": the first completed frame fixes the time, and the frames spent
      // waiting for the win screen do not extend it.
      if (result.seconds == 0.0) result.seconds = elapsed();
      session_.RunFrames(1);
      continue;
    }
    if (LosePopupShown(*menu) && !menu->IsContinuing()) {
      if (!options_.useContinues || menu->goldCoin < MenuManager::kContinuePrice) {
        result.seconds = elapsed();
        return finish(result);
      }
      session_.Press("ContinueButtonPay");
      ++result.continues;
      RunUntil([&] { return !LosePopupShown(*menu); }, kScreenChangeLimitFrames);
      // Restarts the pace after the popup has gone, so the next pick comes a full interval later.
      lastMove = engine.GetTime().FrameCount();
      continue;
    }
    const int64_t now = engine.GetTime().FrameCount();
    const bool ready = !gm->gameOver && !MenuManager::gameIsPause && now - start >= kSettleFrames &&
                       now - lastMove >= options_.pickFrames;
    if (!ready) {
      session_.RunFrames(1);
      continue;
    }
    const AutoplayBot::Move move = bot.Choose(engine, *gm);
    // Waiting for a merge is not blindness; the spell ends as soon as the bot has a move or a
    // merge is running.
    const bool blind = move.kind == AutoplayBot::Move::Kind::Wait && !gm->IsMerging();
    if (blind && blindSince < 0) blindSince = now;
    if (!blind) blindSince = -1;
    // The length is the distance from the first blind frame: blind at frame 300 and still at 420
    // counts 120 frames, while a single blind frame counts 0.
    if (blindSince >= 0)
      result.blindSeconds = std::max(result.blindSeconds, static_cast<double>(now - blindSince) * engine::kFixedFrameSeconds);
    switch (move.kind) {
      case AutoplayBot::Move::Kind::Wait: session_.RunFrames(1); break;
      case AutoplayBot::Move::Kind::Tap:
        // Queued before the frame runs, so that this frame handles the tap. The pace counts from
        // `now`: at 15 frames, a tap at frame 100 allows the next at 115.
        engine.GetInput().PushTap(move.screen);
        session_.RunFrames(1);
        ++result.taps;
        lastMove = now;
        break;
      case AutoplayBot::Move::Kind::Powerup: {
        // A press need not use anything up, so a powerup counts only if the total stock of the
        // four kinds fell. The pace restarts either way, which keeps the bot from pressing again
        // at once.
        const int before = gm->PencilAmount() + gm->EraserAmount() + gm->ClockAmount() + gm->ShuffleAmount();
        session_.Press(move.operation);
        if (GameManager* after = session_.Game())
          if (after->PencilAmount() + after->EraserAmount() + after->ClockAmount() + after->ShuffleAmount() < before)
            ++result.powerups;
        lastMove = now;
        break;
      }
    }
  }
  // Leaving the loop by the break above stays below the limit, so only a level that used up its
  // frames is marked as stalled.
  result.stalled = engine.GetTime().FrameCount() - start >= limit;
  if (result.seconds == 0.0) result.seconds = elapsed();
  return finish(result);
}

}  // namespace sim
