/*
 * Assembles scene pieces out of the SceneKit builders and wires them to the game components that
 * drive them. BuildSoundManager puts the synthesised clips into a SoundManager and its two audio
 * sources. BuildPlayOverlays makes the four play screens under one container with the local
 * helpers, and returns handles and references to parts that later code needs to reach. The screens
 * start hidden, and the click handlers made by Call test their menu reference at each click. The
 * wind and explosion builders only create an object and fill in particle settings.
 */
#include "content/scenes/SharedScenery.h"

#include "content/scenes/Decorations.h"
#include "content/scenes/HowToPages.h"
#include "content/scenes/NativeControls.h"
#include "content/scenes/SceneKit.h"
#include "content/sounds/GameSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/view/ParticleEmitter.h"
#include "game/hud/GameOverTimer.h"
#include "game/hud/TimerRingController.h"
#include "game/screens/LosePopupInfo.h"
#include "game/screens/MenuManager.h"
#include "game/audio/SoundManager.h"

using engine::SceneObject;
using content::kit::Colours;

namespace content {
namespace {

// Gives the screen an Animator with one bool named by `parameter`, then leaves it inactive.
// Children can still be added while it is hidden, which is how BuildPlayOverlays fills it.
SceneObject& Overlay(engine::Scene& s, SceneObject& parent, const char* name, const char* parameter) {
  SceneObject& o = kit::FullScreen(s, parent, name);
  o.AddComponent<engine::Animator>().DefineBool(parameter);
  o.SetActive(false);
  return o;
}

// A dimmed backdrop that also keeps taps off the level behind it.
void Backdrop(engine::Scene& s, SceneObject& overlay) {
  SceneObject& shade = kit::FullScreen(s, overlay, "Shade");
  kit::AddImage(shade, "panel", Colours::kShade);
}

// `under` adds what draws on the panel beneath its title and content.
SceneObject& Panel(engine::Scene& s, SceneObject& parent, glm::vec2 at, glm::vec2 size, const char* title,
                   glm::vec4 colour = Colours::kPanel, const std::function<void(SceneObject&)>& under = {}) {
  SceneObject& panel = kit::Element(s, parent, "Panel", at, size);
  kit::AddImage(panel, "panel", colour);
  // Runs before the title is created, so whatever it adds comes earlier among the panel's
  // children.
  if (under) under(panel);
  SceneObject& heading = kit::Element(s, panel, "Title", {0.f, size.y / 2.f - 90.f}, {size.x - 60.f, 110.f});
  kit::AddText(heading, title, 84.f, Colours::kInk);
  return panel;
}

// Wraps a MenuManager member function as a click handler. The closure holds its own copy of the
// reference and tests it on each click, so a click with no menu behind it does nothing.
template <class Fn>
std::function<void()> Call(engine::Ref<MenuManager> menu, Fn fn) {
  return [menu, fn] {
    if (menu) (menu.Get()->*fn)();
  };
}

}  // namespace

Sound BuildSoundManager(engine::Scene& s) {
  const GameSounds& sounds = GameSounds::Shared();
  SceneObject& o = s.CreateObject("SoundManager");
  SoundManager& manager = o.AddComponent<SoundManager>();
  SceneObject& musicObject = s.CreateObject("Music", &o);
  auto& music = musicObject.AddComponent<engine::AudioSource>();
  music.clip = sounds.Music();
  music.loop = true;
  music.playOnStart = true;
  SceneObject& effectsObject = s.CreateObject("Sound", &o);
  auto& effects = effectsObject.AddComponent<engine::AudioSource>();
  // The effects source gets no clip of its own; SoundManager holds the table instead, in the order
  // of the GameSounds effect numbers.
  manager.music = engine::RefOf(music);
  manager.sound = engine::RefOf(effects);
  manager.audioClip = sounds.Effects();
  return Sound{o.Handle()};
}

// Stacks two buttons of the same size in one place and shows one at a time. Each is named for the
// state it displays, so the Off button carries the turn-on operation and the On button the
// turn-off one. Off must be created first, because callers rely on it being child 0.
SceneObject& ChannelSwitch(engine::Scene& s, SceneObject& parent, const char* name, const char* label, glm::vec2 at,
                           const char* iconOn, const char* iconOff, const char* onOperation, std::function<void()> turnOn,
                           const char* offOperation, std::function<void()> turnOff) {
  const glm::vec2 size{250.f, 110.f};
  SceneObject& holder = kit::Element(s, parent, name, at, size);
  engine::Button& off = kit::MakeButton(s, holder, "Off", {0.f, 0.f}, size, iconOff, Colours::kLocked,
                                        std::string(label) + " off", onOperation, std::move(turnOn));
  engine::Button& on = kit::MakeButton(s, holder, "On", {0.f, 0.f}, size, iconOn, Colours::kGood,
                                       std::string(label) + " on", offOperation, std::move(turnOff));
  off.Object().SetActive(false);
  on.Object().SetActive(true);
  return holder;
}

// Builds a button without a label and hangs an icon and a count badge on it. `count` is an output:
// it is pointed at the badge text, which reads 5 until something sets it.
SceneObject& PowerupFace(engine::Scene& s, SceneObject& holder, const char* icon, const char* operation,
                         std::function<void()> onClick, engine::Ref<engine::Text>& count) {
  engine::Button& button =
      kit::MakeButton(s, holder, "Face", {0.f, 0.f}, {170.f, 170.f}, "circle", Colours::kCool, "", operation,
                      std::move(onClick));
  SceneObject& face = button.Object();
  SceneObject& iconObject = kit::Element(s, face, "Icon", {0.f, 0.f}, {100.f, 100.f});
  // Neither the icon nor the badge is a hit target, so a tap on them lands on the round button
  // image.
  kit::AddImage(iconObject, icon, Colours::kWhite, false);
  // The badge is 64 wide and centred 58 out, so it reaches 90 and overhangs the 170-wide face by 5
  // units at the top right.
  SceneObject& badge = kit::Element(s, face, "Badge", {58.f, 58.f}, {64.f, 64.f});
  kit::AddImage(badge, "circle", Colours::kAccent, false);
  engine::Text& label = kit::AddText(badge, "5", 44.f, Colours::kWhite);
  count = engine::RefOf(label);
  return face;
}

// The Overlay calls must keep this order, since the screens are known by child index 0 to 3; a new
// screen placed between them would shift the ones after it. Where a screen has a panel, its
// backdrop is added first so that the panel comes after it.
Overlays BuildPlayOverlays(engine::Scene& s, SceneObject& canvas, engine::Ref<MenuManager> menu) {
  Overlays out;
  SceneObject& container = kit::FullScreen(s, canvas, "Menu");
  out.menu = container.Handle();

  // 0: pause panel.
  SceneObject& pause = Overlay(s, container, "PausePanel", "pause");
  Backdrop(s, pause);
  SceneObject& pausePanel = Panel(s, pause, {0.f, 0.f}, {820.f, 980.f}, "Paused");
  kit::MakeButton(s, pausePanel, "Resume", {0.f, 180.f}, {520.f, 130.f}, "panel", Colours::kGood, "Resume",
                  "ResumeGame", Call(menu, &MenuManager::ResumeGame));
  kit::MakeButton(s, pausePanel, "Restart", {0.f, 20.f}, {520.f, 130.f}, "panel", Colours::kCool, "Restart",
                  "RestartGame", Call(menu, &MenuManager::RestartGame));
  kit::MakeButton(s, pausePanel, "Home", {0.f, -140.f}, {520.f, 130.f}, "panel", Colours::kAccent, "Home",
                  "ReturnToMainMenu", Call(menu, &MenuManager::ReturnToMainMenu));
  out.soundButton = ChannelSwitch(s, pausePanel, "SoundSwitch", "Sound", {-140.f, -330.f}, "panel", "panel", "SoundOn",
                                  Call(menu, &MenuManager::SoundOn), "SoundOff", Call(menu, &MenuManager::SoundOff))
                        .Handle();
  out.musicButton = ChannelSwitch(s, pausePanel, "MusicSwitch", "Music", {140.f, -330.f}, "panel", "panel", "MusicOn",
                                  Call(menu, &MenuManager::MusicOn), "MusicOff", Call(menu, &MenuManager::MusicOff))
                        .Handle();

  // 1: how to play; every page carries its own button, since later pages cover earlier ones.
  SceneObject& help = Overlay(s, container, "HowToPlay", "help");
  out.howToPlay = help.Handle();
  BuildHowToPages(s, help, Call(menu, &MenuManager::IKnowButton));

  // 2: victory.
  SceneObject& victory = Overlay(s, container, "Victory", "victory");
  Backdrop(s, victory);
  // Panel calls the lambda before returning, so capturing the scene by reference holds. The size
  // given here is repeated for the victory backdrop and for AddGlint below, and the three must
  // change together.
  SceneObject& winPanel = Panel(s, victory, {0.f, 0.f}, {860.f, 1040.f}, "Level complete!", Colours::kPanel,
                                [&s](SceneObject& panel) { AddVictoryBackdrop(s, panel, {860.f, 1040.f}, {0.f, 60.f}); });
  SceneObject& finalPoints = kit::Element(s, winPanel, "FinalPoints", {0.f, 230.f}, {600.f, 140.f});
  out.finalLevelPoint = engine::RefOf(kit::AddText(finalPoints, "0", 120.f, Colours::kAccent));
  SceneObject& coin = kit::Element(s, winPanel, "Coin", {-90.f, 60.f}, {90.f, 90.f});
  kit::AddImage(coin, "coin", Colours::kGold, false);
  SceneObject& gold = kit::Element(s, winPanel, "Gold", {60.f, 60.f}, {220.f, 100.f});
  out.winGold = engine::RefOf(kit::AddText(gold, "25", 80.f, Colours::kInk));
  kit::MakeButton(s, winPanel, "Next", {0.f, -120.f}, {520.f, 130.f}, "panel", Colours::kGood, "Next level",
                  "NextLevel", Call(menu, &MenuManager::NextLevel));
  kit::MakeButton(s, winPanel, "Restart", {-140.f, -300.f}, {240.f, 110.f}, "panel", Colours::kCool, "Again",
                  "RestartGame", Call(menu, &MenuManager::RestartGame));
  kit::MakeButton(s, winPanel, "Home", {140.f, -300.f}, {240.f, 110.f}, "panel", Colours::kAccent, "Home",
                  "ReturnToMainMenu", Call(menu, &MenuManager::ReturnToMainMenu));
  AddGlint(s, winPanel, {860.f, 1040.f}, 0.35f);

  // 3: lose popup, with its countdown and ring on the popup itself.
  SceneObject& lose = Overlay(s, container, "LosePopup", "lose");
  out.losePopup = lose.Handle();
  Backdrop(s, lose);
  SceneObject& losePanel = Panel(s, lose, {0.f, 0.f}, {860.f, 1080.f}, "Out of room!");
  // The ring and the seconds text share the centre (0, 180), so moving one means moving the other.
  SceneObject& ring = kit::Element(s, losePanel, "Ring", {0.f, 180.f}, {260.f, 260.f});
  engine::Image& ringImage = kit::AddImage(ring, "ring", Colours::kAccent, false);
  ringImage.type = engine::ImageType::Filled;
  ringImage.fillMethod = engine::FillMethod::Radial360;
  ringImage.fillOrigin = 2;
  SceneObject& seconds = kit::Element(s, losePanel, "Seconds", {0.f, 180.f}, {200.f, 120.f});
  engine::Text& secondsText = kit::AddText(seconds, "15", 96.f, Colours::kInk);
  out.videoButton = AddVideoContinueButton(s, losePanel, {0.f, -60.f}, menu);
  // The gold continue: its price beside a coin, and the player's balance under it.
  engine::Button& pay = kit::MakeButton(s, losePanel, "ContinuePay", {0.f, -190.f}, {560.f, 110.f}, "panel",
                                        Colours::kGood, "Continue", "ContinueButtonPay",
                                        Call(menu, &MenuManager::ContinueButtonPay));
  // The label stretches over the whole button, so this shift moves its text left to make room for
  // the coin and price. It depends on MakeButton having been given a label. The price box, 110
  // wide and centred at 180, ends at 235, inside the button's half width of 280.
  pay.Object().FindChild("Label")->SetLocalPosition({-75.f, 0.f, 0.f});
  SceneObject& priceCoin = kit::Element(s, pay.Object(), "Coin", {100.f, 0.f}, {58.f, 58.f});
  kit::AddImage(priceCoin, "coin", Colours::kGold, false);
  SceneObject& price = kit::Element(s, pay.Object(), "Price", {180.f, 0.f}, {110.f, 70.f});
  kit::AddText(price, std::to_string(MenuManager::kContinuePrice), 46.f, Colours::kWhite);
  // The rows here are packed tightly: the pay button ends at -245, the balance runs from -250 to
  // -300, the tips from -302 to -358, and Home begins at -370. A taller row needs the ones below
  // it moved.
  SceneObject& balance = kit::Element(s, losePanel, "Balance", {0.f, -275.f}, {600.f, 50.f});
  engine::Text& balanceText = kit::AddText(balance, "You have 0", 38.f, Colours::kInk);
  SceneObject& tips = kit::Element(s, losePanel, "Tips", {0.f, -330.f}, {700.f, 56.f});
  engine::Text& tipsText = kit::AddText(tips, "Not enough gold", 44.f, glm::vec4(0.85f, 0.2f, 0.2f, 1.f));
  // Only the text component is switched off, so it can be enabled later through out.tips without
  // touching the object.
  tipsText.SetEnabled(false);
  out.tips = engine::RefOf(tipsText);
  kit::MakeButton(s, losePanel, "Home", {0.f, -425.f}, {440.f, 110.f}, "panel", Colours::kAccent, "Give up",
                  "ReturnToMainMenu", Call(menu, &MenuManager::ReturnToMainMenu));
  LosePopupInfo& info = lose.AddComponent<LosePopupInfo>();
  // Finds the heading by the name Panel gives it; renaming it there would break this lookup.
  info.titleText = losePanel.FindChild("Title")->GetRef<engine::Text>();
  info.balanceText = engine::RefOf(balanceText);
  info.payButton = pay.Object().GetRef<engine::Image>();
  info.payColour = Colours::kGood;
  GameOverTimer& countdown = lose.AddComponent<GameOverTimer>();
  countdown.ringTime = 15.f;
  countdown.timeText = engine::RefOf(secondsText);
  TimerRingController& ringController = lose.AddComponent<TimerRingController>();
  ringController.filledRingTimer = engine::RefOf(ringImage);

  // The container is hidden as well as each screen inside it, so showing a screen takes both being
  // active.
  container.SetActive(false);
  return out;
}

SceneObject& MakeWindEffect(engine::Scene& s) {
  SceneObject& wind = s.CreateObject("WindEffect");
  // Over the heap and in front of it, where the camera sees the gusts rather than the objects.
  wind.SetPosition({-2.5f, 4.f, -9.f});
  auto& gusts = wind.AddComponent<engine::ParticleEmitter>();
  gusts.stream = true;
  gusts.count = 160;
  gusts.extent = glm::vec3(4.f, 1.2f, 3.f);
  gusts.direction = glm::vec3(1.f, 0.35f, 0.2f);
  gusts.spread = 0.25f;
  // Speed times life gives the reach of a puff: from 5 x 0.3 = 1.5 units up to 9 x 0.6 = 5.4, with
  // no gravity to bend the path.
  gusts.speedMin = 5.f;
  gusts.speedMax = 9.f;
  gusts.gravity = glm::vec3(0.f);
  gusts.lifeMin = 0.3f;
  gusts.lifeMax = 0.6f;
  gusts.size = 0.9f;
  // Soft puffs, blended, not added: white added to the pale floor would not show.
  gusts.sprite = "soft_dot";
  gusts.additive = false;
  gusts.colourA = glm::vec4(1.f, 1.f, 1.f, 0.75f);
  gusts.colourB = glm::vec4(0.7f, 0.82f, 0.97f, 0.6f);
  gusts.destroyWhenDone = false;
  return wind;
}

// Made with CreateTemplate, so it is a pattern for copies rather than an object placed in the
// scene. Emitter fields not set here, such as gravity and sprite, keep their defaults.
SceneObject& MakeExplosionTemplate(engine::Scene& s) {
  SceneObject& t = s.CreateTemplate("Match3Explosion");
  auto& burst = t.AddComponent<engine::ParticleEmitter>();
  burst.count = 28;
  burst.speedMin = 2.5f;
  burst.speedMax = 6.f;
  burst.lifeMin = 0.35f;
  burst.lifeMax = 0.7f;
  burst.size = 0.3f;
  return t;
}

}  // namespace content
