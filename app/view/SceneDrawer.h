// Turns the loaded scene into the renderer's draw list each frame: every camera with the meshes,
// outlines, particles and overlays it sees, then the UI in drawing order. Reads the scene only.
// Meshes and render targets are uploaded on first sight and kept for the program's life.
#pragma once

#include <memory>
#include <unordered_map>

#include "app/view/render/DrawList.h"
#include "app/view/render/Renderer.h"

namespace engine {
class Engine;
class Mesh;
class Scene;
struct RenderTexture;
class Graphic;
}  // namespace engine

namespace view {

class SceneDrawer {
 public:
  explicit SceneDrawer(Renderer& renderer) : renderer_(renderer) {}

  // Fills `list` (cleared first) with what `engine`'s scene shows now.
  void Build(engine::Engine& engine, DrawList& list);

 private:
  MeshHandle MeshFor(const std::shared_ptr<const engine::Mesh>& mesh);
  RenderTargetHandle TargetFor(const std::shared_ptr<engine::RenderTexture>& texture);
  TextureHandle SpriteFor(const std::string& name);
  void AddWorld(engine::Engine& engine, const std::vector<engine::Graphic*>& ui, DrawList& list);
  void AddUi(engine::Engine& engine, const std::vector<engine::Graphic*>& ui, DrawList& list);

  Renderer& renderer_;
  struct UploadedMesh {
    std::weak_ptr<const engine::Mesh> source;  // a mesh freed with its scene frees its upload
    MeshHandle handle;
  };
  void ReleaseFreedMeshes();

  std::unordered_map<const engine::Mesh*, UploadedMesh> meshes_;
  std::unordered_map<std::shared_ptr<engine::RenderTexture>, RenderTargetHandle> targets_;
  const engine::Scene* lastScene_ = nullptr;
  std::unordered_map<std::string, TextureHandle> sprites_;
};

}  // namespace view
