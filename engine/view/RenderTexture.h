// A picture that a camera draws into instead of the screen, shown by a RawImage. Plain data: the
// size and depth buffer the front end's renderer allocates for it; never holds GPU objects.
// Camera geometry treats sizes below 1 pixel as 1.
#pragma once

namespace engine {

struct RenderTexture {
  int width = 256;
  int height = 256;
  int depthBits = 24;
};

}  // namespace engine
