#include "app/sim/AutoplayBot.h"

#include <algorithm>
#include <map>
#include <memory>

#include <glm/geometric.hpp>

#include "app/driver/PlayArea.h"
#include "engine/runtime/Engine.h"
#include "engine/mesh/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/view/MeshRenderer.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/view/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"
#include "game/hud/Timer.h"

namespace sim {
namespace {

constexpr float kClockBelowSeconds = 60.f;
constexpr int kShuffleAfterBlindFrames = 60;
// Sample points on a mesh: its bounds' centre and this many points spread evenly over its surface
// by area (a vertex count says more about detail than about size), pulled this far towards the
// centre so a ray through them does not graze the silhouette.
constexpr std::size_t kSurfaceSamples = 16;
constexpr float kPullIn = 0.2f;
// Drawn UI this opaque hides what lies behind it from the eye, whether or not it takes clicks.
constexpr float kOpaqueAlpha = 0.9f;

bool Clickable(engine::Engine& engine, const char* operation) {
  return !engine::Button::FindBound(engine.CurrentScene(), operation).empty();
}

// The UI that hides the heap: what takes pointer hits (a tap there goes to the UI) and what is
// drawn opaque. Text is mostly gaps between glyphs and hides nothing.
// Each rect's transforms are worked out once a frame, not once a sample point.
struct Cover {
  std::vector<engine::UIRect::HitArea> rects;
  bool Hides(glm::vec2 canvasPoint) const {
    return std::any_of(rects.begin(), rects.end(), [&](const engine::UIRect::HitArea& r) { return r.Contains(canvasPoint); });
  }
};

Cover CoverOf(const engine::Scene& scene) {
  Cover cover;
  for (const engine::Graphic* g : engine::UIRaycaster::DrawOrder(scene)) {
    if (!g->Visible()) continue;
    const bool opaque = g->colour.a >= kOpaqueAlpha && !dynamic_cast<const engine::Text*>(g);
    if (g->raycastTarget || opaque) cover.rects.push_back(g->Object().GetComponent<engine::UIRect>()->Hit());
  }
  return cover;
}

// The centres of the triangles at evenly spaced shares of the total area, in local space.
std::vector<glm::vec3> SurfaceSamples(const engine::Mesh& mesh) {
  const glm::vec3 centre = mesh.Bounds().Center();
  std::vector<glm::vec3> points{centre};
  std::vector<double> upTo;  // running area
  double total = 0.0;
  for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
    const glm::vec3 a = mesh.positions[mesh.indices[3 * t]], b = mesh.positions[mesh.indices[3 * t + 1]],
                    c = mesh.positions[mesh.indices[3 * t + 2]];
    total += 0.5 * glm::length(glm::cross(b - a, c - a));
    upTo.push_back(total);
  }
  if (total <= 0.0) return points;
  for (std::size_t i = 0; i < kSurfaceSamples; ++i) {
    const double share = (static_cast<double>(i) + 0.5) / kSurfaceSamples * total;
    const std::size_t t = std::min<std::size_t>(std::lower_bound(upTo.begin(), upTo.end(), share) - upTo.begin(), upTo.size() - 1);
    const glm::vec3 p = (mesh.positions[mesh.indices[3 * t]] + mesh.positions[mesh.indices[3 * t + 1]] +
                         mesh.positions[mesh.indices[3 * t + 2]]) / 3.f;
    points.push_back(p + (centre - p) * kPullIn);
  }
  return points;
}

// Local-space sample points of the object's drawn mesh (its origin when it has none), and the
// matrix that takes them to the world. A mesh's samples are worked out once per run.
const std::vector<glm::vec3>& SamplePoints(const engine::SceneObject& o, glm::mat4& toWorld) {
  static const std::vector<glm::vec3> origin{glm::vec3(0.f)};
  toWorld = o.LocalToWorld();
  const engine::MeshRenderer* look = o.GetComponentInChildren<engine::MeshRenderer>();
  if (!look || !look->mesh || look->mesh->Empty()) return origin;
  toWorld = look->Object().LocalToWorld();
  // Held by the shared pointer, so an address is never reused by another mesh.
  static std::map<std::shared_ptr<const engine::Mesh>, std::vector<glm::vec3>> cache;
  auto it = cache.find(look->mesh);
  if (it == cache.end()) it = cache.emplace(look->mesh, SurfaceSamples(*look->mesh)).first;
  return it->second;
}

}  // namespace

