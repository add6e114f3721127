// trinket-sim: the game with no window and no sound device, stepped in frames of exactly 1/60 s.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"

namespace {
void PrintHelp() {
  std::puts(
      "usage: trinket-sim [--frames N] [--seed N] [--data-dir DIR]\n"
      "  Boots the engine headless and runs N frames of 1/60 s (default 60), then exits.");
}
}  // namespace

int main(int argc, char** argv) {
  engine::EngineOptions options;
  int frames = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    } else if (arg == "--frames") {
      const char* v = value();
      if (!v) return PrintHelp(), 2;
      frames = std::atoi(v);
    } else if (arg == "--seed") {
      const char* v = value();
      if (!v) return PrintHelp(), 2;
      options.seed = std::strtoull(v, nullptr, 10);
    } else if (arg == "--data-dir") {
      const char* v = value();
      if (!v) return PrintHelp(), 2;
      options.dataDir = v;
    } else {
      std::fprintf(stderr, "trinket-sim: unknown option '%s'\n", arg.c_str());
      PrintHelp();
      return 2;
    }
  }
  if (!options.dataDir) options.dataDir = engine::DefaultDataDir();

  engine::SceneList scenes{{"empty", [](engine::Scene&) {}}};
  engine::Engine engine(std::move(scenes), options);
  engine.Boot(0);
  for (int f = 0; f < frames; ++f) engine.Frame(1.f / 60.f);
  engine.GetLog().Info("trinket-sim: ran " + std::to_string(frames) + " frames of scene '" +
                       engine.CurrentScene().Name() + "'");
  return 0;
}
