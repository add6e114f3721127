// What the game may ask about the machine it runs on: the runtime platform and the screen size.
#pragma once

namespace engine {

enum class RuntimePlatform { Desktop, Android };

struct ScreenSize {
  int width = 1080;
  int height = 1920;
};

struct Platform {
  RuntimePlatform runtime = RuntimePlatform::Desktop;
  ScreenSize screen;
  bool IsAndroid() const { return runtime == RuntimePlatform::Android; }
};

}  // namespace engine
