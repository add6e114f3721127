// The 148 item kinds: small things a child can name (fruit, sweets, toys, household things,
// nature, gems), each built from lathes, extrusions, tubes and parts, in colour variants. The
// order keeps two templates of one object more than a level's run of kinds apart. At scale 1 each
// is centred on the origin with its largest side 1.6. Deterministic: an index always gives the
// same mesh and collider. Never reads files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/mesh/Mesh.h"
#include "engine/physics/ShapeDesc.h"

namespace content {

class ItemMeshes {
 public:
  static constexpr int kCount = 148;
  static constexpr int kObjectCount = 64;
  static constexpr int kFamilyCount = 23;
  static constexpr float kExtent = 1.6f;
  // The most kinds a level takes in one run of consecutive templates.
  static constexpr int kLongestRun = 29;

  // Index 0..147 to its object and colour family. Two templates of one object are at least
  // kLongestRun apart, wrapping included, and no two share both object and family.
  static int ObjectOf(int index);
  static int FamilyOf(int index);
  // The families an object may come in.
  static std::vector<int> FamiliesOf(int object);
  static const char* ObjectName(int object);
  static const char* FamilyName(int family);
  static glm::vec4 FamilyColor(int family);

  struct Built {
    engine::Mesh mesh;
    engine::ShapeDesc collider;
  };
  static engine::Mesh Build(int index);
  static Built BuildOne(int index);
  // Every template, on up to four threads.
  static std::vector<Built> BuildAll();
  // Any object in any family, for choosing the order.
  static engine::Mesh BuildVariant(int object, int family);
  // Convex hulls that follow the mesh: one for a convex thing, several for a mug's handle, a
  // banana's bend or a cherry pair.
  static engine::ShapeDesc BuildCollider(int index);
  // All 148, built on the first call (in parallel) and then kept: for tools and tests.
  static const std::vector<engine::Mesh>& All();
  static const std::vector<engine::ShapeDesc>& Colliders();
  // What the game uses: one template's mesh and collider, built when first asked for and shared
  // while anyone holds it. A level uses a few dozen of the 148, so the rest cost nothing.
  static std::shared_ptr<const Built> Shared(int index);
  // The ones held now.
  static std::vector<std::shared_ptr<const Built>> Alive();
  // The template's name (its mesh's), without building it.
  static std::string Name(int index);
};

}  // namespace content
