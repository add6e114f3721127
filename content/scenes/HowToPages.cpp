#include "content/scenes/HowToPages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "content/meshes/ItemMeshes.h"
#include "content/meshes/LetterMeshes.h"
#include "content/meshes/Primitives.h"
#include "content/scenes/SceneKit.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/Outline.h"
#include "engine/view/ParticleEmitter.h"
#include "game/effects/RenderParticlesEffect.h"
#include "game/screens/HowToMotion.h"
#include "game/screens/HowToStage.h"

using engine::SceneObject;
using content::kit::Colours;
using MeshPtr = std::shared_ptr<const engine::Mesh>;

namespace content {
namespace {

constexpr glm::vec2 kPanelSize{900.f, 1240.f};
constexpr glm::vec2 kPictureSize{800.f, 520.f};
constexpr glm::vec2 kPictureAt{0.f, 170.f};
// Far beyond the play area and the victory confetti; each page's set on a stage of its own.
constexpr glm::vec3 kFirstStage{300.f, 0.f, 0.f};
constexpr float kStageSpacing = 40.f;
// The play scene's colours, so a picture looks like the game it explains.
constexpr glm::vec4 kBackground{0.45f, 0.36f, 0.68f, 1.f};
constexpr glm::vec4 kFloor{0.70f, 0.80f, 0.86f, 1.f};
constexpr glm::vec4 kTray{0.42f, 0.30f, 0.62f, 1.f};
constexpr glm::vec4 kWell{0.60f, 0.48f, 0.80f, 1.f};
constexpr glm::vec4 kWordSlot{1.f, 0.93f, 0.70f, 1.f};
constexpr glm::vec4 kSkin{1.f, 0.80f, 0.66f, 1.f};
constexpr glm::vec4 kTrail{1.f, 1.f, 1.f, 1.f};
// In the tray, as in the play scene: well 0 shows at the picture's left, which is world +x.
constexpr float kWellSpacing = 0.8f;
constexpr int kWells = 7;
constexpr float kBarScale = 0.42f;
constexpr float kHeapScale = 0.72f;

// The objects the pictures show, each in the colour a child would draw it.
struct Trinket {
  const char* object;
  const char* family;
};
constexpr Trinket kStar{"star", "gold"};
constexpr Trinket kApple{"apple", "red"};
constexpr Trinket kMoon{"moon", "white"};
constexpr Trinket kCherries{"cherries", "red"};
constexpr Trinket kHeart{"heart", "pink"};
constexpr Trinket kLeaf{"leaf", "green"};
constexpr Trinket kFish{"fish", "orange"};

glm::quat Turn(glm::vec3 eulerDegrees) { return glm::quat(glm::radians(eulerDegrees)); }

// The turn that points +y along `direction`.
glm::quat UpTo(glm::vec3 direction) {
  const glm::vec3 up(0.f, 1.f, 0.f);
  const glm::vec3 d = glm::normalize(direction);
  const glm::vec3 axis = glm::cross(up, d);
  if (glm::length(axis) < 1e-5f) return glm::quat(1.f, 0.f, 0.f, 0.f);
  return glm::angleAxis(std::acos(glm::clamp(glm::dot(up, d), -1.f, 1.f)), glm::normalize(axis));
}

// The template of that object in that colour; another colour of it, or the first template, when
// the item list has none.
MeshPtr ItemMesh(Trinket t) {
  int chosen = -1;
  for (int i = 0; i < ItemMeshes::kCount; ++i) {
    if (std::string_view(ItemMeshes::ObjectName(ItemMeshes::ObjectOf(i))) != t.object) continue;
    if (chosen < 0) chosen = i;
    if (std::string_view(ItemMeshes::FamilyName(ItemMeshes::FamilyOf(i))) == t.family) {
      chosen = i;
      break;
    }
  }
  const std::shared_ptr<const ItemMeshes::Built> built = ItemMeshes::Shared(std::max(chosen, 0));
  return MeshPtr(built, &built->mesh);
}

MeshPtr LetterMesh(engine::Scene& s, char c) {
  return kit::ShareMesh(LetterMeshes::All(&s.GetEngine().GetLog())[static_cast<size_t>(LetterMeshes::IndexOf(c))]);
}

// One page's set: what it holds is placed in the stage's own coordinates.
class Stage {
 public:
  Stage(engine::Scene& s, int page) : s_(s), root_(s.CreateObject("HowToStage " + std::to_string(page + 1))) {
    root_.SetPosition(kFirstStage + glm::vec3(kStageSpacing * static_cast<float>(page), 0.f, 0.f));
  }

