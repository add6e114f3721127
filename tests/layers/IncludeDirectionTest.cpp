// Every include of the product's sources (engine/, game/, content/, app/) against the directions
// the layers may depend in. All libraries see the repository root, so the compiler alone would let
// an engine file include a game header; this test is what fails instead.
//
//   app -> content -> game -> engine, never upwards;
//   engine/core is the bottom of the engine: its headers include no other engine folder, and its
//     sources reach no further than the engine context (engine/runtime/Engine.h);
//   in game/: audio, effects and settings are leaves, core includes only them, hud and powerups
//     include core and the leaves, screens sits on top;
//   app/view (the view library) includes no other front end's folder; only app/desktop includes
//     SDL, and GL headers are for app/view and app/desktop alone;
//   no include climbs with "..".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Under(const std::string& path, const std::string& folder) { return path.rfind(folder, 0) == 0; }

int Rank(const std::string& path) {
  const char* const layers[] = {"engine/", "game/", "content/", "app/"};
  for (int i = 0; i < 4; ++i)
    if (Under(path, layers[i])) return i;
  return -1;
}

// "game/hud/Timer.h" -> "hud"; empty for a file not in a room of `layer`.
std::string RoomOf(const std::string& path, const std::string& layer) {
  if (!Under(path, layer)) return {};
  const size_t slash = path.find('/', layer.size());
  return slash == std::string::npos ? std::string() : path.substr(layer.size(), slash - layer.size());
}

// The rooms of game/ and the rooms each may include besides itself; screens sits on top and
// may include any. Rooms not listed (ads, analytics, bridge) have no order of their own yet.
struct GameRoom {
  const char* room;
  const char* below[4];
};
constexpr GameRoom kGameRooms[] = {
    {"audio", {}},
    {"effects", {}},
    {"settings", {}},
    {"core", {"audio", "effects", "settings"}},
    {"hud", {"core", "audio", "effects", "settings"}},
    {"powerups", {"core", "audio", "effects", "settings"}},
};

bool IsHeader(const std::string& path) { return path.ends_with(".h") || path.ends_with(".hpp"); }

// Why `from` (a path from the repository root) may not include `target`; empty when it may.
// `angled` is a <...> include.
std::string Violation(const std::string& from, const std::string& target, bool angled) {
  if (angled) {
    if (Under(target, "SDL") && !Under(from, "app/desktop/")) return "SDL belongs to the desktop front end";
    if ((Under(target, "epoxy/") || Under(target, "GL/gl.h") || Under(target, "GLES")) && !Under(from, "app/view/") &&
        !Under(from, "app/desktop/"))
      return "GL belongs to the view library and the desktop front end";
    return {};
  }
  if (target.find("..") != std::string::npos) return "includes name their file from the repository root";
  const int to = Rank(target);
  if (to < 0) return {};
  if (to > Rank(from)) return "layers point down only: app -> content -> game -> engine";
  if (Under(from, "engine/core/") && Under(target, "engine/") && !Under(target, "engine/core/")) {
    if (IsHeader(from)) return "engine/core is the bottom of the engine: its headers include no other engine folder";
    if (target != "engine/runtime/Engine.h") return "engine/core's sources reach no further than the engine context";
  }
  if (const std::string room = RoomOf(from, "game/"), other = RoomOf(target, "game/"); !room.empty() && !other.empty()) {
    for (const GameRoom& r : kGameRooms) {
      if (room != r.room) continue;
      bool allowed = other == room;
      for (const char* below : r.below) allowed = allowed || (below && other == below);
      if (!allowed) return "game/" + room + " includes only the rooms below it, not game/" + other;
    }
  }
  if (Under(from, "app/view/") && Under(target, "app/") && !Under(target, "app/view/"))
    return "the view library is shared by front ends and includes none of them";
  if (Under(target, "app/desktop/") && !Under(from, "app/desktop/")) return "only the desktop front end includes its own files";
  return {};
}

