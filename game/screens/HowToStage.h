// A how-to page's picture: the small set of objects its own camera films exists only while the
// page is shown, so a closed page costs no drawing and no frame steps. Never touches the pages'
// order or the screen controller's state.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

class HowToStage : public engine::ComponentOf<HowToStage> {
 public:
  // The set, with the camera that films it; it should start inactive.
  engine::ObjectRef stage;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
