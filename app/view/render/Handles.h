// Opaque names for GPU resources the renderer owns. Plain values: copying one never copies the
// resource, and id 0 is "none". Never dereference anything through them outside the renderer.
#pragma once

#include <cstdint>

namespace view {

struct MeshHandle {
  uint32_t id = 0;
  bool Valid() const { return id != 0; }
  friend bool operator==(MeshHandle, MeshHandle) = default;
};

struct TextureHandle {
  uint32_t id = 0;
  bool Valid() const { return id != 0; }
  friend bool operator==(TextureHandle, TextureHandle) = default;
};

struct RenderTargetHandle {
  uint32_t id = 0;
  bool Valid() const { return id != 0; }
  friend bool operator==(RenderTargetHandle, RenderTargetHandle) = default;
};

}  // namespace view
