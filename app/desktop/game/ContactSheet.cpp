/*
 * Draws a labelled grid of meshes as one image. It gathers items and then letters into cells, and
 * gives each cell its own camera pass, whose projection is shrunk and shifted into that cell's
 * part of the canvas. All passes and labels go into one draw list, rendered once to an image and
 * saved as a PNG.
 */
#include "app/desktop/game/ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/window/Window.h"
#include "app/view/Letterbox.h"
#include "app/view/render/PngWriter.h"
#include "app/view/render/Renderer.h"
#include "content/meshes/ItemMeshes.h"
#include "content/meshes/LetterMeshes.h"
#include "engine/core/Log.h"

namespace desktop {
namespace {

using namespace view;

// The play camera's line of sight (from its position to its target in the play scene).
const glm::vec3 kViewDirection = glm::normalize(glm::vec3(0.f, -14.5f, 12.4f));
constexpr int kColumns = 10;
constexpr float kLabelHeight = 22.f;

// The mesh is borrowed from the collections returned by All(), not owned.
struct Cell {
  const engine::Mesh* mesh;
  std::string label;
};

}  // namespace

int RunContactSheet(const std::filesystem::path& file) {
  engine::Log log;
  std::vector<Cell> cells;
  const auto& items = content::ItemMeshes::All();
  for (int i = 0; i < content::ItemMeshes::kCount; ++i) {
    cells.push_back({&items[static_cast<std::size_t>(i)],
                     std::to_string(i) + " " + content::ItemMeshes::ObjectName(content::ItemMeshes::ObjectOf(i))});
  }
  const auto& letters = content::LetterMeshes::All(&log);
  for (int i = 0; i < content::LetterMeshes::kCount; ++i) {
    cells.push_back({&letters[static_cast<std::size_t>(i)],
                     "L" + std::to_string(i) + " " + std::string(1, content::LetterMeshes::CharAt(i))});
  }

  // Only for its GL context: the sheet is drawn offscreen.
  WindowConfig config;
  config.title = "Trinket contact sheet";
  config.width = 270;
  config.height = 480;
  config.resizable = false;
  config.vsync = false;
  config.hidden = true;
  auto window = Window::Create(config, log);
  if (!window) return 1;
  auto renderer = Renderer::Create(log);
  if (!renderer) return 1;

  // Rounds up so that a part-filled last row still counts: 41 cells give (41 + 9) / 10 = 5 rows.
  const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
  const float cellW = kCanvasWidth / kColumns, cellH = kCanvasHeight / static_cast<float>(rows);
  DrawList list;
  list.barColour = {0.2f, 0.2f, 0.24f, 1.f};
  // With an orthographic projection the distance of 10 does not affect size; it only puts the mesh
  // well between the near and far planes at 1 and 20.
  const glm::vec3 eye = -kViewDirection * 10.f;
  const glm::mat4 view = glm::lookAt(eye, glm::vec3(0.f), glm::vec3(0.f, 1.f, 0.f));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    const float x = static_cast<float>(col) * cellW, y = static_cast<float>(row) * cellH;
    const float sceneH = cellH - kLabelHeight;
    // Squeeze the whole clip space into this cell's rectangle of the canvas.
    const glm::vec2 centre{(x + cellW * 0.5f) / kCanvasWidth * 2.f - 1.f, 1.f - (y + sceneH * 0.5f) / kCanvasHeight * 2.f};
    // Scales about the centre, then moves. In column 0 the centre is x = -0.9 and the scale 0.1,
    // so the cell spans -1 to -0.8. Canvas y runs down and clip y up, hence the flipped sign in
    // `centre`.
    const glm::mat4 toCell = glm::translate(glm::mat4(1.f), glm::vec3(centre, 0.f)) *
                             glm::scale(glm::mat4(1.f), {cellW / kCanvasWidth, sceneH / kCanvasHeight, 1.f});
    // Half the visible height in world units. Widening by the cell's aspect keeps meshes
    // undistorted, and 2.1 units of height leave a margin round a mesh scaled to 1.6.
    const float half = 1.05f, aspect = cellW / sceneH;
    CameraPass& pass = list.AddCamera();
    // Only the first pass clears; clearing again would wipe the cells already drawn.
    pass.clear = i == 0;
    pass.clearColour = {0.70f, 0.80f, 0.86f, 1.f};  // the play floor's tint
    pass.view = view;
    pass.projection = toCell * glm::ortho(-half * aspect, half * aspect, -half, half, 1.f, 20.f);
    pass.lighting.shadows = false;
    const MeshHandle mesh =
        renderer->UploadMesh(cells[i].mesh->positions, cells[i].mesh->normals, cells[i].mesh->colors, cells[i].mesh->indices);
    Instance inst;
    inst.mesh = mesh;
    // Letters are bigger than items in the game; here both fill their cell alike.
    const float size = std::max({cells[i].mesh->Bounds().Size().x, cells[i].mesh->Bounds().Size().y,
                                 cells[i].mesh->Bounds().Size().z});
    // Turned to face the camera, which looks along +z.
    inst.model = glm::rotate(glm::mat4(1.f), 3.14159265f, glm::vec3(0.f, 1.f, 0.f)) *
                 glm::scale(glm::mat4(1.f), glm::vec3(1.6f / size));
    inst.colour = cells[i].mesh->HasColors() ? glm::vec3(1.f) : glm::vec3(cells[i].mesh->baseColor);
    inst.castsShadow = false;
    pass.instances.push_back(inst);
    UiText label;
    label.text = cells[i].label;
    label.size = 15.f;
    label.colour = {0.12f, 0.14f, 0.2f, 1.f};
    label.rect = {x + 1.f, y + sceneH, cellW - 2.f, kLabelHeight};
    label.bold = true;
    list.AddText(label);
  }
  // Twice the 1080 x 1920 canvas in each direction, so the proportions match and the sheet needs
  // no bars.
  const Image shot = renderer->RenderToImage(list, {2160, 3840});
  // An empty image means that rendering failed, so it is tested before any file is written.
  if (shot.Width() == 0 || !PngWriter::Write(file, shot, log)) return 1;
  std::printf("wrote %s: %zu templates (%d items, %d letters)\n", file.c_str(), cells.size(),
              content::ItemMeshes::kCount, content::LetterMeshes::kCount);
  return 0;
}

}  // namespace desktop
