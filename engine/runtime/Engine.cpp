/*
 * Builds the services a game runs on, drives them one frame at a time and swaps scenes. Scene
 * changes meet in DoLoad: Boot calls it directly, while LoadScene only records an index that Frame
 * acts on as its last step, so a component asking for a load does not destroy the scene it is
 * running in. Frame also works with no scene loaded: queued work, routines and tweens still run,
 * and the steps that need a scene are skipped. The audio, ads and analytics backends can be
 * replaced only until the first load.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/ads/DesktopAdsSdk.h"
#include "engine/analytics/DesktopAnalyticsSdk.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/java/NoJavaBridge.h"
#include "engine/physics/Collider.h"
#include "engine/view/Camera.h"

namespace engine {

Engine::Engine(SceneList scenes, EngineOptions options)
    : random_(options.seed),
      platform_(options.platform),
      maxFrameSeconds_(options.maxFrameSeconds),
      scenes_(std::move(scenes)) {
  log_.SetStderr(options.logToStderr);
  log_.SetCapture(options.captureLog);
  if (options.dataDir) {
    std::error_code ec;
    // The error_code overload keeps a failed folder creation from throwing, so construction goes
    // on.
    std::filesystem::create_directories(*options.dataDir, ec);
    log_.SetFile(*options.dataDir / "trinket.log");
    settings_ = std::make_unique<Settings>(*options.dataDir, &log_);
  } else {
    settings_ = std::make_unique<Settings>(&log_);
  }
  physics_ = std::make_unique<PhysicsSystem>(&log_);
  audio_ = std::make_unique<RecordingAudioBackend>();
  ads_ = std::make_unique<DesktopAdsSdk>(queue_, appStates_);
  analytics_ = std::make_unique<DesktopAnalyticsSdk>(options.dataDir, log_, wallClock_);
  java_ = std::make_unique<NoJavaBridge>();

  // A press lands on the first enabled collider along the main camera's ray through it.
  input_.SetObjectPicker([this](glm::vec2 screen) -> ObjectRef {
    if (!scene_) return {};
    const Camera* camera = Camera::Main(*scene_);
    if (!camera) return {};
    const Ray ray = camera->ScreenPointToRay(screen);
    return physics_->RayCast(ray.origin, ray.direction, camera->farClip);
  });
  input_.SetTapFilter([](SceneObject& object) {
    const Collider* collider = object.GetComponent<Collider>();
    return collider && collider->IsActiveAndEnabled();
  });
}

void Engine::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  TK_ASSERT(backend, "audio backend must not be null");
  TK_ASSERT(!scene_, "set the audio backend before booting: sources live in it");
  audio_ = std::move(backend);
}

void Engine::SetAdsSdk(std::unique_ptr<AdsSdk> sdk) {
  TK_ASSERT(sdk, "ads SDK must not be null");
  TK_ASSERT(!scene_, "set the ads SDK before booting: the wrappers hold its ads");
  ads_ = std::move(sdk);
}

void Engine::SetAnalyticsSdk(std::unique_ptr<AnalyticsSdk> sdk) {
  TK_ASSERT(sdk, "analytics SDK must not be null");
  TK_ASSERT(!scene_, "set the analytics SDK before booting");
  analytics_ = std::move(sdk);
}

void Engine::SetJavaBridge(std::unique_ptr<JavaBridge> bridge) {
  TK_ASSERT(bridge, "Java bridge must not be null");
  java_ = std::move(bridge);
}

Engine::~Engine() {
  java_.reset();
  // Posted work, routines and tweens may refer to scene objects, so they are discarded while those
  // still exist.
  queue_.Clear();
  routines_.DropAll();
  tweens_.DropAll();
  scene_.reset();
  // The SDKs go after the scene (its components leave them) and before the queue (their
  // threads may still post to it); what they posted last is dropped.
  analytics_.reset();
  ads_.reset();
  queue_.Clear();
  physics_.reset();
  audio_.reset();
}

Scene& Engine::CurrentScene() const {
  TK_ASSERT(scene_, "no scene is loaded");
  return *scene_;
}

void Engine::Boot(int index) { DoLoad(index); }

void Engine::LoadScene(int index) {
  // A bad index returns before pendingLoad_ is touched, so an earlier valid request in the same
  // frame still stands.
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    log_.Error("LoadScene: no scene at position " + std::to_string(index));
    return;
  }
  pendingLoad_ = index;
}

void Engine::LoadScene(std::string_view name) {
  for (size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) {
      pendingLoad_ = static_cast<int>(i);
      return;
    }
  }
  log_.Error("LoadScene: no scene named '" + std::string(name) + "'");
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->Parent()) root = root->Parent();
  // The flag goes on the root, where DoLoad's filter looks, so passing a child keeps its whole
  // tree.
  root->keptAcrossLoads_ = true;
}

void Engine::Frame(float realSeconds) {
  // With a maximum of 0.1, a stall of 2.5 seconds counts as 0.1 and a negative time as 0.
  time_.BeginFrame(std::clamp(realSeconds, 0.f, maxFrameSeconds_));
  audio_->SetFrame(time_.FrameCount());
  if (scene_) {
    scene_->RunPendingStarts();
    input_.Dispatch(*scene_);
  }
  queue_.RunPending();
  if (scene_) {
    physics_->Advance(time_.Delta(Clock::Scaled));
    scene_->StepFrame();
  }
  routines_.ResumeDue(time_);
  tweens_.Advance(time_);
  if (scene_) scene_->FlushDestroys();
  if (pendingLoad_) {
    const int index = *pendingLoad_;
    // Cleared before loading, so a LoadScene call made while the new scene is built or started
    // survives and runs at the end of the next frame.
    pendingLoad_.reset();
    DoLoad(index);
  }
}

void Engine::DoLoad(int index) {
  TK_ASSERT(index >= 0 && index < static_cast<int>(scenes_.size()), "no scene at position " + std::to_string(index));
  auto kept = [](const Lifeline* owner) {
    if (!owner || !owner->object) return false;
    const SceneObject* root = owner->object;
    while (root->Parent()) root = root->Parent();
    return root->keptAcrossLoads_;
  };
  // The filter follows owners up to their roots, so it has to run before the old scene's objects
  // are torn down.
  routines_.DropUnless(kept);
  tweens_.DropUnless(kept);

  auto next = std::make_unique<Scene>(*this, scenes_[index].name, index);
  if (scene_) {
    // Kept objects move over first, or TearDown would take them along with the old scene; scene_
    // still points to the old scene meanwhile.
    next->AdoptKeptObjects(*scene_);
    scene_->TearDown();
  }
  scene_ = std::move(next);
  scenes_[index].build(*scene_);
  scene_->GoLive();
  for (auto& listener : sceneLoaded_) listener(*scene_);
}

}  // namespace engine
