#include "game/ads/AdmobManager.h"

#include "engine/runtime/Engine.h"
#include "game/ads/AdmobOpenApp.h"

engine::Ref<AdmobManager> AdmobManager::instance;

void AdmobManager::OnStart() {
  if (!instance) {
    instance = engine::RefOf(*this);
    GetEngine().KeepAcrossLoads(Object());
  } else {
    GetScene().Destroy(Object());
  }
  GetEngine().Ads().Initialize([] {});
  // A duplicate's call dies with it at the end of this frame; only the first manager's runs.
  Invoke([this] { DelayShowAppOpen(); }, kAppOpenDelaySeconds, engine::Clock::Scaled);
}

// Nothing asks for the first app-open ad otherwise, so a return to the foreground would never
// have one to show. This only loads it; it shows nothing over the game.
void AdmobManager::DelayShowAppOpen() {
  if (openApp && !openApp->HasAd()) openApp->LoadAd();
}