  SceneObject& Root() { return root_; }
  engine::Scene& Scene() { return s_; }

  SceneObject& Put(const char* name, MeshPtr mesh, glm::vec3 at, float scale, glm::quat turn = {1.f, 0.f, 0.f, 0.f},
                   glm::vec4 tint = Colours::kWhite, SceneObject* parent = nullptr) {
    SceneObject& o = s_.CreateObject(name, parent ? parent : &root_);
    o.SetLocalPosition(at);
    o.SetLocalRotation(turn);
    o.SetLocalScale(scale);
    o.AddComponent<engine::MeshRenderer>(std::move(mesh)).tint = tint;
    return o;
  }

  void Floor(glm::vec3 at, glm::vec2 size) {
    Put("Floor", kit::OwnMesh(Primitives::Tile(size, 0.2f, 0.4f)), at - glm::vec3(0.f, 0.1f, 0.f), 1.f, {1.f, 0.f, 0.f, 0.f},
        kFloor);
  }

  // The tray with its seven wells, centred at `at`; returns where well `i` holds an object.
  void Tray(glm::vec3 at) {
    trayAt_ = at;
    Put("Tray", kit::OwnMesh(Primitives::Tile({kWellSpacing * 7.f + 0.7f, 1.05f}, 0.12f, 0.3f)), at, 1.f,
        {1.f, 0.f, 0.f, 0.f}, kTray);
    auto well = kit::OwnMesh(Primitives::Tile({0.7f, 0.7f}, 0.05f, 0.16f));
    for (int i = 0; i < kWells; ++i) Put("Well", well, WellTop(i) - glm::vec3(0.f, 0.36f, 0.f), 1.f, {1.f, 0.f, 0.f, 0.f}, kWell);
  }
  glm::vec3 WellTop(float i) const {
    return trayAt_ + glm::vec3(kWellSpacing * (kWells - 1) / 2.f - kWellSpacing * i, 0.45f, 0.f);
  }

  // Small beads along an arc from `from` to `to`, thinning towards `from`: the way an object went.
  void Trail(glm::vec3 from, glm::vec3 to, float height, float upTo, int beads) {
    auto bead = kit::OwnMesh(Primitives::Sphere(1.f, 12, 8));
    for (int k = 1; k <= beads; ++k) {
      const float t = upTo * static_cast<float>(k) / static_cast<float>(beads + 1);
      glm::vec3 p = glm::mix(from, to, t);
      p.y += 4.f * height * t * (1.f - t);
      Put("Trail", bead, p, 0.05f + 0.07f * static_cast<float>(k) / static_cast<float>(beads), {1.f, 0.f, 0.f, 0.f},
          kTrail);
    }
  }

  // A ring lying on the surface at `at`: where a finger lands, or where a letter is going.
  void Ripple(glm::vec3 at, float radius, glm::vec4 tint = Colours::kWhite) {
    Put("Ripple", kit::OwnMesh(Primitives::Torus(radius, 0.05f)), at, 1.f, {1.f, 0.f, 0.f, 0.f}, tint);
  }

  // `o` goes from `from` to `to` again and again (see HowToMotion).
  static void Move(SceneObject& o, glm::vec3 from, glm::vec3 to, float height, float fromScale, float toScale,
                   float seconds, float rest) {
    auto& motion = o.AddComponent<HowToMotion>();
    motion.from = from;
    motion.to = to;
    motion.height = height;
    motion.fromScale = fromScale;
    motion.toScale = toScale;
    motion.seconds = seconds;
    motion.rest = rest;
  }

  // A finger tapping at `tip`, coming from the picture's upper right.
  void Finger(glm::vec3 tip) {
    const glm::vec3 along = glm::normalize(glm::vec3(-0.5f, 0.8f, -0.35f));
    SceneObject& hand = s_.CreateObject("Hand", &root_);
    Move(hand, tip + along * 0.6f, tip, 0.f, 1.f, 1.f, 0.35f, 1.1f);
    const glm::quat turn = UpTo(along);
    // Around the hand's origin, the fingertip: the pointing finger, the fist with its curled
    // fingers, and the arm running out of the picture.
    Put("Finger", kit::OwnMesh(Primitives::Capsule(0.15f, 1.3f)), along * 0.65f, 1.f, turn, kSkin, &hand);
    const glm::vec3 fist = along * 1.45f;
    const glm::vec3 side = glm::normalize(glm::cross(along, glm::vec3(0.f, 0.f, 1.f)));
    Put("Fist", kit::OwnMesh(Primitives::RoundedBox({0.36f, 0.42f, 0.3f}, 0.22f)), fist + side * 0.1f, 1.f, turn, kSkin, &hand);
    auto curled = kit::OwnMesh(Primitives::Capsule(0.12f, 0.55f));
    const glm::quat across = UpTo(glm::vec3(0.f, 0.f, -1.f) + side * 0.3f);
    for (int k = 0; k < 3; ++k)
      Put("Curled", curled, fist + side * 0.1f + along * (-0.2f + 0.22f * static_cast<float>(k)) + glm::vec3(0.f, 0.f, -0.28f),
          1.f, across, kSkin * glm::vec4(0.96f, 0.94f, 0.94f, 1.f), &hand);
    Put("Arm", kit::OwnMesh(Primitives::Capsule(0.3f, 4.f)), fist + along * 2.2f, 1.f, turn, kSkin, &hand);
  }