TEST(Layers, TheRulesTurnAwayEachWrongDirection) {
  struct Case {
    const char* from;
    const char* target;
    bool angled;
    bool allowed;
  };
  const Case cases[] = {
      {"game/core/GameManager.cpp", "engine/runtime/Engine.h", false, true},
      {"app/desktop/game/main.cpp", "content/scenes/GameScenes.h", false, true},
      {"engine/ui/Button.cpp", "game/core/GameManager.h", false, false},
      {"engine/physics/PhysicsWorld.h", "app/view/render/Renderer.h", false, false},
      {"game/hud/Timer.cpp", "content/looks/LookTable.h", false, false},
      {"content/scenes/PlayScene.cpp", "app/sim/SimSession.h", false, false},
      {"engine/core/Scene.h", "engine/runtime/Engine.h", false, false},
      {"engine/core/Scene.cpp", "engine/runtime/Engine.h", false, true},
      {"engine/core/Scene.cpp", "engine/physics/PhysicsWorld.h", false, false},
      {"engine/core/Tweens.h", "engine/core/Clock.h", false, true},
      {"game/core/GameManager.cpp", "game/screens/MenuManager.h", false, false},
      {"game/core/GameManager.cpp", "game/hud/Timer.h", false, false},
      {"game/screens/MenuManager.cpp", "game/core/GameManager.h", false, true},
      {"game/screens/MenuManager.cpp", "game/hud/Timer.h", false, true},
      {"game/core/GameManager.cpp", "game/audio/SoundManager.h", false, true},
      {"game/core/GameManager.cpp", "game/core/TileBar.h", false, true},
      {"game/hud/Timer.cpp", "game/core/GameManager.h", false, true},
      {"game/hud/Timer.cpp", "game/screens/MenuManager.h", false, false},
      {"game/powerups/Clock.cpp", "game/screens/MenuManager.h", false, false},
      {"game/audio/SoundManager.cpp", "game/core/GameManager.h", false, false},
      {"game/effects/JumpingHelpIcon.cpp", "game/hud/Timer.h", false, false},
      {"game/GameStatics.cpp", "game/screens/MenuManager.h", false, true},
      {"app/view/SceneDrawer.cpp", "app/desktop/window/Window.h", false, false},
      {"app/view/SceneDrawer.cpp", "content/looks/LookTable.h", false, true},
      {"app/sim/SimSession.cpp", "app/desktop/game/DesktopGame.h", false, false},
      {"app/view/render/Renderer.cpp", "SDL.h", true, false},
      {"game/core/GameManager.cpp", "SDL2/SDL.h", true, false},
      {"app/desktop/window/Window.cpp", "SDL.h", true, true},
      {"engine/view/Camera.cpp", "epoxy/gl.h", true, false},
      {"app/view/render/Renderer.h", "epoxy/gl.h", true, true},
      {"engine/ui/Text.cpp", "../../game/core/GameManager.h", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Violation(c.from, c.target, c.angled).empty(), c.allowed) << c.from << " includes " << c.target;
  }
}

TEST(Layers, EveryIncludeOfTheProductPointsAnAllowedWay) {
  const fs::path root = TRINKET_SOURCE_DIR;
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> wrong;
  int files = 0;
  for (const char* layer : {"engine", "game", "content", "app"}) {
    ASSERT_TRUE(fs::is_directory(root / layer)) << root / layer;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".in")) continue;
      ++files;
      const std::string from = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string why = Violation(from, m[2].str(), m[1].str() == "<");
        if (!why.empty()) wrong.push_back(from + ":" + std::to_string(n) + ": " + m[2].str() + ": " + why);
      }
    }
  }
  EXPECT_GT(files, 100) << "the source tree was not found under " << root;
  std::string list;
  for (const std::string& w : wrong) list += "  " + w + "\n";
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " includes point the wrong way:\n" << list;
}

}  // namespace