std::vector<AutoplayBot::Sighting> AutoplayBot::Visible(engine::Engine& engine, const GameManager& gm) {
  std::vector<Sighting> seen;
  const engine::Scene& scene = engine.CurrentScene();
  const engine::Camera* camera = engine::Camera::Main(scene);
  if (!camera) return seen;
  const glm::vec2 size = camera->PixelSize();
  const engine::ScreenSize screenSize = engine.GetPlatform().screen;
  const Cover cover = CoverOf(scene);
  for (engine::SceneObject* o : driver::PlayArea::Tappable(scene, gm)) {
    glm::mat4 toWorld(1.f);
    const std::vector<glm::vec3>& samples = SamplePoints(*o, toWorld);
    std::vector<glm::vec2> shown;
    float nearest = 0.f;
    for (const glm::vec3 local : samples) {
      const glm::vec3 viewport = camera->WorldToViewport(glm::vec3(toWorld * glm::vec4(local, 1.f)));
      if (viewport.z <= 0.f) continue;
      const glm::vec2 p(viewport.x * size.x, (1.f - viewport.y) * size.y);
      if (p.x < 0.f || p.y < 0.f || p.x >= size.x || p.y >= size.y) continue;
      if (cover.Hides(engine::Input::ScreenToCanvas(p, screenSize))) continue;
      const engine::Ray ray = camera->ScreenPointToRay(p);
      if (engine.Physics().RayCast(ray.origin, ray.direction, camera->farClip) != o->Handle()) continue;
      if (shown.empty() || viewport.z < nearest) nearest = viewport.z;
      shown.push_back(p);
    }
    if (static_cast<int>(shown.size()) * kVisibleShareDenominator < static_cast<int>(samples.size()) * kVisibleShareNumerator ||
        shown.empty())
      continue;
    // Tap the shown point nearest the middle of what shows.
    glm::vec2 middle(0.f);
    for (const glm::vec2 p : shown) middle += p;
    middle /= static_cast<float>(shown.size());
    const glm::vec2 tap = *std::min_element(shown.begin(), shown.end(), [&](glm::vec2 a, glm::vec2 b) {
      return glm::dot(a - middle, a - middle) < glm::dot(b - middle, b - middle);
    });
    seen.push_back({o, driver::PlayArea::KindOf(*o), tap, nearest, static_cast<int>(shown.size()), static_cast<int>(samples.size())});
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
  if (best && mistakeChance_ > 0.0 && Draw() < mistakeChance_) {
    std::vector<const Sighting*> unpaired;
    for (const Sighting& s : seen)
      if (inBar[s.kind] < 2) unpaired.push_back(&s);
    if (!unpaired.empty()) {
      const Sighting* slip = unpaired[static_cast<size_t>(Draw() * static_cast<double>(unpaired.size()))];
      return {Move::Kind::Tap, slip->screen, slip->kind, {}};
    }
  }
  if (best) return {Move::Kind::Tap, best->screen, best->kind, {}};
  // A merge on its way makes room; otherwise every move left fills the bar and loses.
  if (pending > 0) return {};
  for (const Sighting& s : seen)
    if (inBar[s.kind] < 3) return {Move::Kind::Tap, s.screen, s.kind, {}};
  return {};
}

double AutoplayBot::Draw() {
  // splitmix64: the same numbers on every machine and library.
  uint64_t z = (draws_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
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