  // The camera that films the set into `picture`, looking at `target` from the bar's side, as
  // the player's own view does.
  void Film(SceneObject& picture, glm::vec3 target, glm::vec3 from) {
    SceneObject& o = s_.CreateObject("HowToCamera", &root_);
    o.SetLocalPosition(from);
    o.SetRotation(glm::quatLookAt(glm::normalize(target - from), glm::vec3(0.f, 1.f, 0.f)));
    auto& camera = o.AddComponent<engine::Camera>();
    camera.fieldOfView = 34.f;
    camera.clearColour = kBackground;
    auto& raw = picture.AddComponent<engine::RawImage>();
    raw.raycastTarget = false;
    auto& film = o.AddComponent<RenderParticlesEffect>();
    film.targetImage = engine::RefOf(raw);
    film.imageResolution = {static_cast<int>(kPictureSize.x * 0.7f), static_cast<int>(kPictureSize.y * 0.7f)};
  }

 private:
  engine::Scene& s_;
  SceneObject& root_;
  glm::vec3 trayAt_{0.f};
};

const glm::vec3 kCameraFrom{0.f, 6.2f, -6.6f};
const glm::vec3 kCameraAt{0.f, 0.2f, 0.1f};

// 1: a heap on the table, one object lit up under a finger.
void TapSet(Stage& st, SceneObject& picture) {
  st.Floor({0.f, 0.f, -0.1f}, {10.f, 7.f});
  const struct {
    Trinket item;
    glm::vec3 at;
    glm::vec3 turn;
  } heap[] = {
      {kApple, {2.6f, 0.5f, 1.2f}, {10.f, 30.f, 0.f}},   {kMoon, {1.2f, 0.5f, 2.0f}, {0.f, -20.f, 15.f}},
      {kCherries, {-1.4f, 0.5f, 1.8f}, {0.f, 50.f, 0.f}}, {kHeart, {-2.8f, 0.5f, 0.9f}, {-10.f, -30.f, 0.f}},
      {kLeaf, {2.3f, 0.5f, -0.8f}, {0.f, 10.f, 20.f}},   {kFish, {-2.3f, 0.5f, -0.7f}, {0.f, 70.f, 0.f}},
  };
  for (const auto& h : heap) st.Put("Object", ItemMesh(h.item), h.at, kHeapScale, Turn(h.turn));
  const glm::vec3 target{0.f, 0.65f, 0.4f};
  SceneObject& lit = st.Put("Tapped", ItemMesh(kStar), target, kHeapScale * 1.08f, Turn({-15.f, 0.f, 0.f}));
  auto& outline = lit.AddComponent<engine::Outline>();
  outline.colour = glm::vec4(1.f, 0.95f, 0.4f, 1.f);
  outline.width = 5.f;
  st.Ripple({0.f, 0.03f, 0.4f}, 1.05f);
  st.Finger(target + glm::vec3(-0.1f, 0.55f, -0.2f));
  st.Film(picture, {0.f, 0.3f, 0.9f}, {0.f, 5.6f, -5.f});
}

// 2: the tapped object on its way from the heap into the bar, beside a pair already there.
void BarSet(Stage& st, SceneObject& picture) {
  st.Floor({0.f, 0.f, 1.6f}, {9.f, 3.f});
  st.Put("Object", ItemMesh(kMoon), {2.4f, 0.5f, 1.8f}, kHeapScale, Turn({0.f, -20.f, 15.f}));
  st.Put("Object", ItemMesh(kCherries), {-2.6f, 0.5f, 1.6f}, kHeapScale, Turn({0.f, 50.f, 0.f}));
  st.Put("Object", ItemMesh(kHeart), {0.2f, 0.5f, 2.3f}, kHeapScale, Turn({-10.f, -30.f, 0.f}));
  st.Tray({0.f, 0.1f, -1.5f});
  st.Put("InBar", ItemMesh(kApple), st.WellTop(0), kBarScale, Turn({-20.f, 0.f, 0.f}));
  st.Put("InBar", ItemMesh(kApple), st.WellTop(1), kBarScale, Turn({-20.f, 0.f, 0.f}));
  const glm::vec3 from{-0.9f, 0.5f, 1.4f};
  st.Ripple({-0.9f, 0.03f, 1.4f}, 0.6f);
  const glm::vec3 to = st.WellTop(2);
  const float height = 1.3f;
  st.Trail(from, to, height, 0.86f, 11);
  const float t = 0.94f;
  glm::vec3 flying = glm::mix(from, to, t);
  flying.y += 4.f * height * t * (1.f - t);
  SceneObject& star = st.Put("Flying", ItemMesh(kStar), flying, kHeapScale * 0.8f, Turn({-25.f, 0.f, 0.f}));
  Stage::Move(star, from, to, height, kHeapScale, kBarScale, 1.f, 1.f);
  st.Film(picture, kCameraAt, kCameraFrom);
}

// 3: three apples in the bar sliding together and bursting, a pair of fish waiting beside them.
void TripleSet(Stage& st, SceneObject& picture) {
  st.Tray({0.f, 0.1f, 0.f});
  st.Put("InBar", ItemMesh(kFish), st.WellTop(0), kBarScale, Turn({-20.f, 0.f, 0.f}));
  st.Put("InBar", ItemMesh(kFish), st.WellTop(1), kBarScale, Turn({-20.f, 0.f, 0.f}));
  // The outer two slide onto the middle one, again and again.
  const float middle = 3.f;
  for (float i : {2.f, 3.f, 4.f}) {
    const glm::vec3 at = st.WellTop(i) + glm::vec3(0.f, i == middle ? 0.25f : 0.1f, 0.f);
    SceneObject& apple = st.Put("Merging", ItemMesh(kApple), at, kBarScale * 1.25f, Turn({-20.f, 0.f, 0.f}));
    if (i != middle)
      Stage::Move(apple, at, glm::mix(at, st.WellTop(middle) + glm::vec3(0.f, 0.1f, 0.f), 0.8f), 0.f, kBarScale * 1.25f,
                  kBarScale * 1.25f, 0.45f, 1.2f);
  }
  st.Put("InBar", ItemMesh(kMoon), st.WellTop(5), kBarScale, Turn({-20.f, 0.f, 0.f}));
  SceneObject& sparks = st.Scene().CreateObject("Sparkle", &st.Root());
  sparks.SetLocalPosition(st.WellTop(middle) + glm::vec3(0.f, 0.4f, 0.4f));
  auto& burst = sparks.AddComponent<engine::ParticleEmitter>();
  burst.stream = true;
  burst.count = 16;
  burst.extent = glm::vec3(0.2f);
  burst.direction = glm::vec3(0.f, 1.f, 0.f);
  burst.spread = 1.f;
  burst.speedMin = 1.5f;
  burst.speedMax = 3.5f;
  burst.gravity = glm::vec3(0.f, -2.f, 0.f);
  burst.lifeMin = 0.5f;
  burst.lifeMax = 0.9f;
  burst.size = 0.3f;
  burst.sprite = "star";
  burst.colourA = glm::vec4(1.f, 0.85f, 0.3f, 1.f);
  burst.colourB = glm::vec4(1.f, 1.f, 0.7f, 1.f);
  burst.destroyWhenDone = false;
  st.Film(picture, {0.f, 0.5f, 0.f}, {0.f, 4.6f, -5.2f});
}

// 4: the word's slots with two letters in place, three Ts merged in the bar and one on its way up.
void WordSet(Stage& st, SceneObject& picture) {
  engine::Scene& s = st.Scene();
  // Letters face +z; the camera looks at their fronts from -z, tipped back a little towards it.
  const glm::quat facing = glm::angleAxis(glm::radians(40.f), glm::vec3(1.f, 0.f, 0.f)) *
                           glm::angleAxis(glm::radians(180.f), glm::vec3(0.f, 1.f, 0.f));
  auto slot = kit::OwnMesh(Primitives::Tile({1.2f, 1.2f}, 0.08f, 0.24f));
  const float slotZ = 1.4f;
  const char word[] = "CAT";
  for (int k = 0; k < 3; ++k) {
    const glm::vec3 at{1.4f - 1.4f * static_cast<float>(k), 0.f, slotZ};
    st.Put("WordSlot", slot, at, 1.f, {1.f, 0.f, 0.f, 0.f}, kWordSlot);
    if (k < 2) st.Put("Letter", LetterMesh(s, word[k]), at + glm::vec3(0.f, 0.6f, 0.f), 0.52f, facing);
  }
  const glm::vec3 empty{-1.4f, 0.06f, slotZ};
  st.Ripple(empty, 0.78f, Colours::kGold);
  st.Tray({0.f, 0.1f, -1.7f});
  for (float i : {2.6f, 3.f, 3.4f})
    st.Put("Merging", LetterMesh(s, 'T'), st.WellTop(i) + glm::vec3(0.f, 0.05f, 0.f), 0.26f, facing);
  st.Put("InBar", ItemMesh(kHeart), st.WellTop(0), kBarScale, Turn({-20.f, 0.f, 0.f}));
  const glm::vec3 from = st.WellTop(3.f) + glm::vec3(0.f, 0.3f, 0.f);
  const glm::vec3 to = empty + glm::vec3(0.f, 0.6f, 0.f);
  const float height = 1.2f;
  st.Trail(from, to, height, 0.66f, 8);
  const float t = 0.72f;
  glm::vec3 flying = glm::mix(from, to, t);
  flying.y += 4.f * height * t * (1.f - t);
  SceneObject& letter = st.Put("Flying", LetterMesh(s, 'T'), flying, 0.42f, facing);
  Stage::Move(letter, from, to, height, 0.3f, 0.5f, 1.1f, 1.f);
  st.Film(picture, {0.f, 0.3f, 0.f}, {0.f, 6.f, -6.4f});
}

struct Page {
  const char* title;
  const char* text;
  void (*build)(Stage&, SceneObject&);
};

constexpr Page kPages[] = {
    {"Tap an object", "Tap any object in the heap\nto pick it up.", TapSet},
    {"Into the bar", "It flies to the bar below.\nSeven there and no match loses!", BarSet},
    {"Three of a kind", "Three alike in the bar merge\nfor points and stars.", TripleSet},
    {"Spell the word", "Merged letters fill the word.\nClear every object to win!", WordSet},
};

}  // namespace

void BuildHowToPages(engine::Scene& s, SceneObject& screen, std::function<void()> next) {
  constexpr int count = static_cast<int>(std::size(kPages));
  // The first page, open as long as the screen is, carries the one shade; the pages are opaque,
  // so an earlier page under a later one never shows.
  for (int p = 0; p < count; ++p) {
    const Page& page = kPages[p];
    SceneObject& sheet = kit::FullScreen(s, screen, "Page");
    if (p == 0) {
      SceneObject& shade = kit::FullScreen(s, sheet, "Shade");
      kit::AddImage(shade, "panel", Colours::kShade);
    }
    SceneObject& panel = kit::Element(s, sheet, "Panel", {0.f, 0.f}, kPanelSize);
    kit::AddImage(panel, "panel", Colours::kPanel);
    SceneObject& title = kit::Element(s, panel, "Title", {0.f, kPanelSize.y / 2.f - 95.f}, {kPanelSize.x - 60.f, 110.f});
    kit::AddText(title, page.title, 80.f, Colours::kInk);
    SceneObject& counter = kit::Element(s, panel, "PageNumber", {kPanelSize.x / 2.f - 90.f, kPanelSize.y / 2.f - 50.f},
                                        {140.f, 60.f});
    kit::AddText(counter, std::to_string(p + 1) + " / " + std::to_string(count), 38.f, kTray);

    SceneObject& frame = kit::Element(s, panel, "Frame", kPictureAt, kPictureSize + glm::vec2(20.f));
    kit::AddImage(frame, "panel", kTray, false);
    SceneObject& picture = kit::Element(s, frame, "Picture", {0.f, 0.f}, kPictureSize);
    Stage stage(s, p);
    page.build(stage, picture);
    stage.Root().SetActive(false);
    sheet.AddComponent<HowToStage>().stage = stage.Root().Handle();

    SceneObject& body = kit::Element(s, panel, "Body", {0.f, -230.f}, {800.f, 200.f});
    kit::AddText(body, page.text, 48.f, Colours::kInk);
    kit::MakeButton(s, panel, "IKnow", {0.f, -480.f}, {460.f, 130.f}, "panel", Colours::kGood,
                    p + 1 < count ? "Next" : "Let's play!", "IKnowButton", next);
    if (p > 0) sheet.SetActive(false);
  }
}

}  // namespace content
