// AdmobManager: starts the ads SDK. The first manager to start stays for the whole run (its object
// survives scene loads); a manager in a scene loaded later removes itself but still asks the SDK
// to initialise. It never starts or calls the ad wrappers, except to ask the app-open wrapper for
// its first ad 3 s after the first start.
#pragma once

#include "engine/core/Component.h"

class AdmobBanner;
class AdmobInter;
class AdmobOpenApp;
class AdmobReward;

class AdmobManager : public engine::ComponentOf<AdmobManager> {
 public:
  static constexpr float kAppOpenDelaySeconds = 3.f;

  static engine::Ref<AdmobManager> instance;

  engine::Ref<AdmobOpenApp> openApp;
  engine::Ref<AdmobBanner> banner;
  engine::Ref<AdmobInter> inter;
  engine::Ref<AdmobReward> reward;
  bool isShowBanner = false;

  static void ResetStatics() { instance = {}; }

 protected:
  void OnStart() override;

 private:
  void DelayShowAppOpen();
};
