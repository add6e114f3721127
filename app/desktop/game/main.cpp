// trinket: the game in a window.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/desktop/game/DesktopGame.h"
#include "app/desktop/game/FrameBench.h"
#include "engine/core/Log.h"

namespace {
void PrintHelp() {
  std::puts(
      "usage: trinket [options]\n"
      "  --help               this text\n"
      "  --data-dir DIR       where settings.json and trinket.log live (default: $XDG_DATA_HOME/trinket,\n"
      "                       else ~/.local/share/trinket)\n"
      "  --seed N             the random seed (default: from the clock)\n"
      "  --window WxH         window size in points (default 540x960)\n"
      "  --fullscreen         start fullscreen (F11 toggles)\n"
      "  --screenshot FILE    with --frames: write a PNG of the window after the last frame, then exit\n"
      "  --frames N           run N frames of exactly 1/60 s, then exit\n"
      "  --events FILE        scripted clicks and keys (see app/desktop/game/EventScript.h)\n"
      "  --state FILE         write a small JSON of the game's state at exit\n"
      "  --bench              time the play scene's frame against a bare draw of its meshes (720x1280\n"
      "                       unless --window says otherwise), print the medians and exit\n"
      "Keys: Esc pauses, F11 fullscreen. With no display the offscreen video driver is used, and with\n"
      "no sound device the game runs silently.");
}
}  // namespace

int main(int argc, char** argv) {
  // The software rasteriser frees and re-takes large buffers every frame; keep them in the
  // process instead of paying page faults for them again each frame.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  desktop::DesktopOptions options;
  engine::Log log;
  bool bench = false;
  bool sized = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
      continue;
    } else if (arg == "--bench") {
      bench = true;
      continue;
    }
    v = value();
    if (!v) {
      std::fprintf(stderr, "trinket: %s needs a value\n", arg.c_str());
      return 2;
    }
    if (arg == "--data-dir") {
      options.dataDir = v;
    } else if (arg == "--seed") {
      options.seed = std::strtoull(v, nullptr, 10);
    } else if (arg == "--window") {
      if (std::sscanf(v, "%dx%d", &options.width, &options.height) != 2 || options.width < 90 || options.height < 160) {
        std::fprintf(stderr, "trinket: --window wants WxH, for example 540x960\n");
        return 2;
      }
      sized = true;
    } else if (arg == "--screenshot") {
      options.screenshot = v;
    } else if (arg == "--frames") {
      options.frames = std::strtol(v, nullptr, 10);
    } else if (arg == "--events") {
      auto events = desktop::ReadEventScript(v, log);
      if (!events) return 2;
      options.events = std::move(*events);
    } else if (arg == "--state") {
      options.stateFile = v;
    } else {
      std::fprintf(stderr, "trinket: unknown option '%s'\n", arg.c_str());
      PrintHelp();
      return 2;
    }
  }
  if (bench) return desktop::RunFrameBench(sized ? options.width : 720, sized ? options.height : 1280);
  if (options.screenshot && options.frames <= 0) {
    std::fprintf(stderr, "trinket: --screenshot needs --frames N\n");
    return 2;
  }
  return desktop::RunDesktopGame(options);
}
