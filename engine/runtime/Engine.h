// The engine context: the scene list and the loaded scene, both clocks, routines, tweens, the
// random source, stored settings, the log and the platform query. One per game; everything
// reaches it explicitly (components through GetEngine()). There are no engine singletons.
//
// A frame, in order: pending starts -> input -> work posted by other threads -> fixed physics steps -> every active component's
// OnFrame in creation order -> due routines -> tweens -> deferred destroys -> deferred scene load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdsSdk.h"
#include "engine/analytics/AnalyticsSdk.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/AppState.h"
#include "engine/core/FrameQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/java/JavaBridge.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/settings/Settings.h"

namespace engine {

struct SceneDefinition {
  std::string name;
  // Fills a dormant scene the way a scene editor would; the engine brings it to life afterwards.
  std::function<void(Scene&)> build;
};
using SceneList = std::vector<SceneDefinition>;

struct EngineOptions {
  uint64_t seed = 1;
  // Where settings.json and trinket.log live; none keeps settings in memory and logs nowhere.
  std::optional<std::filesystem::path> dataDir;
  bool logToStderr = true;
  bool captureLog = false;
  Platform platform;
  // Longest frame step the clocks take; a stall is not replayed as a burst of game time.
  float maxFrameSeconds = 0.1f;
};

class Engine {
 public:
  Engine(SceneList scenes, EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Loads the scene at `index` at once (creation and start steps included).
  void Boot(int index = 0);
  // Runs one frame that lasted `realSeconds`.
  void Frame(float realSeconds);

  // Deferred to the end of the frame; the last request of a frame wins. Bad requests are logged.
  void LoadScene(int index);
  void LoadScene(std::string_view name);
  bool HasScene() const { return scene_ != nullptr; }
  Scene& CurrentScene() const;
  const SceneList& Scenes() const { return scenes_; }
  // The root `object` and its children survive scene loads, with their routines and tweens.
  void KeepAcrossLoads(SceneObject& object);

  Time& GetTime() { return time_; }
  RoutineScheduler& Routines() { return routines_; }
  TweenRunner& Tweens() { return tweens_; }
  Random& GetRandom() { return random_; }
  Settings& GetSettings() { return *settings_; }
  Log& GetLog() { return log_; }
  Platform& GetPlatform() { return platform_; }
  PhysicsSystem& Physics() { return *physics_; }
  // Pointer events for the next frame go in here; the frame dispatches them first thing.
  Input& GetInput() { return input_; }
  // Other threads hand their results to the game here; the frame runs them after input.
  FrameQueue& Queue() { return queue_; }
  // The front end reports focus and minimising here; ads and other platform code listen.
  AppStateNotifier& AppStates() { return appStates_; }
  // The recorder unless a front end plugged in a device; the engine keeps the backend it is given.
  AudioBackend& Audio() { return *audio_; }
  void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
  // The ads and analytics SDKs: the desktop ones (no ad network; events to analytics.jsonl in the
  // data folder) unless a front end or a test plugs in others before booting.
  AdsSdk& Ads() { return *ads_; }
  AnalyticsSdk& Analytics() { return *analytics_; }
  void SetAdsSdk(std::unique_ptr<AdsSdk> sdk);
  void SetAnalyticsSdk(std::unique_ptr<AnalyticsSdk> sdk);
  // UTC, for the age of things that outlive a session; tests may set it.
  WallClock& GetWallClock() { return wallClock_; }
  // The Java runtime, for native SDKs: none unless a front end plugged one in. Ending the engine
  // ends the bridge first, so Java's late calls reach nothing of a closed game.
  JavaBridge& Java() { return *java_; }
  void SetJavaBridge(std::unique_ptr<JavaBridge> bridge);

  // Called with the new scene after every load, once it is live (front ends hook in here).
  void OnSceneLoaded(std::function<void(Scene&)> listener) { sceneLoaded_.push_back(std::move(listener)); }

 private:
  void DoLoad(int index);

  Log log_;
  Time time_;
  RoutineScheduler routines_;
  TweenRunner tweens_;
  Random random_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<AudioBackend> audio_;
  Input input_;
  FrameQueue queue_;
  std::unique_ptr<JavaBridge> java_;
  AppStateNotifier appStates_;
  WallClock wallClock_;
  std::unique_ptr<AdsSdk> ads_;
  std::unique_ptr<AnalyticsSdk> analytics_;
  Platform platform_;
  float maxFrameSeconds_;

  SceneList scenes_;
  std::unique_ptr<Scene> scene_;
  std::optional<int> pendingLoad_;
  std::vector<std::function<void(Scene&)>> sceneLoaded_;
};

}  // namespace engine
