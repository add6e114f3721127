// Turns flat outlines into closed solids: both faces triangulated by GLU's tessellator, side walls
// with outward normals. Used for the 3D letters and the flat item shapes. Never reads files and
// never throws on bad outlines: they give an empty mesh and a reason.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/mesh/Mesh.h"

namespace content {

using Contour = std::vector<glm::vec2>;

class Extruder {
 public:
  // Extrudes along z, centred on z = 0: the front face at +depth/2 faces +z. Contours may wind
  // either way; one that lies inside an odd number of others is a hole. Wall edges whose faces
  // turn by less than `smoothDegrees` are shaded smooth (curves), sharper ones stay hard (corners).
  // Repeated and collinear points are dropped first. Contours must not cross each other: the
  // faces would be cut where they cross but the walls would not. Returns an empty mesh and sets
  // `error` when nothing with an area is left or GLU fails.
  static engine::Mesh Extrude(const std::vector<Contour>& contours, float depth, float smoothDegrees = 40.f,
                              std::string* error = nullptr);
};

}  // namespace content
