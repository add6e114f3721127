// The play scene, filled the way a scene editor would: the camera over the play area, the floor
// and walls, the tile bar and word slots, the game's controllers, the HUD, the four overlay
// screens and every template the game copies.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/levels/LevelRecords.h"
#include "content/meshes/Primitives.h"
#include "content/scenes/GameScenes.h"
#include "content/scenes/ObjectTemplates.h"
#include "content/scenes/SceneKit.h"
#include "content/scenes/SharedScenery.h"
#include "engine/core/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSetup.h"
#include "game/core/OutlineSelection.h"
#include "game/effects/JumpingHelpIcon.h"
#include "game/hud/ComboBarController.h"
#include "game/hud/GameOverTimer.h"
#include "game/hud/LevelLabel.h"
#include "game/hud/LockedPowerupTip.h"
#include "game/hud/Timer.h"
#include "game/hud/TimerRingController.h"
#include "game/core/WorldSpaceToUI.h"
#include "game/screens/MenuManager.h"

using engine::ObjectRef;
using engine::SceneObject;
using content::kit::Colours;

namespace content {
namespace {

// Play area: the guard's bounds are x -5.3..3.3, z -13..9, floor at y 0. The camera looks at it
// from the near (-z) end, high enough that the table from the bar to the word slots fills the
// screen between the top bar and the powerup panel.
constexpr glm::vec3 kCameraPosition{-1.f, 24.f, -15.f};
constexpr glm::vec3 kCameraTarget{-1.f, 0.f, -6.25f};
constexpr float kCameraFieldOfView = 38.f;
// The portrait frame every front end letter-boxes the game into.
constexpr float kDesignAspect = 9.f / 16.f;
constexpr int kBarSlots = 8;
constexpr float kBarZ = -10.4f;
constexpr float kBarY = 1.2f;
constexpr float kBarSpacing = 0.8f;
constexpr int kWordSlots = 9;
constexpr float kWordZ = -0.2f;
constexpr float kWordSpacing = 0.9f;
// Inner faces of the near and far walls; the heap lies between them.
constexpr float kNearWallZ = -9.15f;
constexpr float kFarWallZ = -1.25f;
constexpr float kWallHalfThickness = 0.25f;
constexpr float kWallHalfHeight = 2.5f;
constexpr float kGuardLeftX = 3.3f;
constexpr float kGuardRightX = -5.3f;
// A resting object's centre stands about this high; the side walls keep it this far inside the
// picture (as a share of its width), so every object shows whole enough to be seen and tapped.
constexpr float kRestHeight = 0.4f;
constexpr float kSideMargin = 0.035f;

SceneObject& WorldObject(engine::Scene& s, const char* name, glm::vec3 at, SceneObject* parent = nullptr) {
  SceneObject& o = s.CreateObject(name, parent);
  if (parent) o.SetLocalPosition(at);
  else o.SetPosition(at);
  return o;
}

engine::MeshRenderer* StaticBox(engine::Scene& s, const char* name, glm::vec3 centre, glm::vec3 half, bool visible) {
  SceneObject& o = WorldObject(s, name, centre);
  // Walls hold the heap in but never stand between the player's finger and an object.
  o.AddComponent<engine::Collider>(engine::ShapeDesc::Box(half)).rayTarget = visible;
  if (visible) {
    auto& r = o.AddComponent<engine::MeshRenderer>(kit::OwnMesh(Primitives::Box(half)));
    r.tint = glm::vec4(0.70f, 0.80f, 0.86f, 1.f);
    return &r;
  }
  return nullptr;
}

// The world x at which a point at (rest height, z) shows at horizontal viewport position `u`.
// The camera has no roll, so along a row of constant z the view-space x is affine in world x.
float WorldXAtViewport(float u, float z) {
  const glm::mat4 view = glm::lookAt(kCameraPosition, kCameraTarget, glm::vec3(0.f, 1.f, 0.f));
  const glm::vec4 a = view * glm::vec4(0.f, kRestHeight, z, 1.f);
  const glm::vec4 b = view * glm::vec4(1.f, kRestHeight, z, 1.f);
  const float halfWidth = std::tan(glm::radians(kCameraFieldOfView) / 2.f) * kDesignAspect;
  const float viewX = (2.f * u - 1.f) * halfWidth * -a.z;
  return (viewX - a.x) / (b.x - a.x);
}

// A side wall whose inner face runs from `nearInner` to `farInner` (x, z), thickened outwards.
void SideWall(engine::Scene& s, const char* name, glm::vec2 nearInner, glm::vec2 farInner) {
  const glm::vec2 along = farInner - nearInner;
  const float length = glm::length(along);
  glm::vec2 outward(along.y, -along.x);
  outward = glm::normalize(outward);
  if (glm::dot(outward, nearInner - glm::vec2(-1.f, nearInner.y)) < 0.f) outward = -outward;
  const glm::vec2 centre = (nearInner + farInner) / 2.f + outward * kWallHalfThickness;
  const glm::vec3 half{kWallHalfThickness, kWallHalfHeight, length / 2.f + kWallHalfThickness};
  SceneObject& o = WorldObject(s, name, {centre.x, 2.f, centre.y});
  o.SetRotation(glm::angleAxis(std::atan2(along.x, along.y), glm::vec3(0.f, 1.f, 0.f)));
  o.AddComponent<engine::Collider>(engine::ShapeDesc::Box(half)).rayTarget = false;
}

// The side walls follow the picture's edges, so the table is a little narrower at the near end,
// where perspective shows less of it: no object can come to rest where the camera cannot show it.
void BuildPlayArea(engine::Scene& s) {
  StaticBox(s, "Floor", {-1.f, -0.5f, -2.f}, {5.6f, 0.5f, 11.5f}, true)->floor = true;
  auto inner = [](float u, float z, float guard, bool left) {
    const float x = WorldXAtViewport(u, z);
    return glm::vec2(left ? std::min(x, guard) : std::max(x, guard), z);
  };
  // World +x shows on the left of the picture: the camera looks along +z.
  SideWall(s, "Wall Left", inner(kSideMargin, kNearWallZ, kGuardLeftX, true),
           inner(kSideMargin, kFarWallZ, kGuardLeftX, true));
  SideWall(s, "Wall Right", inner(1.f - kSideMargin, kNearWallZ, kGuardRightX, false),
           inner(1.f - kSideMargin, kFarWallZ, kGuardRightX, false));
  StaticBox(s, "Wall Far", {-1.f, 2.f, kFarWallZ + kWallHalfThickness}, {4.6f, kWallHalfHeight, kWallHalfThickness},
            false);
  // Keeps the heap off the tile bar in front of it.
  StaticBox(s, "Wall Near", {-1.f, 2.f, kNearWallZ - kWallHalfThickness}, {4.6f, kWallHalfHeight, kWallHalfThickness},
            false);
}

SceneObject& BuildTileBar(engine::Scene& s) {
  // The tray is not a child of the bar: child i of the bar is the slot of bar position i.
  SceneObject& tray = WorldObject(s, "Tray", {-1.f, kBarY - 0.45f, kBarZ});
  SceneObject& bar = WorldObject(s, "TileBar", {-1.f, kBarY, kBarZ});
  auto& trayLook = tray.AddComponent<engine::MeshRenderer>(
      kit::OwnMesh(Primitives::Tile({kBarSpacing * 7.f + 0.7f, 1.05f}, 0.12f, 0.3f)));
  trayLook.tint = glm::vec4(0.42f, 0.30f, 0.62f, 1.f);
  // The wells are centred on the tray; the slot past them only takes an object for the moment a
  // merge is pending with a full bar.
  const float first = kBarSpacing * (GameManager::kBarCapacity - 1) / 2.f;
  for (int i = 0; i < kBarSlots; ++i) {
    SceneObject& slot = WorldObject(s, "Slot", {first - kBarSpacing * i, 0.f, 0.f}, &bar);
    if (i < GameManager::kBarCapacity) {
      SceneObject& look = WorldObject(s, "Well", {0.f, -0.36f, 0.f}, &slot);
      auto& r = look.AddComponent<engine::MeshRenderer>(kit::OwnMesh(Primitives::Tile({0.7f, 0.7f}, 0.05f, 0.16f)));
      r.tint = glm::vec4(0.60f, 0.48f, 0.80f, 1.f);
    }
  }
  return bar;
}

SceneObject& BuildWordLayout(engine::Scene& s) {
  SceneObject& layout = WorldObject(s, "WordLayout", {-1.f, 0.35f, kWordZ});
  const float first = kWordSpacing * (kWordSlots - 1) / 2.f;
  auto tile = kit::OwnMesh(Primitives::Tile({0.78f, 0.78f}, 0.06f, 0.16f));
  for (int k = 0; k < kWordSlots; ++k) {
    SceneObject& slot = WorldObject(s, "WordSlot", {first - kWordSpacing * k, 0.f, 0.f}, &layout);
    SceneObject& look = WorldObject(s, "SlotSprite", {0.f, -0.3f, 0.f}, &slot);
    auto& r = look.AddComponent<engine::MeshRenderer>(tile);
    r.tint = glm::vec4(1.f, 0.93f, 0.70f, 1.f);
  }
  return layout;
}

SceneObject& BuildEraserDrops(engine::Scene& s) {
  SceneObject& drops = WorldObject(s, "EraserSpawnLocation", {-1.f, 3.5f, -6.5f});
  for (int r = 0; r < 7; ++r) WorldObject(s, "Drop", {2.4f - 0.8f * r, 0.f, (r % 2) ? 0.6f : -0.6f}, &drops);
  return drops;
}

std::vector<Level> BuildLevelRecords(engine::Scene& s, const std::vector<ObjectRef>& letters) {
  std::vector<Level> records;
  for (const LevelRecord& r : LoadBuiltInLevels(s.GetEngine().GetLog())) {
    Level level;
    level.level = std::vector<ObjectRef>();
    for (char c : r.word) level.level->push_back(c == '_' ? ObjectRef() : LetterTemplateFor(letters, c));
    level.itemNo = r.itemNo;
    records.push_back(std::move(level));
  }
  return records;
}

// A lockable powerup button: child 0 the usable face, child 1 the locked one.
// The locked face answers a press with the level it opens at, over the powerup bar.
SceneObject& LockableButton(engine::Scene& s, SceneObject& hud, const char* name, glm::vec2 at, const char* icon,
                            const char* operation, std::function<void()> onClick, engine::Ref<engine::Text>& count,
                            int unlockLevelIndex, engine::Text& tip) {
  SceneObject& holder = kit::Element(s, hud, name, at, {170.f, 170.f});
  SceneObject& face = PowerupFace(s, holder, icon, operation, std::move(onClick), count);
  face.SetActive(false);
  auto& lockTip = holder.AddComponent<LockedPowerupTip>();
  lockTip.tip = engine::RefOf(tip);
  lockTip.unlockLevelIndex = unlockLevelIndex;
  const engine::Ref<LockedPowerupTip> tipRef = engine::RefOf(lockTip);
  engine::Button& locked = kit::MakeButton(s, holder, "Locked", {0.f, 0.f}, {170.f, 170.f}, "circle", Colours::kLocked,
                                           "", "LockedPowerup", [tipRef] { if (tipRef) tipRef->Show(); });
  SceneObject& lock = kit::Element(s, locked.Object(), "Lock", {0.f, 0.f}, {80.f, 80.f});
  kit::AddImage(lock, "lock", Colours::kWhite, false);
  return holder;
}

}  // namespace

void BuildPlayScene(engine::Scene& s) {
  // Camera first: the frost overlay lives on its animator.
  SceneObject& cameraObject = WorldObject(s, "Main Camera", kCameraPosition);
  cameraObject.SetRotation(glm::quatLookAt(glm::normalize(kCameraTarget - kCameraPosition), glm::vec3(0, 1, 0)));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.isMain = true;
  camera.fieldOfView = kCameraFieldOfView;
  camera.clearColour = glm::vec4(0.45f, 0.36f, 0.68f, 1.f);
  cameraObject.AddComponent<engine::Animator>().DefineBool("frost");

  BuildPlayArea(s);

  // The highlight puts last frame's object back to rest size, so it steps before the bar does:
  // a tapped object then shrinks into the bar in the frame of the tap.
  s.CreateObject("OutlineSelection").AddComponent<OutlineSelection>();

  // Controllers, in the order their creation steps must run.
  SceneObject& gmObject = s.CreateObject("GameManager");
  GameManager& gm = gmObject.AddComponent<GameManager>();
  Sound sound = BuildSoundManager(s);
  SceneObject& menuObject = s.CreateObject("MenuManager");
  MenuManager& menu = menuObject.AddComponent<MenuManager>();
  const engine::Ref<GameManager> gmRef = engine::RefOf(gm);
  const engine::Ref<MenuManager> menuRef = engine::RefOf(menu);

  SceneObject& bar = BuildTileBar(s);
  SceneObject& layout = BuildWordLayout(s);
  SceneObject& drops = BuildEraserDrops(s);
  SceneObject& wind = MakeWindEffect(s);
  wind.SetActive(false);

  // --- HUD -----------------------------------------------------------------------------
  engine::Canvas& canvas = engine::Canvas::CreateRoot(s, "Canvas");
  SceneObject& ui = canvas.Object();
  SceneObject& hud = kit::FullScreen(s, ui, "HUD");

  SceneObject& topBar = kit::Element(s, hud, "TopBar", {0.f, 880.f}, {1080.f, 160.f});
  kit::AddImage(topBar, "panel", glm::vec4(0.22f, 0.16f, 0.38f, 0.85f), false);
  kit::MakeButton(s, hud, "PauseButton", {-460.f, 880.f}, {110.f, 110.f}, "icon_pause", Colours::kAccent, "",
                  "PauseGame", [menuRef] { if (menuRef) menuRef->PauseGame(); });

  SceneObject& levelObject = kit::Element(s, hud, "Level", {-300.f, 880.f}, {190.f, 80.f});
  engine::Text& levelText = kit::AddText(levelObject, "Level 1", 46.f, glm::vec4(1.f, 1.f, 1.f, 0.85f));
  levelObject.AddComponent<LevelLabel>().label = engine::RefOf(levelText);

  SceneObject& timeObject = kit::Element(s, hud, "Time", {-60.f, 880.f}, {300.f, 110.f});
  engine::Text& timeText = kit::AddText(timeObject, "05:00", 84.f, Colours::kWhite);
  Timer& timer = timeObject.AddComponent<Timer>();
  timer.timeText = engine::RefOf(timeText);

  SceneObject& starEndObject = kit::Element(s, hud, "StarEnd", {250.f, 880.f}, {84.f, 84.f});
  engine::Image& starEnd = kit::AddImage(starEndObject, "star", Colours::kGold, false);
  SceneObject& pointsObject = kit::Element(s, hud, "Points", {400.f, 880.f}, {220.f, 100.f});
  engine::Text& points = kit::AddText(pointsObject, "0", 72.f, Colours::kWhite);

  SceneObject& comboBack = kit::Element(s, hud, "ComboBar", {0.f, 770.f}, {640.f, 34.f});
  kit::AddImage(comboBack, "panel", glm::vec4(0.f, 0.f, 0.f, 0.35f), false);
  SceneObject& comboFillObject = kit::Element(s, comboBack, "Fill", {0.f, 0.f}, {630.f, 24.f});
  engine::Image& comboFill = kit::AddImage(comboFillObject, "panel", Colours::kAccent, false);
  comboFill.type = engine::ImageType::Filled;
  comboFill.fillMethod = engine::FillMethod::Horizontal;
  SceneObject& comboLabel = kit::Element(s, hud, "ComboText", {0.f, 700.f}, {500.f, 90.f});
  engine::Text& comboText = kit::AddText(comboLabel, "组合 x2", 70.f, Colours::kGold);
  comboLabel.AddComponent<engine::Animator>().DefineBool("hit");
  comboLabel.SetActive(false);
  ComboBarController& combo = comboBack.AddComponent<ComboBarController>();
  combo.filledComboBar = engine::RefOf(comboFill);
  combo.comboText = engine::RefOf(comboText);

  engine::Button& help = kit::MakeButton(s, hud, "HelpIcon", {460.f, 640.f}, {110.f, 110.f}, "circle", Colours::kCool,
                                         "?", "HowToPlayButton", [menuRef] {
                                           // The screen is a child of the overlay container, which a
                                           // resume leaves hidden: show the container first.
                                           if (!menuRef) return;
                                           if (menuRef->menu) menuRef->menu->SetActive(true);
                                           menuRef->HowToPlayButton();
                                         });
  JumpingHelpIcon& helpIcon = help.Object().AddComponent<JumpingHelpIcon>();
  help.Object().AddComponent<engine::Animator>().DefineBool("jumping");
  const engine::Ref<JumpingHelpIcon> helpRef = engine::RefOf(helpIcon);
  help.AddListener("Onclick", [helpRef] { if (helpRef) helpRef->Onclick(); });

  SceneObject& powerups = kit::Element(s, hud, "Powerups", {0.f, -800.f}, {1080.f, 240.f});
  kit::AddImage(powerups, "panel", glm::vec4(0.22f, 0.16f, 0.38f, 0.85f), false);
  SceneObject& pencil = kit::Element(s, powerups, "PencilButton", {-360.f, 0.f}, {170.f, 170.f});
  PowerupFace(s, pencil, "icon_pencil", "PencilPowerup", [gmRef] { if (gmRef) gmRef->PencilPowerup(); },
              gm.pencilAmountText);
  SceneObject& lockTipObject = kit::Element(s, hud, "LockedTip", {0.f, -625.f}, {700.f, 70.f});
  kit::AddImage(lockTipObject, "panel", glm::vec4(0.22f, 0.16f, 0.38f, 0.9f), false);
  engine::Text& lockTip = kit::AddText(lockTipObject, "", 44.f, Colours::kWhite);
  lockTipObject.SetActive(false);
  SceneObject& eraser = LockableButton(s, powerups, "EraserButton", {-120.f, 0.f}, "icon_eraser", "EraserPowerup",
                                       [gmRef] { if (gmRef) gmRef->EraserPowerup(); }, gm.eraserAmountText,
                                       LevelSetup::kEraserGate, lockTip);
  SceneObject& clock = LockableButton(s, powerups, "ClockButton", {120.f, 0.f}, "icon_clock", "ClockPowerup",
                                      [gmRef] { if (gmRef) gmRef->ClockPowerup(); }, gm.clockAmountText,
                                      LevelSetup::kClockGate, lockTip);
  SceneObject& shuffle = LockableButton(s, powerups, "ShuffleButton", {360.f, 0.f}, "icon_shuffle", "ShufflePowerup",
                                        [gmRef] { if (gmRef) gmRef->ShufflePowerup(); }, gm.shuffleAmountText,
                                        LevelSetup::kShuffleGate, lockTip);

  SceneObject& stars = kit::FullScreen(s, ui, "Stars");

  // --- overlays: pause, how to play, victory, lose ---------------------------------------
  Overlays overlays = BuildPlayOverlays(s, ui, menuRef);

  // --- templates --------------------------------------------------------------------------
  SceneObject& explosion = MakeExplosionTemplate(s);
  SceneObject& starPoint = s.CreateTemplate("StarPoint");
  starPoint.AddComponent<WorldSpaceToUI>();
  std::vector<ObjectRef> letters = MakeLetterTemplates(s);
  std::vector<ObjectRef> items = MakeItemTemplates(s);

  // --- the fields a scene editor would fill -------------------------------------------------
  gm.letterPrefabs = letters;
  gm.itemPrefabs = std::move(items);
  gm.dataLevel = BuildLevelRecords(s, letters);
  gm.targetBar = bar.Handle();
  gm.levelLayout = layout.Handle();
  gm.eraserSpawnLocation = drops.Handle();
  gm.timer = engine::RefOf(timer);
  gm.comboBarController = engine::RefOf(combo);
  gm.starIcon = "star";
  gm.starEnd = engine::RefOf(starEnd);
  gm.inGamePoint = engine::RefOf(points);
  gm.finalLevelPoint = overlays.finalLevelPoint;
  gm.EraserButton = eraser.Handle();
  gm.ClockButton = clock.Handle();
  gm.ReverseButton = shuffle.Handle();
  gm.mainCamera = cameraObject.Handle();
  gm.windEffect = wind.Handle();
  gm.match3ExplosionVFX = explosion.Handle();
  gm.parentUI = stars.Handle();
  gm.starPoint = starPoint.Handle();

  menu.menu = overlays.menu;
  menu.howToPlayScreen = overlays.howToPlay;
  menu.losePopup = overlays.losePopup;
  menu.timer = engine::RefOf(timer);
  menu.soundButton = overlays.soundButton;
  menu.musicButton = overlays.musicButton;
  menu.WintotalGoldText = overlays.winGold;
  menu.tipsText = overlays.tips;
  menu.videoButton = overlays.videoButton;
  (void)sound;
}

}  // namespace content
