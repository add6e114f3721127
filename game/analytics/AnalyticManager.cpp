/*
 * Runs the SDK's dependency check at start and sends the game's analytics events. An Available
 * answer posts work to the frame queue, which stores the default app if the manager still exists;
 * another status is logged and leaves app unchanged. The LogEvent methods do not wait for that
 * answer and use the engine passed in.
 */
#include "game/analytics/AnalyticManager.h"

#include "engine/runtime/Engine.h"
#include "game/settings/StoredKeys.h"

void AnalyticManager::OnStart() {
  // Fetched up front because the answer may come on a worker thread, where the component must not
  // be touched.
  engine::Log* log = &GetEngine().GetLog();
  engine::FrameQueue* queue = &GetEngine().Queue();
  const engine::Ref<AnalyticManager> self = engine::RefOf(*this);
  GetEngine().Analytics().CheckDependencies([log, queue, self](engine::DependencyStatus status) {
    if (status != engine::DependencyStatus::Available) {
      log->Error(std::string("Could not resolve all analytics dependencies: ") + engine::DependencyStatusName(status));
      return;
    }
    queue->Post([self] {
      if (AnalyticManager* manager = self.Get()) manager->app = manager->GetEngine().Analytics().DefaultApp();
    });
  });
  LogEventStartGame(GetEngine());
}

void AnalyticManager::LogEventStartGame(engine::Engine& engine) {
  const int n = engine.GetSettings().GetInt("joingame", 0);
  // Sent before the increment, so with nothing stored the first start reports 0.
  engine.Analytics().LogEvent("start_level", engine::EventParameter{"total_join", n});
  engine.GetSettings().SetInt("joingame", game::StoredKeys::Add("joingame", n, 1));
}

// Shares its event name with LogEventStartGame; the parameter name tells them apart.
void AnalyticManager::LogEventStartLevel(engine::Engine& engine, int level) {
  engine.Analytics().LogEvent("start_level", engine::EventParameter{"level", level});
}

void AnalyticManager::LogEventLevelComplete(engine::Engine& engine, int level) {
  engine.Analytics().LogEvent("level_complete", engine::EventParameter{"level", level});
}

void AnalyticManager::LogEventLevelFail(engine::Engine& engine, int level) {
  engine.Analytics().LogEvent("level_fail", engine::EventParameter{"level", level});
}

void AnalyticManager::LogEventAdsInter(engine::Engine& engine) { engine.Analytics().LogEvent("inter_ads"); }

void AnalyticManager::LogEventAdsReward(engine::Engine& engine) { engine.Analytics().LogEvent("reward_ads"); }
