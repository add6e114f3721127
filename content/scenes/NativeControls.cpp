/*
 * Builds the buttons and text lines that lead to the native SDK, one button for a popup panel and
 * one group for the main menu. The code here only creates and places objects. What a press does is
 * left to MenuManager for the video button and to SdkUIManager for the group, which reaches its
 * controls through the fields set on it.
 */
#include "content/scenes/NativeControls.h"

#include "content/scenes/SceneKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bridge/SdkUIManager.h"
#include "game/screens/ButtonPressed.h"
#include "game/screens/MenuManager.h"

using content::kit::Colours;
using engine::SceneObject;

namespace content {

// Returns the handle of the whole button rather than of its note, so the holder of the handle can
// reach the "Unavailable" child as well as hide the button.
engine::ObjectRef AddVideoContinueButton(engine::Scene& s, SceneObject& panel, glm::vec2 at,
                                         engine::Ref<MenuManager> menu) {
  const glm::vec2 size(560.f, 120.f);
  engine::Button& button = kit::MakeButton(s, panel, "ContinueVideo", at, size, "panel", Colours::kCool,
                                           "Watch a video", "ContinueButtonAds", [menu] {
                                             if (menu) menu->ContinueButtonAds();
                                           });
  // Fills the button's own area and starts hidden. Its text size follows the button's height: 120
  // * 0.34 gives 40.8.
  SceneObject& note = kit::FullScreen(s, button.Object(), "Unavailable");
  kit::AddText(note, "Video: on phones only", size.y * 0.34f, glm::vec4(1.f, 1.f, 1.f, 0.9f));
  note.SetActive(false);
  return button.Object().Handle();
}

// Stacks three controls in one centred column with gaps of 18: more games spans y -625 to -735,
// the e-mail line -753 to -817, the privacy link -835 to -915.
void AddSdkControls(engine::Scene& s, SceneObject& canvas) {
  SceneObject& holder = kit::FullScreen(s, canvas, "SdkControls");
  auto& sdkUi = holder.AddComponent<VEXA::SdkUIManager>();

  // Listeners come from SdkUIManager when it starts; the scene gives the looks only. Where the
  // channel hides the other two, the privacy link is left alone as a footer.
  SceneObject& more = kit::Element(s, holder, "MoreGamesButton", {0.f, -680.f}, {440.f, 110.f});
  kit::AddImage(more, "panel", Colours::kCool);
  kit::AddText(kit::FullScreen(s, more, "Label"), "More games", 48.f, Colours::kWhite);
  more.AddComponent<ButtonPressed>();

  SceneObject& email = kit::Element(s, holder, "ServiceEmail", {0.f, -785.f}, {940.f, 64.f});
  engine::Text& emailText = kit::AddText(email, "", 42.f, glm::vec4(1.f, 1.f, 1.f, 0.85f));

  SceneObject& privacy = kit::Element(s, holder, "PrivacyButton", {0.f, -875.f}, {360.f, 80.f});
  kit::AddImage(privacy, "panel", glm::vec4(1.f, 1.f, 1.f, 0.16f));
  kit::AddText(kit::FullScreen(s, privacy, "Label"), "Privacy policy", 38.f, Colours::kWhite);
  privacy.AddComponent<ButtonPressed>();

  // These have to be set before SdkUIManager starts, because it attaches its listeners then.
  sdkUi.kefuTxt = engine::RefOf(emailText);
  sdkUi.moreGame = more.Handle();
  sdkUi.privacyBtn = privacy.Handle();
}

}  // namespace content
