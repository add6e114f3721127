#include "app/sim/AutoplayBot.h"

#include <algorithm>
#include <map>

#include "app/driver/PlayArea.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/view/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"
#include "game/hud/Timer.h"

namespace sim {
namespace {

// Pixels around the centre that are tried when the centre itself is covered.
constexpr float kProbe = 14.f;
constexpr glm::vec2 kProbes[] = {{0.f, 0.f}, {kProbe, 0.f}, {-kProbe, 0.f}, {0.f, kProbe}, {0.f, -kProbe},
                                 {kProbe, kProbe}, {-kProbe, -kProbe}, {kProbe, -kProbe}, {-kProbe, kProbe}};
constexpr float kClockBelowSeconds = 60.f;
constexpr int kShuffleAfterBlindFrames = 60;

bool Clickable(engine::Engine& engine, const char* operation) {
  return !engine::Button::FindBound(engine.CurrentScene(), operation).empty();
}

}  // namespace

std::vector<AutoplayBot::Sighting> AutoplayBot::Visible(engine::Engine& engine, const GameManager& gm) {
  std::vector<Sighting> seen;
  const engine::Scene& scene = engine.CurrentScene();
  const engine::Camera* camera = engine::Camera::Main(scene);
  if (!camera) return seen;
  const glm::vec2 size = camera->PixelSize();
  const engine::ScreenSize screenSize = engine.GetPlatform().screen;
  for (engine::SceneObject* o : driver::PlayArea::Tappable(scene, gm)) {
    const glm::vec3 viewport = camera->WorldToViewport(o->Position());
    if (viewport.z <= 0.f) continue;
    const glm::vec2 centre(viewport.x * size.x, (1.f - viewport.y) * size.y);
    for (const glm::vec2 offset : kProbes) {
      const glm::vec2 p = centre + offset;
      if (p.x < 0.f || p.y < 0.f || p.x >= size.x || p.y >= size.y) continue;
      if (engine::UIRaycaster::Topmost(scene, engine::Input::ScreenToCanvas(p, screenSize))) continue;
      const engine::Ray ray = camera->ScreenPointToRay(p);
      if (engine.Physics().RayCast(ray.origin, ray.direction, camera->farClip) != o->Handle()) continue;
      seen.push_back({o, driver::PlayArea::KindOf(*o), p, viewport.z});
      break;
    }
  }
  return seen;
}

AutoplayBot::Move AutoplayBot::Choose(engine::Engine& engine, const GameManager& gm) {
  std::map<int, int> inBar;
  for (const engine::ObjectRef& o : gm.tileBar) ++inBar[KindOf(o)];
  // Triples waiting for their merge leave the bar on their own.
  int pending = 0;
  int openNeed = 0;
  bool barHasPair = false;
  for (const auto& [kind, count] : inBar) {
    if (count >= 3) pending += count;
    else openNeed += 3 - count;
    if (count == 2) barHasPair = true;
  }
  const int freeSlots = GameManager::kBarCapacity - (static_cast<int>(gm.tileBar.size()) - pending);

  if (usePowerups_ && gm.timer && GameManager::levelNo != 0 && gm.timer->timeRemaining < kClockBelowSeconds &&
      !gm.clockPowerup && gm.ClockAmount() > 0 && Clickable(engine, "ClockPowerup"))
    return {Move::Kind::Powerup, {}, -1, "ClockPowerup"};

  const std::vector<Sighting> seen = Visible(engine, gm);
  std::map<int, int> visibleOfKind;
  for (const Sighting& s : seen) ++visibleOfKind[s.kind];

  framesWithNothingVisible_ = seen.empty() ? framesWithNothingVisible_ + 1 : 0;
  if (seen.empty()) {
    if (usePowerups_ && framesWithNothingVisible_ > kShuffleAfterBlindFrames && gm.ShuffleReady() &&
        gm.ShuffleAmount() > 0 && Clickable(engine, "ShufflePowerup")) {
      framesWithNothingVisible_ = 0;
      return {Move::Kind::Powerup, {}, -1, "ShufflePowerup"};
    }
    return {};
  }

  // Score every visible object; higher is better. A tap that leaves room to finish every kind
  // in the bar is "safe"; among unsafe ones, only those that keep the bar short of seven.
  const Sighting* best = nullptr;
  int bestScore = 0;
  for (const Sighting& s : seen) {
    const auto it = inBar.find(s.kind);
    const int count = it == inBar.end() ? 0 : it->second;
    if (count >= 3) continue;  // a fourth would never merge
    const bool completes = count == 2;
    const int needAfter = completes ? openNeed - 1 : openNeed + (count == 0 ? 2 : -1);
    const int freeAfter = freeSlots - 1 + (completes ? 3 : 0);
    const bool safe = completes || needAfter <= freeAfter;
    if (!safe && freeAfter <= 0) continue;
    const int reachable = std::min(count + visibleOfKind[s.kind], 3);
    int score = (completes ? 1000 : 0) + (safe ? 500 : 0) + count * 40 + reachable * 10;
    if (score > bestScore || (score == bestScore && best && s.distance < best->distance)) {
      best = &s;
      bestScore = score;
    }
  }
  const bool bestIsSafe = best && bestScore >= 500;
  if (!bestIsSafe && usePowerups_) {
    const Move help = Powerup(engine, gm, freeSlots, barHasPair);
    if (help.kind != Move::Kind::Wait) return help;
  }
  if (best) return {Move::Kind::Tap, best->screen, best->kind, {}};
  // A merge on its way makes room; otherwise every move left fills the bar and loses.
  if (pending > 0) return {};
  for (const Sighting& s : seen)
    if (inBar[s.kind] < 3) return {Move::Kind::Tap, s.screen, s.kind, {}};
  return {};
}

AutoplayBot::Move AutoplayBot::Powerup(engine::Engine& engine, const GameManager& gm, int freeSlots,
                                       bool barHasPair) const {
  if (freeSlots > 2) return {};
  if (barHasPair && gm.PencilAmount() > 0 && Clickable(engine, "PencilPowerup"))
    return {Move::Kind::Powerup, {}, -1, "PencilPowerup"};
  if (!gm.tileBar.empty() && !gm.IsMerging() && gm.EraserAmount() > 0 && Clickable(engine, "EraserPowerup"))
    return {Move::Kind::Powerup, {}, -1, "EraserPowerup"};
  return {};
}

}  // namespace sim
