// A banner view of an ads SDK: a fixed-size strip at an edge of the screen that loads and shows
// ads by itself. Its answers come as the loaded / failed-to-load events, never inside Load().
#pragma once

#include "engine/ads/AdObject.h"

namespace engine {

class BannerView : public AdObject {
 public:
  virtual void Load(const AdRequest& request) = 0;
};

}  // namespace engine
