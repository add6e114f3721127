/*
 * Builds the ad and analytics objects for a scene in one pass. One parent object carries the ad
 * manager, four children carry a wrapper each, and the manager receives a reference to each
 * wrapper as soon as that wrapper exists.
 */
#include "content/scenes/AdsScenery.h"

#include "engine/core/SceneObject.h"
#include "game/ads/AdmobBanner.h"
#include "game/ads/AdmobInter.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdmobOpenApp.h"
#include "game/ads/AdmobReward.h"
#include "game/analytics/AnalyticManager.h"

namespace content {

void BuildAdsAndAnalytics(engine::Scene& s) {
  // The wrappers are children of the manager so they live and go with it.
  engine::SceneObject& managerObject = s.CreateObject("AdmobManager");
  AdmobManager& manager = managerObject.AddComponent<AdmobManager>();
  manager.banner = engine::RefOf(s.CreateObject("AdmobBanner", &managerObject).AddComponent<AdmobBanner>());
  manager.inter = engine::RefOf(s.CreateObject("AdmobInter", &managerObject).AddComponent<AdmobInter>());
  manager.reward = engine::RefOf(s.CreateObject("AdmobReward", &managerObject).AddComponent<AdmobReward>());
  manager.openApp = engine::RefOf(s.CreateObject("AdmobOpenApp", &managerObject).AddComponent<AdmobOpenApp>());
  manager.isShowBanner = false;

  // Created without a parent, so it stands apart from the ad objects and is not tied to their
  // manager's lifetime.
  s.CreateObject("AnalyticManager").AddComponent<AnalyticManager>();
}

}  // namespace content
