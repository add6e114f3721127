// Canvas-space quads: the UI over every camera, in list order, kept as a picture while it stays
// the same (UiLayer), and a camera pass's overlays (a tint over its whole view). Owns the UI vertex
// buffer, the glyph atlas and its texture, which it updates when the atlas has grown.
#pragma once

#include <functional>

#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>

#include <glm/mat4x4.hpp>

#include "app/view/Letterbox.h"
#include "app/view/render/GlyphAtlas.h"
#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"
#include "app/view/render/UiBatch.h"
#include "app/view/render/UiLayer.h"

namespace view {

class UiPass {
 public:
  UiPass(engine::Log& log, const std::filesystem::path& fontPath, int fontFace, bool keepUi = true);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  void DrawOverlays(const CameraPass& pass, const PassPlan& plan, const PassContext& context);
  // Into `canvasFbo`: the window's back buffer (0) or an offscreen picture.
  void DrawUi(const DrawList& list, const Letterbox& letterbox, GLuint canvasFbo, const PassContext& context);

  GlyphAtlas& Glyphs() { return atlas_; }
  size_t LayerBytes() const { return layer_.Bytes(); }

 private:
  void UploadGlyphs();
  // Quads of the UI into the bound framebuffer: the canvas at `viewport`, only within `within`.
  void DrawRuns(const std::vector<UiVertex>& vertices, const std::vector<UiRun>& runs, const PixelRect& viewport,
                const PixelRect& within, float pixelsPerUnit, const PassContext& context);
  // `onRun` (when set) is called before each run is drawn, to set its scissor.
  void DrawQuads(const std::vector<UiVertex>& vertices, const std::vector<UiRun>& runs, const glm::mat4& projection,
                 const PassContext& context, const std::function<void(const UiRun&)>& onRun = {});
  // The quads marked in `left`, with their runs, into the scratch buffers; false when there are none.
  bool GatherLeftOut(const std::vector<bool>& left);

  GLuint vao_ = 0, vbo_ = 0;
  GLuint glyphTexture_ = 0;
  int glyphTextureHeight_ = 0;
  uint64_t glyphRevision_ = 0;
  GlyphAtlas atlas_;
  UiBatch uiBatch_, overlayBatch_;
  UiLayer layer_;
  bool keepUi_;
  std::vector<UiVertex> scratch_;  // the batch with some quads left out, or only those
  std::vector<UiRun> scratchRuns_;
};

}  // namespace view
