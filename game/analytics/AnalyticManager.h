// AnalyticManager: starts the analytics SDK's dependency check and reports one "start_level"
// event per start, carrying the stored count of earlier starts ("joingame"). The level and ad
// events are static calls on the engine's SDK. The check's answer may come on a worker thread:
// it only logs there, and keeps the SDK's app object through the game thread.
#pragma once

#include <memory>

#include "engine/analytics/AnalyticsSdk.h"
#include "engine/core/Component.h"

namespace engine {
class Engine;
}

class AnalyticManager : public engine::ComponentOf<AnalyticManager> {
 public:
  std::shared_ptr<engine::AnalyticsApp> app;

  static void LogEventStartGame(engine::Engine& engine);
  static void LogEventStartLevel(engine::Engine& engine, int level);
  static void LogEventLevelComplete(engine::Engine& engine, int level);
  static void LogEventLevelFail(engine::Engine& engine, int level);
  static void LogEventAdsInter(engine::Engine& engine);
  static void LogEventAdsReward(engine::Engine& engine);

 protected:
  void OnStart() override;
};
