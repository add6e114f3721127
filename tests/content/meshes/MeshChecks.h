// Geometry checks shared by the mesh tests: closedness and orientation on welded positions,
// topology (components, holes), enclosed volume and a ray along z.
#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/mesh/Mesh.h"

namespace meshcheck {

struct Topology {
  int openEdges = 0;        // used by one triangle only
  int crowdedEdges = 0;     // used by three or more
  int flippedEdges = 0;     // used twice, but both times in the same direction
  int collapsedTriangles = 0;  // two corners on the same spot
  int components = 0;
  int holes = 0;            // genus summed over components, for a closed surface
  bool Closed() const { return openEdges == 0 && crowdedEdges == 0 && flippedEdges == 0 && collapsedTriangles == 0; }
};

// Vertices on the same position count as one: split normals make a closed shape look open otherwise.
Topology Analyse(const engine::Mesh& mesh);

// Positive for a closed mesh whose triangles face outwards.
double SignedVolume(const engine::Mesh& mesh);

// Triangles whose winding disagrees with a corner's normal (a shading normal facing inwards).
int NormalsAgainstWinding(const engine::Mesh& mesh);

// Triangles crossed by the line through (x, y) parallel to z.
int HitsAlongZ(const engine::Mesh& mesh, glm::vec2 xy);

// Equal in every array, bit for bit.
bool Identical(const engine::Mesh& a, const engine::Mesh& b);

}  // namespace meshcheck
