/*
 * Turns the running game into one JSON object and gathers the sounds played. Build reads the
 * engine first, then finds the game components in the current scene and passes each to a small
 * builder; a missing component, text, image or animator becomes null instead of an error.
 * CollectSounds puts one-shots from the audio recorder into sounds_, where they stay through
 * repeated Build calls until Drain or TakeSounds empties it. Keys keep the order in which they are
 * assigned, so moving a line changes the printed dump.
 */
#include "app/driver/StateDump.h"

#include <utility>

#include "app/driver/PlayArea.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"
#include "game/effects/JumpingHelpIcon.h"
#include "game/hud/ComboBarController.h"
#include "game/hud/GameOverTimer.h"
#include "game/hud/Timer.h"
#include "game/hud/TimerRingController.h"
#include "game/screens/MenuManager.h"
#include "game/audio/SoundManager.h"

namespace driver {
namespace {

Json Ids(const std::vector<engine::ObjectRef>& list) {
  Json ids = Json::array();
  for (const engine::ObjectRef& ref : list) ids.push_back(KindOf(ref));
  return ids;
}

Json Ids(const std::vector<engine::SceneObject*>& list) {
  Json ids = Json::array();
  for (const engine::SceneObject* o : list) ids.push_back(PlayArea::KindOf(*o));
  return ids;
}

// Null means there is no text object; an existing one with nothing in it gives an empty string, so
// an expect can tell the two apart.
Json TextOf(const engine::Ref<engine::Text>& text) {
  if (!text) return nullptr;
  return text->GetText();
}

Json FillOf(const engine::Ref<engine::Image>& image) {
  if (!image) return nullptr;
  return JsonMatch::Float(image->FillAmount());
}

Json Flag(const engine::Animator* anim, const char* parameter) {
  if (!anim) return nullptr;
  return anim->GetBool(parameter);
}

// Passes a missing screen on as a null animator, which Flag turns into null rather than false, so
// callers can chain the two without a check.
const engine::Animator* AnimatorOn(const engine::SceneObject* screen) {
  return screen ? screen->GetComponent<engine::Animator>() : nullptr;
}

Json GameManagerState(const engine::Scene& scene, GameManager& gm) {
  Json levelMapping = Json::array();
  // An empty slot is written as 0 instead of being skipped, which keeps the positions: kind 4, an
  // empty slot and kind 7 give [4,0,7].
  for (const engine::ObjectRef& slot : gm.levelMapping) levelMapping.push_back(slot.Empty() ? 0 : KindOf(slot));
  Json j;
  j["levelNo"] = GameManager::levelNo;
  j["gameOver"] = gm.gameOver;
  j["isMerging"] = gm.IsMerging();
  j["tileBar"] = Ids(gm.tileBar);
  j["inPlay"] = Ids(gm.itemsInCurrentLevel);
  j["heap"] = Ids(PlayArea::Tappable(scene, gm));
  j["numberOfLetterLeft"] = gm.numberOfLetterLeft;
  j["itemNo"] = gm.CurrentLevel().itemNo;
  j["collectedPoint"] = gm.collectedPoint;
  j["comboCounter"] = gm.comboCounter;
  j["totalPoint"] = gm.totalPoint;
  j["pencilAmount"] = gm.PencilAmount();
  j["eraserAmount"] = gm.EraserAmount();
  j["clockAmount"] = gm.ClockAmount();
  j["shuffleAmount"] = gm.ShuffleAmount();
  j["clockPowerup"] = gm.clockPowerup;
  j["clockPowerupTimeRemaining"] = JsonMatch::Float(gm.clockPowerupTimeRemaining);
  j["shuffleReady"] = gm.ShuffleReady();
  j["levelMapping"] = std::move(levelMapping);
  j["inGamePoint"] = TextOf(gm.inGamePoint);
  j["finalLevelPoint"] = TextOf(gm.finalLevelPoint);
  return j;
}

Json TimerState(const Timer& timer) {
  Json j;
  j["timeRemaining"] = JsonMatch::Float(timer.timeRemaining);
  j["timerIsRunning"] = timer.timerIsRunning;
  j["text"] = TextOf(timer.timeText);
  return j;
}

Json ComboState(const ComboBarController& combo) {
  Json j;
  j["fill"] = FillOf(combo.filledComboBar);
  j["shown"] = combo.comboText ? Json(combo.comboText->Object().ActiveInHierarchy()) : Json(nullptr);
  j["text"] = TextOf(combo.comboText);
  return j;
}

// gm and help may be null while the menu exists. The frost and hit flags come from animators the
// GameManager refers to, and jumping from the help icon's own object, so these become null without
// them; the other flags depend only on the menu's screens.
Json MenuState(const MenuManager& menu, const GameManager* gm, const JumpingHelpIcon* help) {
  Json anim;
  anim["pause"] = Flag(AnimatorOn(menu.PausePanel()), "pause");
  anim["help"] = Flag(AnimatorOn(menu.HowToPlayPanel()), "help");
  anim["victory"] = Flag(AnimatorOn(menu.VictoryScreen()), "victory");
  anim["lose"] = Flag(AnimatorOn(menu.LosePopup()), "lose");
  anim["frost"] = Flag(gm ? gm->frostAnim.Get() : nullptr, "frost");
  anim["jumping"] = Flag(help ? help->Object().GetComponent<engine::Animator>() : nullptr, "jumping");
  anim["hit"] = Flag(gm ? gm->comboAnim.Get() : nullptr, "hit");
  Json j;
  j["gameIsPause"] = MenuManager::gameIsPause;
  j["isWinning"] = menu.IsWinning();
  j["goldCoin"] = menu.goldCoin;
  j["WinCoin"] = menu.WinCoin;
  j["menuActive"] = menu.menu ? Json(menu.menu->ActiveInHierarchy()) : Json(nullptr);
  j["anim"] = std::move(anim);
  return j;
}

Json LoseState(const GameOverTimer& countdown, const TimerRingController* ring) {
  Json j;
  j["shown"] = countdown.Object().ActiveInHierarchy();
  j["ringTime"] = JsonMatch::Float(countdown.ringTime);
  j["ringtimerIsRunning"] = countdown.ringtimerIsRunning;
  j["text"] = TextOf(countdown.timeText);
  j["ring"] = ring ? FillOf(ring->filledRingTimer) : Json(nullptr);
  return j;
}

// Calls build only for a component that was found, so the builders take references and need no
// null check for it.
template <class T>
Json Or(T* component, auto build) {
  return component ? build(*component) : Json(nullptr);
}

}  // namespace

// Adds one-shots to sounds_ in the order they were recorded. With a backend that is not a
// RecordingAudioBackend the cast yields null and nothing is added.
void StateDump::CollectSounds(engine::Engine& engine) {
  auto* recorder = dynamic_cast<engine::RecordingAudioBackend*>(&engine.Audio());
  if (!recorder) return;
  const SoundManager* sound = SoundManager::instance.Get();
  for (const engine::AudioRecord& record : recorder->TakeRecords()) {
    if (record.event != engine::AudioEvent::OneShot) continue;
    Json clip = record.clipName;  // a one-shot that is not one of the numbered clips
    // The first audioClip entry equal to the record's clip replaces the name with its index, so a
    // match at the fourth entry gives 3. Without a SoundManager or a match, the name stays.
    if (sound)
      for (size_t i = 0; i < sound->audioClip.size(); ++i)
        if (sound->audioClip[i] == record.clip) {
          clip = static_cast<int>(i);
          break;
        }
    sounds_.push_back(std::move(clip));
  }
}

Json StateDump::Build(engine::Engine& engine) {
  CollectSounds(engine);
  engine::Time& time = engine.GetTime();
  Json j;
  j["frame"] = time.FrameCount();
  j["scene"] = engine.HasScene() ? Json(engine.CurrentScene().Name()) : Json(nullptr);
  j["timeScale"] = JsonMatch::Float(time.TimeScale());

  // The store's keys are unique and sorted already: appending them skips the ordered object's
  // linear search per key, which made a dump quadratic in the number of keys.
  Json settings = Json::object();
  auto& entries = settings.get_ref<Json::object_t&>();
  for (const auto& [key, value] : engine.GetSettings().Values()) {
    // A value that is not an int is taken as a float; std::get would throw on another type, so a
    // new kind of setting needs a branch here.
    if (const int* i = std::get_if<int>(&value)) entries.emplace_back(key, *i);
    else entries.emplace_back(key, JsonMatch::Float(std::get<float>(value)));
  }
  j["settings"] = std::move(settings);

  // With no scene, each lookup below yields null, and so do gm, timer, combo, menu and lose in the
  // result.
  const engine::Scene* scene = engine.HasScene() ? &engine.CurrentScene() : nullptr;
  GameManager* gm = scene ? scene->FindComponent<GameManager>() : nullptr;
  const MenuManager* menu = scene ? scene->FindComponent<MenuManager>() : nullptr;
  const JumpingHelpIcon* help = scene ? scene->FindComponent<JumpingHelpIcon>() : nullptr;
  const GameOverTimer* countdown = scene ? scene->FindComponent<GameOverTimer>() : nullptr;
  // gm can be non-null only when scene is, so the lambda may dereference scene.
  j["gm"] = Or(gm, [&](GameManager& g) { return GameManagerState(*scene, g); });
  j["timer"] = Or(scene ? scene->FindComponent<Timer>() : nullptr, TimerState);
  j["combo"] = Or(scene ? scene->FindComponent<ComboBarController>() : nullptr, ComboState);
  j["menu"] = Or(menu, [&](const MenuManager& m) { return MenuState(m, gm, help); });
  j["lose"] = Or(countdown, [&](const GameOverTimer& c) {
    return LoseState(c, c.Object().GetComponent<TimerRingController>());
  });

  // Copied, not moved: another Build before Drain has to show the same sounds again, followed by
  // newer ones.
  j["sounds"] = sounds_;
  Json log = Json::array();
  for (const engine::LogLine& line : engine.GetLog().Captured()) log.push_back(line.text);
  j["log"] = std::move(log);
  return j;
}

// Makes the next dump start afresh. It does not collect first, so it belongs right after Build:
// one-shots recorded in between stay with the recorder and show up in the next dump.
void StateDump::Drain(engine::Engine& engine) {
  sounds_.clear();
  engine.GetLog().TakeCaptured();
}

// Collects first, so sounds played since the last Build are included. The exchange leaves sounds_
// empty, so what is taken here does not appear in a later Build.
std::vector<Json> StateDump::TakeSounds(engine::Engine& engine) {
  CollectSounds(engine);
  return std::exchange(sounds_, {});
}

// Written by hand, apart from the builders: a key added, renamed or removed there needs the same
// change here.
const char* const StateDump::kHelp =
    "State (one dump line; expect reads the same object):\n"
    "  frame, scene, timeScale, settings{every stored key},\n"
    "  gm{levelNo, gameOver, isMerging, tileBar[ids], inPlay[ids], heap[ids], numberOfLetterLeft,\n"
    "     itemNo, collectedPoint, comboCounter, totalPoint, pencilAmount, eraserAmount, clockAmount,\n"
    "     shuffleAmount, clockPowerup, clockPowerupTimeRemaining, shuffleReady, levelMapping[id or 0],\n"
    "     inGamePoint, finalLevelPoint},\n"
    "  timer{timeRemaining, timerIsRunning, text}, combo{fill, shown, text},\n"
    "  menu{gameIsPause, isWinning, goldCoin, WinCoin, menuActive,\n"
    "       anim{pause, help, victory, lose, frost, jumping, hit}},\n"
    "  lose{shown, ringTime, ringtimerIsRunning, text, ring},\n"
    "  sounds[clip numbers played since the previous dump], log[lines since the previous dump].\n"
    "  gm, timer, combo, menu and lose are null where the scene has no such component; an animator\n"
    "  the scene lacks is null. Ids are kinds (ItemId.id), -1 for an entry whose object is already\n"
    "  destroyed. inPlay is itemsInCurrentLevel as it is; heap is every play-area object a tap\n"
    "  would collect now (collider on), in the order tap counts them: `tap K N` takes the N-th\n"
    "  object of kind K in that order. Text that is not valid UTF-8 (a stored key, a log line) is\n"
    "  printed with replacement characters.\n";

}  // namespace driver
