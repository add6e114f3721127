// The main menu: the title, the stored totals, the play button and the two switches.
#include "content/scenes/AdsScenery.h"
#include "content/scenes/Decorations.h"
#include "content/scenes/GameScenes.h"
#include "content/scenes/NativeControls.h"
#include "content/scenes/SceneKit.h"
#include "content/scenes/SharedScenery.h"
#include "engine/core/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/view/Camera.h"
#include "game/hud/LevelLabel.h"
#include "game/screens/MenuManager.h"
#include "game/settings/StoredKeys.h"

using engine::SceneObject;
using content::kit::Colours;

namespace content {

namespace {

// Relaxed mode, beside the sound and music switches: "on" plays levels without a countdown.
SceneObject& AddRelaxedSwitch(engine::Scene& s, SceneObject& ui, const engine::Ref<MenuManager>& menuRef) {
  // The handlers test the reference on each press, so an empty one makes the press do nothing. At
  // x 290 this switch ends the row that BuildMainMenuScene starts at -290 and 0.
  SceneObject& relaxed = ChannelSwitch(s, ui, "RelaxedSwitch", "Relaxed", {290.f, -520.f}, "panel", "panel", "RelaxedOn",
                                       [menuRef] { if (menuRef) menuRef->RelaxedOn(); }, "RelaxedOff",
                                       [menuRef] { if (menuRef) menuRef->RelaxedOff(); });
  // Off until the stored setting says otherwise (the menu shows it when it starts).
  relaxed.Child(0).SetActive(true);
  // One child is on and the other off, so code that flips the switch has to change both, or the
  // two faces show together.
  relaxed.Child(1).SetActive(false);
  return relaxed;
}

}  // namespace

// MenuManager is made before the widgets, since their press handlers capture a reference to it.
// Its fields are filled near the end, because they point at objects that exist only by then.
void BuildMainMenuScene(engine::Scene& s) {
  SceneObject& cameraObject = s.CreateObject("Main Camera");
  cameraObject.SetPosition({0.f, 0.f, 10.f});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.isMain = true;
  // The same colour as the play scene's camera, so the background matches across both scenes;
  // change the two together.
  camera.clearColour = glm::vec4(0.45f, 0.36f, 0.68f, 1.f);

  // Comes before MenuManager, the same relative order as in BuildPlayScene, where the order of the
  // creation steps matters.
  BuildSoundManager(s);
  SceneObject& menuObject = s.CreateObject("MenuManager");
  MenuManager& menu = menuObject.AddComponent<MenuManager>();
  const engine::Ref<MenuManager> menuRef = engine::RefOf(menu);

  engine::Canvas& canvas = engine::Canvas::CreateRoot(s, "Canvas");
  SceneObject& ui = canvas.Object();
  SceneObject& title = kit::Element(s, ui, "Title", {0.f, 560.f}, {900.f, 220.f});
  kit::AddText(title, "TRINKET", 190.f, Colours::kWhite);
  SceneObject& subtitle = kit::Element(s, ui, "Subtitle", {0.f, 400.f}, {900.f, 90.f});
  kit::AddText(subtitle, "tap, match three, spell the word", 52.f, glm::vec4(1.f, 1.f, 1.f, 0.8f));

  // The icons and numbers are children of this panel, so their positions count from its centre.
  // The number boxes, 400 wide at x 60, start at -140, which leaves 18 units after the icons,
  // whose right edge is at -200 + 42 = -158.
  SceneObject& totals = kit::Element(s, ui, "Totals", {0.f, 120.f}, {760.f, 260.f});
  kit::AddImage(totals, "panel", glm::vec4(1.f, 1.f, 1.f, 0.18f), false);
  SceneObject& starIcon = kit::Element(s, totals, "StarIcon", {-200.f, 60.f}, {84.f, 84.f});
  kit::AddImage(starIcon, "star", Colours::kGold, false);
  SceneObject& pointsObject = kit::Element(s, totals, "TotalPoint", {60.f, 60.f}, {400.f, 100.f});
  engine::Text& points = kit::AddText(pointsObject, "0", 76.f, Colours::kWhite);
  SceneObject& coinIcon = kit::Element(s, totals, "CoinIcon", {-200.f, -60.f}, {84.f, 84.f});
  kit::AddImage(coinIcon, "coin", Colours::kGold, false);
  SceneObject& goldObject = kit::Element(s, totals, "TotalGold", {60.f, -60.f}, {400.f, 100.f});
  engine::Text& gold = kit::AddText(goldObject, "0", 76.f, Colours::kWhite);

  engine::Button& play = kit::MakeButton(s, ui, "Play", {0.f, -260.f}, {560.f, 190.f}, "panel", Colours::kGood, "PLAY",
                                         "PlayButton", [menuRef] { if (menuRef) menuRef->PlayButton(); });
  // The word above, the level it starts below.
  play.Object().FindChild("Label")->SetLocalPosition({0.f, 26.f, 0.f});
  SceneObject& levelObject = kit::Element(s, play.Object(), "Level", {0.f, -52.f}, {480.f, 60.f});
  engine::Text& levelText = kit::AddText(levelObject, "Level 1", 46.f, glm::vec4(1.f, 1.f, 1.f, 0.9f));
  levelObject.AddComponent<LevelLabel>().label = engine::RefOf(levelText);
  // The size repeats the button's own 560 by 190, so a resized button needs the same change here.
  AddGlint(s, play.Object(), {560.f, 190.f}, 0.55f);
  SceneObject& sound = ChannelSwitch(s, ui, "SoundSwitch", "Sound", {-290.f, -520.f}, "panel", "panel", "SoundOn",
                                     [menuRef] { if (menuRef) menuRef->SoundOn(); }, "SoundOff",
                                     [menuRef] { if (menuRef) menuRef->SoundOff(); });
  SceneObject& music = ChannelSwitch(s, ui, "MusicSwitch", "Music", {0.f, -520.f}, "panel", "panel", "MusicOn",
                                     [menuRef] { if (menuRef) menuRef->MusicOn(); }, "MusicOff",
                                     [menuRef] { if (menuRef) menuRef->MusicOff(); });

  SceneObject& relaxed = AddRelaxedSwitch(s, ui, menuRef);

  AddSdkControls(s, ui);

  // The main menu's overlay container holds a single panel, which it never opens.
  SceneObject& container = kit::FullScreen(s, ui, "Menu");
  SceneObject& panel = kit::FullScreen(s, container, "PausePanel");
  panel.AddComponent<engine::Animator>().DefineBool("pause");
  // Switched off itself as well as through its container, so showing the container alone does not
  // bring the panel up.
  panel.SetActive(false);
  container.SetActive(false);

  // MenuManager serves both scenes and each fills only part of it: the relaxed switch and the
  // totals are set here, the timer, lose popup and how-to screen in BuildPlayScene. Its code has
  // to allow for the fields a scene leaves empty.
  menu.menu = container.Handle();
  menu.soundButton = sound.Handle();
  menu.musicButton = music.Handle();
  menu.relaxedButton = relaxed.Handle();
  menu.totalPointText = engine::RefOf(points);
  menu.totalGoldText = engine::RefOf(gold);

  BuildAdsAndAnalytics(s);
}

// Pairs each scene's name with its builder. A scene added here needs the withRules wrapper too, or
// its components could read stored keys that have no rules yet.
engine::SceneList GameScenes() {
  // The stored keys' rules are in place before any component of either scene reads one.
  auto withRules = [](void (*build)(engine::Scene&)) {
    return [build](engine::Scene& scene) {
      // Runs each time a scene is built, so going from the menu to play and back registers three
      // times; Register has to stay harmless when repeated.
      game::StoredKeys::Register(scene.GetEngine().GetSettings());
      build(scene);
    };
  };
  return {{kMainMenuScene, withRules(BuildMainMenuScene)}, {kPlayScene, withRules(BuildPlayScene)}};
}

}  // namespace content
