/*
 * Models a catalogue of small coloured objects in code and turns each into a mesh of one common
 * size with a matching convex collider. A builder function per object adds painted parts to an
 * `Item`, which gathers the drawn mesh and the numbered point groups of the collider side by side;
 * `BuildItem` then centres and scales both with one matrix and reduces the groups to hull points.
 * `kOrder` maps a template index to an object and a colour family, and the public lookups go
 * through it. Finished items are kept in two separate places: a full table built on first use and
 * held for the run, and a mutex-guarded table of weak pointers that shares an item while somebody
 * holds it.
 */
#include "content/meshes/ItemMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/Extruder.h"
#include "content/meshes/HullPoints.h"
#include "content/meshes/Primitives.h"
#include "engine/core/Assert.h"
#include "engine/core/ParallelFor.h"

namespace content {
namespace {

using glm::mat4;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = std::numbers::pi_v<float>;

// The enumerator's value is the index into `kFamilyNames` and `kFamilyColors`, so the three lists
// must stay in the same order: `kRed` is 0 and `kGrey` is 22. A name list that is too short would
// leave null pointers at its end, which `TemplateName` would then print.
enum Family {
  kRed, kOrange, kYellow, kLime, kGreen, kTeal, kBlue, kPurple, kPink, kBrown, kWhite, kSilver, kGold, kSky, kCream,
  kOlive, kSlate, kIndigo, kMagenta, kMint, kLavender, kPeach, kGrey,
};

// These words end up in mesh names through `TemplateName` as well as in `FamilyName`, so changing
// one renames the meshes of that colour.
constexpr const char* kFamilyNames[ItemMeshes::kFamilyCount] = {
    "red", "orange", "yellow", "lime", "green", "teal", "blue", "purple",
    "pink", "brown", "white", "silver", "gold", "sky", "cream",
    "olive", "slate", "indigo", "magenta", "mint", "lavender", "peach", "grey",
};

// Bright enough that a side in shade still shows its colour on the pale floor.
constexpr vec4 kFamilyColors[ItemMeshes::kFamilyCount] = {
    {0.90f, 0.16f, 0.14f, 1.f}, {1.00f, 0.52f, 0.08f, 1.f}, {1.00f, 0.86f, 0.16f, 1.f}, {0.58f, 0.86f, 0.22f, 1.f},
    {0.16f, 0.60f, 0.26f, 1.f}, {0.08f, 0.70f, 0.70f, 1.f}, {0.24f, 0.42f, 0.96f, 1.f}, {0.60f, 0.32f, 0.88f, 1.f},
    {1.00f, 0.52f, 0.74f, 1.f}, {0.64f, 0.40f, 0.22f, 1.f}, {0.96f, 0.95f, 0.92f, 1.f}, {0.66f, 0.69f, 0.74f, 1.f},
    {0.94f, 0.72f, 0.18f, 1.f}, {0.52f, 0.78f, 1.00f, 1.f}, {0.98f, 0.86f, 0.64f, 1.f}, {0.58f, 0.60f, 0.22f, 1.f},
    {0.44f, 0.52f, 0.64f, 1.f}, {0.38f, 0.34f, 0.86f, 1.f}, {0.90f, 0.22f, 0.70f, 1.f}, {0.60f, 0.95f, 0.78f, 1.f},
    {0.80f, 0.72f, 1.00f, 1.f}, {1.00f, 0.74f, 0.56f, 1.f}, {0.54f, 0.54f, 0.56f, 1.f},
};

// The second tones of the parts that keep their colour whatever the variant.
constexpr vec4 kLeaf{0.30f, 0.66f, 0.22f, 1.f};
constexpr vec4 kStem{0.52f, 0.34f, 0.18f, 1.f};
constexpr vec4 kCreamTone{1.00f, 0.93f, 0.80f, 1.f};
constexpr vec4 kDark{0.20f, 0.19f, 0.23f, 1.f};
constexpr vec4 kMetal{0.74f, 0.76f, 0.80f, 1.f};
constexpr vec4 kSnow{0.97f, 0.97f, 0.96f, 1.f};
constexpr vec4 kTan{0.88f, 0.64f, 0.36f, 1.f};
constexpr vec4 kGlass{0.72f, 0.88f, 1.00f, 1.f};
constexpr vec4 kBeak{1.00f, 0.55f, 0.10f, 1.f};
constexpr vec4 kGoldTone{0.95f, 0.75f, 0.22f, 1.f};
// The same numbers as the red family's colour, and the yellow tone below equals the yellow
// family's. A part in this tone cannot be told by colour from the body of a red item.
constexpr vec4 kRedTone{0.90f, 0.16f, 0.14f, 1.f};
constexpr vec4 kYellowTone{1.00f, 0.86f, 0.16f, 1.f};

// The three matrix helpers are chained with `*`, and the rightmost one acts on the mesh first.
// `At(p) * Turn(a, kZ) * Stretch(s)` stretches about the origin, then turns, then moves; in
// another order the turn would also swing the offset round.
mat4 At(vec3 t) { return glm::translate(mat4(1.f), t); }
// Takes degrees and turns counter-clockwise when the axis points at the viewer: 90 about `kZ`
// sends +x to +y, and 90 about `kX` sends +y to +z.
mat4 Turn(float degrees, vec3 axis) { return glm::rotate(mat4(1.f), degrees * kPi / 180.f, axis); }
mat4 Stretch(vec3 s) { return glm::scale(mat4(1.f), s); }
const vec3 kX{1.f, 0.f, 0.f}, kY{0.f, 1.f, 0.f}, kZ{0.f, 0.f, 1.f};

// Takes the mesh by value, so a part fresh from a primitive can be transformed and passed on in
// one expression, while a named mesh given to it stays unchanged in the caller.
engine::Mesh Moved(engine::Mesh m, const mat4& x) {
  m.Transform(x);
  return m;
}

// Parts painted in their colours, and the convex pieces of the collider.
struct Item {
  // For parts that are drawn but add nothing to the collider: surface details, or shapes whose
  // collider pieces are supplied separately.
  static constexpr int kNoHull = -1;
  engine::Mesh mesh;
  // Each inner list is a loose cloud in the builder's own units, before `BuildItem` rescales it.
  // Parts that share a number become one convex piece, so the hollow between them is filled; parts
  // that need a gap between them must have different numbers.
  std::vector<std::vector<vec3>> hulls;

  // With the default number a part joins piece 0. That also holds after other pieces exist, so a
  // later part meant to stand apart has to pass `NextHull()`.
  void Add(engine::Mesh m, vec4 colour, int hull = 0) {
    m.Paint(colour);
    AddPainted(std::move(m), hull);
  }
  // The entry for meshes that already carry a colour per vertex, as the striped cane and the beach
  // ball do; `Add` would paint over them.
  void AddPainted(engine::Mesh m, int hull = 0) {
    if (hull >= 0) {
      // A number past the end grows the list up to it, and skipped numbers stay as empty groups.
      // With one group present, hull 2 makes the size 3 and leaves group 1 empty; `BuildItem`
      // drops such groups.
      if (hulls.size() <= static_cast<std::size_t>(hull)) hulls.resize(static_cast<std::size_t>(hull) + 1);
      hulls[static_cast<std::size_t>(hull)].insert(hulls[static_cast<std::size_t>(hull)].end(), m.positions.begin(),
                                                   m.positions.end());
    }
    mesh.Append(m);
  }
  // The number that starts a new piece when passed to `Add`; `NextHull() - 1` joins the newest
  // piece instead. On an empty item it is 0, the same as the default.
  int NextHull() const { return static_cast<int>(hulls.size()); }
};

engine::Mesh Ball(float r, int segments = 20, int rings = 14) { return Primitives::Sphere(r, segments, rings); }

// A lathe through smooth profile points (radius, y), top to bottom; poles are added.
engine::Mesh Revolve(std::vector<vec2> profile, int segments = 24, float smoothDegrees = 50.f) {
  // A profile that starts off the axis gets an axis point at the same height, which closes it with
  // a flat disc: a first point of (0.1, 0.5) gains (0, 0.5) before it. The profile needs at least
  // one point, since `front()` of an empty vector is undefined.
  if (profile.front().x != 0.f) profile.insert(profile.begin(), vec2(0.f, profile.front().y));
  if (profile.back().x != 0.f) profile.push_back(vec2(0.f, profile.back().y));
  LatheOptions o;
  o.segments = segments;
  o.smoothDegrees = smoothDegrees;
  return Primitives::Lathe(profile, o);
}

// Unlike `Revolve` this adds no poles, so callers write the points with radius 0 themselves to
// close the ends. The phase turns the flats about the axis, which matters at low counts such as
// the four-sided spikes.
engine::Mesh Faceted(const std::vector<vec2>& profile, int segments, float phaseDegrees = 0.f) {
  LatheOptions o;
  o.segments = segments;
  o.faceted = true;
  o.phaseDegrees = phaseDegrees;
  return Primitives::Lathe(profile, o);
}

// The first point is not repeated at the end, since a contour closes itself. Its direction is of
// no concern: the extruder rewinds contours by nesting, so one circle can be an outline and a
// smaller one inside it a hole.
Contour Circle(vec2 centre, float radius, int points) {
  Contour c;
  for (int k = 0; k < points; ++k) {
    const float t = 2.f * kPi * static_cast<float>(k) / points;
    c.push_back(centre + radius * vec2(std::cos(t), std::sin(t)));
  }
  return c;
}

// The outline lies in the xy plane and the thickness runs along z, half to either side of 0.
// Several contours in one call are nested into outlines and holes, whereas separate calls make
// separate solids that may overlap.
engine::Mesh Slab(const std::vector<Contour>& contours, float depth, float smoothDegrees = 40.f) {
  std::string error;
  engine::Mesh mesh = Extruder::Extrude(contours, depth, smoothDegrees, &error);
  // The outlines are written in this code, so an empty mesh means a mistake in a builder; the
  // assert carries the extruder's reason.
  TK_ASSERT(!mesh.Empty(), "item outline did not extrude: " + error);
  return mesh;
}

// One radius is repeated for each path point, because the primitive takes a list of radii as long
// as the path.
engine::Mesh Tube(const std::vector<vec3>& path, float radius, int sides = 12) {
  return Primitives::Tube(path, std::vector<float>(path.size(), radius), sides);
}

// Points along a quadratic curve, ends included.
std::vector<vec3> Curve(vec3 a, vec3 control, vec3 b, int steps) {
  std::vector<vec3> out;
  // The bound is inclusive, so 8 steps give 9 points. Callers that hand the result to
  // `AddBentTube` size their radius list to match, and changing the steps means changing that
  // count too.
  for (int k = 0; k <= steps; ++k) {
    const float t = static_cast<float>(k) / steps, u = 1.f - t;
    // The control point pulls the curve without lying on it: halfway along, the weights are 0.25,
    // 0.5 and 0.25.
    out.push_back(u * u * a + 2.f * u * t * control + t * t * b);
  }
  return out;
}

// Angles are counter-clockwise from +x in the xy plane, and a start larger than the end runs
// clockwise. There are `steps` + 1 points, both ends included.
std::vector<vec3> Arc(vec3 centre, float radius, float fromDegrees, float toDegrees, int steps, float z = 0.f) {
  std::vector<vec3> out;
  for (int k = 0; k <= steps; ++k) {
    const float t = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(k) / steps) * kPi / 180.f;
    out.push_back(centre + vec3(radius * std::cos(t), radius * std::sin(t), z));
  }
  return out;
}

// A bent tube whose collider follows the bend in `pieces` convex parts.
void AddBentTube(Item& k, const std::vector<vec3>& path, const std::vector<float>& radii, vec4 colour, int pieces,
                 int sides = 12) {
  // The tube is drawn whole and kept out of the collider; the shorter tubes made below stand in
  // for it, because one hull round a bend would fill its inside.
  k.Add(Primitives::Tube(path, radii, sides), colour, Item::kNoHull);
  const std::size_t n = path.size();
  for (int p = 0; p < pieces; ++p) {
    // The path's n - 1 segments are shared out by integer division, and neighbouring pieces use
    // the same point where they meet, so no gap opens. With 17 points and 4 pieces the ranges are
    // 0-4, 4-8, 8-12 and 12-16. More pieces than segments would leave a piece with a single point.
    const std::size_t from = (n - 1) * static_cast<std::size_t>(p) / static_cast<std::size_t>(pieces);
    const std::size_t to = (n - 1) * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(pieces);
    std::vector<vec3> sub(path.begin() + static_cast<std::ptrdiff_t>(from), path.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    // The radii are cut at the same places as the path, so the list must be at least as long as
    // the path.
    std::vector<float> r(radii.begin() + static_cast<std::ptrdiff_t>(from), radii.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    // Appended straight to the list, so these pieces take the next numbers and `NextHull()` counts
    // them afterwards.
    k.hulls.push_back(Primitives::Tube(sub, r, sides).positions);
  }
}

engine::Mesh Leaf(float length, float width, float depth) {
  Contour c;
  const int n = 24;
  for (int i = 0; i < n; ++i) {
    const float t = 2.f * kPi * static_cast<float>(i) / n;
    const float x = length * 0.5f * std::cos(t);
    // The last factor makes the ellipse lopsided: at 60 degrees it is 0.825 and at 120 degrees
    // 1.175, so the leaf is slimmer towards +x and fuller towards -x.
    const float y = width * 0.5f * std::sin(t) * (1.f - 0.35f * std::cos(t));
    c.emplace_back(x, y);
  }
  return Slab({c}, depth);
}

// Outer and inner points alternate at steps of 180 / `points` degrees, starting with an outer one
// at the phase. Five points give ten corners 36 degrees apart, and the default phase of 90 puts a
// tip straight up.
Contour Star(int points, float outer, float inner, float phaseDegrees = 90.f) {
  Contour c;
  for (int i = 0; i < points * 2; ++i) {
    const float t = (phaseDegrees + 180.f * static_cast<float>(i) / points) * kPi / 180.f;
    c.push_back((i % 2 == 0 ? outer : inner) * vec2(std::cos(t), std::sin(t)));
  }
  return c;
}

// --- fruit and vegetables -------------------------------------------------------------------

void Apple(Item& k, vec4 c) {
  // The ends of the profile lie on the axis at 0.36 and -0.42, inside the heights their neighbours
  // reach, which makes the dimples at top and bottom. The collider is one convex piece with the
  // stalk and leaf in it, so the dimples are filled there.
  k.Add(Revolve({{0.f, 0.36f}, {0.14f, 0.44f}, {0.34f, 0.5f}, {0.5f, 0.42f}, {0.57f, 0.24f}, {0.56f, 0.f},
                 {0.49f, -0.26f}, {0.33f, -0.43f}, {0.13f, -0.47f}, {0.f, -0.42f}}, 28),
        c);
  k.Add(Tube(Curve({0.f, 0.34f, 0.f}, {0.02f, 0.55f, 0.f}, {0.1f, 0.68f, 0.f}, 6), 0.04f, 8), kStem);
  k.Add(Moved(Leaf(0.34f, 0.16f, 0.05f), At({0.24f, 0.6f, 0.f}) * Turn(25.f, kZ) * Turn(70.f, kX)), kLeaf);
}

// Both parts share piece 0, so the collider runs straight from the stalk to the belly and does not
// follow the neck.
void Pear(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.7f}, {0.12f, 0.69f}, {0.2f, 0.56f}, {0.24f, 0.36f}, {0.33f, 0.12f}, {0.45f, -0.1f},
                 {0.5f, -0.3f}, {0.44f, -0.5f}, {0.25f, -0.61f}, {0.f, -0.6f}}, 28),
        c);
  k.Add(Tube(Curve({0.f, 0.66f, 0.f}, {0.f, 0.8f, 0.f}, {0.08f, 0.9f, 0.f}, 5), 0.04f, 8), kStem);
}

void Banana(Item& k, vec4 c) {
  // Centred above the fruit and swept through 270 degrees, so the middle is lowest at y = 1.1 -
  // 1.2 = -0.1 and both ends rise to about 0.41.
  std::vector<vec3> path = Arc({0.f, 1.1f, 0.f}, 1.2f, 215.f, 325.f, 16);
  std::vector<float> radii;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
    // The radius goes from 0.05 at the ends to 0.2 in the middle. The `max` matters at the last
    // point: the sine of a float pi can come out just below zero, and `pow` of a negative base
    // with the exponent 0.6 is NaN.
    radii.push_back(0.05f + 0.15f * std::pow(std::max(0.f, std::sin(kPi * t)), 0.6f));
  }
  AddBentTube(k, path, radii, c, 4, 14);
  const vec3 end = path.back(), start = path.front();
  // Joins the last of the four pieces just made for the bend, so it has to come right after
  // `AddBentTube`.
  k.Add(Tube({end, end + vec3(0.1f, 0.09f, 0.f)}, 0.05f, 8), kStem, k.NextHull() - 1);
  k.Add(Moved(Ball(0.055f, 8, 6), At(start)), kStem, Item::kNoHull);
}

void Cherries(Item& k, vec4 c) {
  const vec3 top{0.12f, 0.75f, 0.f};
  for (float side : {-1.f, 1.f}) {
    const vec3 centre{side * 0.36f, -0.3f, side * 0.05f};
    // A new piece for each fruit keeps the space between the two open. With two pieces for each
    // stalk the numbers run 0, 1-2 for the first, 3, 4-5 for the second, and 6 for the leaf.
    k.Add(Moved(Revolve({{0.f, 0.2f}, {0.16f, 0.27f}, {0.29f, 0.17f}, {0.32f, -0.02f}, {0.25f, -0.22f},
                         {0.1f, -0.3f}, {0.f, -0.29f}}, 20),
                At(centre)),
          c, k.NextHull());
    // Both stalks end at `top`, which joins the pair. Eight steps give nine points, hence nine
    // radii.
    AddBentTube(k, Curve(centre + vec3(0.f, 0.18f, 0.f), centre + vec3(-side * 0.05f, 0.7f, 0.f), top, 8),
                std::vector<float>(9, 0.035f), kStem, 2, 8);
  }
  k.Add(Moved(Leaf(0.4f, 0.18f, 0.05f), At(top + vec3(0.2f, 0.02f, 0.f)) * Turn(-15.f, kZ)), kLeaf, k.NextHull());
}

void Strawberry(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.42f}, {0.28f, 0.46f}, {0.44f, 0.34f}, {0.46f, 0.1f}, {0.37f, -0.2f}, {0.2f, -0.45f},
                 {0.f, -0.56f}}, 24),
        c);
  // The star is made in the xy plane; the turn of -90 degrees about x lays it flat with its front
  // face towards +y.
  k.Add(Moved(Slab({Star(6, 0.4f, 0.16f)}, 0.06f), At({0.f, 0.47f, 0.f}) * Turn(-90.f, kX)), kLeaf);
  k.Add(Tube({{0.f, 0.48f, 0.f}, {0.02f, 0.64f, 0.f}}, 0.045f, 8), kLeaf);
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 137.5f * kPi / 180.f;
    const float y = 0.22f - 0.055f * static_cast<float>(i);
    const float r = 0.45f - 0.03f * static_cast<float>(i) + (i > 7 ? -0.06f : 0.f);
    k.Add(Moved(Ball(0.03f, 8, 6), At({r * std::cos(a), y, r * std::sin(a)}) * Stretch({1.f, 1.4f, 1.f})),
          kYellowTone, Item::kNoHull);
  }
}

void Lemon(Item& k, vec4 c) {
  // The profile is turned about y and then laid on its side, so the long axis runs along x.
  k.Add(Moved(Revolve({{0.f, 0.68f}, {0.07f, 0.62f}, {0.26f, 0.46f}, {0.38f, 0.24f}, {0.41f, 0.f}, {0.38f, -0.24f},
                       {0.26f, -0.46f}, {0.07f, -0.62f}, {0.f, -0.68f}}, 24),
              Turn(90.f, kZ)),
        c);
}

void Grapes(Item& k, vec4 c) {
  const int rows[4] = {4, 3, 2, 1};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < rows[row]; ++i) {
      // Centres a row on x = 0: four balls stand at -0.45, -0.15, 0.15 and 0.45, three at -0.3, 0
      // and 0.3, so each row sits over the gaps of the next.
      const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(rows[row] - 1)) * 0.3f;
      // Neighbours in a row, and balls with the same number in adjacent rows, alternate between
      // front and back, which gives the bunch depth.
      const float z = (row + i) % 2 == 0 ? 0.08f : -0.08f;
      k.Add(Moved(Ball(0.17f, 14, 10), At({x, 0.35f - 0.26f * static_cast<float>(row), z})), c);
    }
  }
  k.Add(Tube(Curve({0.f, 0.45f, 0.f}, {0.f, 0.6f, 0.f}, {0.1f, 0.72f, 0.f}, 5), 0.045f, 8), kStem);
  k.Add(Moved(Leaf(0.45f, 0.3f, 0.05f), At({0.3f, 0.56f, 0.f}) * Turn(20.f, kZ)), kLeaf, Item::kNoHull);
}

void Watermelon(Item& k, vec4 c) {
  // Half a disc below the line y = `cut`: the angle runs from 180 to 360 degrees, and the
  // contour's closing edge is the flat top.
  auto half = [](float r, float cut) {
    Contour h;
    for (int i = 0; i <= 24; ++i) {
      const float t = kPi + kPi * static_cast<float>(i) / 24.f;
      h.emplace_back(r * std::cos(t), r * std::sin(t) + cut);
    }
    return h;
  };
  // Three half discs share a centre plane, and the smaller the radius the thicker the slab: 1 with
  // 0.34, 0.95 with 0.36, 0.86 with 0.38. Each inner one therefore stands 0.01 proud of the next
  // on both faces, and the cuts of 0, 0.005 and 0.01 do the same on the flat top. The widest alone
  // supplies the collider.
  k.Add(Slab({half(1.f, 0.f)}, 0.34f), kLeaf);
  k.Add(Moved(Slab({half(0.86f, 0.01f)}, 0.38f), mat4(1.f)), c, Item::kNoHull);
  k.Add(Moved(Slab({half(0.95f, 0.005f)}, 0.36f), mat4(1.f)), kCreamTone, Item::kNoHull);
  for (int i = 0; i < 5; ++i) {
    const float t = kPi * (1.2f + 0.15f * static_cast<float>(i));
    const vec3 at{0.55f * std::cos(t), 0.55f * std::sin(t) * 0.8f, 0.f};
    for (float side : {-1.f, 1.f}) {
      // The offset 0.19 is half the thickness of the 0.38 slab, so the flattened balls sit half
      // sunk in its two faces.
      k.Add(Moved(Ball(0.05f, 8, 6), At(at + vec3(0.f, 0.f, side * 0.19f)) * Stretch({0.7f, 1.2f, 0.4f})), kDark,
            Item::kNoHull);
    }
  }
}

void Pineapple(Item& k, vec4 c) {
  engine::Mesh body = Revolve({{0.f, 0.42f}, {0.22f, 0.42f}, {0.36f, 0.3f}, {0.42f, 0.f}, {0.38f, -0.34f},
                               {0.22f, -0.48f}, {0.f, -0.5f}}, 24);
  k.Add(body, c);
  for (int i = 0; i < 7; ++i) {
    const float a = 360.f * static_cast<float>(i) / 7.f;
    const float tilt = i % 2 == 0 ? 25.f : 12.f;
    const float h = i % 2 == 0 ? 0.5f : 0.62f;
    // Read from the right: flatten, raise by half the height, tilt, lift to the top of the body,
    // then turn round the axis. Raising before tilting makes the blade lean from its foot and not
    // about its middle.
    k.Add(Moved(Primitives::Cone(0.08f, h, 8), Turn(a, kY) * At({0.f, 0.4f, 0.f}) * Turn(tilt, kX) *
                                                   At({0.f, h * 0.5f, 0.f}) * Stretch({1.f, 1.f, 0.45f})),
          kLeaf);
  }
  // Criss-cross ridges.
  for (int i = 0; i < 6; ++i) {
    k.Add(Moved(Primitives::Torus(0.41f - 0.02f * std::abs(static_cast<float>(i) - 2.5f), 0.02f, 24, 6),
                At({0.f, -0.35f + 0.13f * static_cast<float>(i), 0.f}) *
                    Stretch({1.f - 0.08f * std::abs(static_cast<float>(i) - 2.5f), 1.f,
                             1.f - 0.08f * std::abs(static_cast<float>(i) - 2.5f)})),
          kStem, Item::kNoHull);
  }
}

void Carrot(Item& k, vec4 c) {
  k.Add(Moved(Revolve({{0.f, 0.75f}, {0.2f, 0.74f}, {0.24f, 0.62f}, {0.2f, 0.2f}, {0.13f, -0.3f}, {0.04f, -0.72f},
                       {0.f, -0.78f}}, 16),
              mat4(1.f)),
        c);
  for (int i = 0; i < 3; ++i) {
    // Three starts at -0.09, 0 and 0.09 fan out to five times that, so the outer tips reach 0.45
    // to either side.
    const float x = (static_cast<float>(i) - 1.f) * 0.09f;
    k.Add(Tube(Curve({x, 0.7f, 0.f}, {x * 3.f, 0.95f, 0.f}, {x * 5.f, 1.15f, (i == 1 ? 0.05f : 0.f)}, 5), 0.045f, 6),
          kLeaf);
  }
}

void Mushroom(Item& k, vec4 c) {
  // The dome is a quarter ellipse 0.9 wide and 0.6 high over y = 0.2, from the top at (0, 0.8) out
  // to the rim at (0.9, 0.2). The points inserted after the loop turn back under the rim to the
  // axis, so the order from top to bottom must be kept.
  std::vector<vec2> cap{{0.f, 0.8f}};
  for (int i = 1; i <= 10; ++i) {
    const float t = kPi * 0.5f * static_cast<float>(i) / 10.f;
    cap.emplace_back(0.9f * std::sin(t), 0.2f + 0.6f * std::cos(t));
  }
  cap.insert(cap.end(), {{0.86f, 0.1f}, {0.55f, 0.14f}, {0.f, 0.18f}});
  k.Add(Revolve(cap, 28), c);
  k.Add(Revolve({{0.f, 0.3f}, {0.26f, 0.3f}, {0.3f, -0.1f}, {0.34f, -0.55f}, {0.f, -0.55f}}, 18), kCreamTone);
  const vec3 spots[] = {{0.f, 0.8f, 0.f}, {0.5f, 0.62f, 0.f}, {-0.3f, 0.6f, 0.4f}, {-0.25f, 0.62f, -0.42f},
                        {0.25f, 0.5f, 0.62f}, {0.3f, 0.52f, -0.6f}, {-0.7f, 0.38f, 0.f}};
  for (const vec3& s : spots) {
    // The listed spots give directions more than places: each is reduced to a unit vector from the
    // dome's centre and then scaled by the dome's radii less one percent. The spot at (0, 0.8, 0)
    // lands at y = 0.2 + 0.594 = 0.794, just under the surface.
    const vec3 n = glm::normalize(s - vec3(0.f, 0.2f, 0.f));
    const vec3 p = vec3(0.f, 0.2f, 0.f) + n * vec3(0.9f, 0.6f, 0.9f) * 0.99f;
    k.Add(Moved(Ball(0.1f, 10, 6), At(p) * Stretch({1.f, 0.6f, 1.f})), kSnow);
  }
}

void Acorn(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.15f}, {0.36f, 0.15f}, {0.38f, -0.1f}, {0.3f, -0.38f}, {0.14f, -0.56f}, {0.f, -0.64f}}, 22),
        c);
  // The cup's underside lies at 0.06 to 0.08 and the nut's top at 0.15, so the two solids overlap
  // and no gap shows between them.
  k.Add(Revolve({{0.f, 0.42f}, {0.2f, 0.4f}, {0.38f, 0.3f}, {0.45f, 0.16f}, {0.42f, 0.06f}, {0.f, 0.08f}}, 22, 70.f),
        kStem);
  k.Add(Tube({{0.f, 0.4f, 0.f}, {0.03f, 0.58f, 0.f}}, 0.05f, 8), kStem);
}

void LeafItem(Item& k, vec4 c) {
  k.Add(Leaf(1.5f, 0.8f, 0.14f), c);
  k.Add(Moved(Primitives::Box({0.68f, 0.025f, 0.09f}), At({0.f, 0.f, 0.f})), kStem, Item::kNoHull);
  for (int i = 0; i < 4; ++i) {
    // Four pairs of ribs at equal steps along the midrib; the sign of `side` mirrors both the
    // place and the slant, so the pairs meet the midrib as a V.
    const float x = -0.4f + 0.25f * static_cast<float>(i);
    for (float side : {-1.f, 1.f}) {
      k.Add(Moved(Primitives::Box({0.16f, 0.018f, 0.085f}), At({x + 0.1f, side * 0.1f, 0.f}) * Turn(side * 40.f, kZ)),
            kStem, Item::kNoHull);
    }
  }
  k.Add(Tube({{-0.74f, 0.f, 0.f}, {-1.f, -0.06f, 0.f}}, 0.04f, 8), kStem);
}

void Flower(Item& k, vec4 c) {
  for (int i = 0; i < 6; ++i) {
    // Each petal is squashed, pushed out along x and then turned about y, so the flower lies flat
    // and faces +y. All its parts share piece 0, which makes the collider one low disc.
    k.Add(Moved(Ball(0.3f, 16, 10), Turn(60.f * static_cast<float>(i), kY) * At({0.42f, 0.f, 0.f}) *
                                        Stretch({1.4f, 0.35f, 0.8f})),
          c);
  }
  k.Add(Moved(Ball(0.26f, 18, 12), At({0.f, 0.05f, 0.f}) * Stretch({1.f, 0.6f, 1.f})), kYellowTone);
}

void Shell(Item& k, vec4 c) {
  for (int i = 0; i < 7; ++i) {
    const float a = -60.f + 20.f * static_cast<float>(i);
    const float len = 0.72f - 0.03f * std::abs(static_cast<float>(i) - 3.f);
    // The ball's half length after stretching is 0.5 * 1.9 * `len`, the same 0.95 * `len` by which
    // it is moved up. The lower end of each rib therefore rests on the origin, and the turns from
    // -60 to 60 degrees open them as a fan.
    k.Add(Moved(Ball(0.5f, 14, 10), Turn(a, kZ) * At({0.f, len * 0.95f, 0.f}) * Stretch({0.2f, len * 1.9f, 0.34f})),
          c);
  }
  k.Add(Moved(Primitives::RoundedBox({0.3f, 0.1f, 0.1f}, 0.04f), At({0.f, 0.05f, 0.f})), c);
}

void PineTree(Item& k, vec4 c) {
  for (int i = 0; i < 3; ++i) {
    // The tiers shrink from 0.6 to 0.46 to 0.32 while climbing 0.32 at a time.
    const float r = 0.6f - 0.14f * static_cast<float>(i);
    k.Add(Moved(Primitives::Cone(r, 0.6f, 9), At({0.f, -0.1f + 0.32f * static_cast<float>(i), 0.f})), c);
  }
  k.Add(Moved(Primitives::Cylinder(0.13f, 0.4f, 12), At({0.f, -0.55f, 0.f})), kStem);
  k.Add(Moved(Slab({Star(5, 0.14f, 0.06f)}, 0.06f), At({0.f, 0.78f, 0.f})), kGoldTone);
}

void Cactus(Item& k, vec4 c) {
  k.Add(Primitives::Capsule(0.22f, 1.2f, 16, 5), c);
  // Each arm brings two pieces of its own, which leaves the space between arm and trunk open. The
  // pot then takes a further number; left at the default it would be merged with the trunk.
  AddBentTube(k, Curve({0.f, -0.05f, 0.f}, {0.45f, -0.05f, 0.f}, {0.42f, 0.32f, 0.f}, 8), std::vector<float>(9, 0.12f),
              c, 2, 10);
  AddBentTube(k, Curve({0.f, 0.08f, 0.f}, {-0.42f, 0.08f, 0.f}, {-0.4f, 0.42f, 0.f}, 8),
              std::vector<float>(9, 0.11f), c, 2, 10);
  k.Add(Revolve({{0.f, -0.4f}, {0.36f, -0.4f}, {0.36f, -0.5f}, {0.3f, -0.5f}, {0.26f, -0.85f}, {0.f, -0.85f}}, 18,
                40.f),
        vec4(0.86f, 0.44f, 0.26f, 1.f), k.NextHull());
}

// --- sweets -----------------------------------------------------------------------------------

void Doughnut(Item& k, vec4 c) {
  k.Add(Primitives::Torus(0.5f, 0.25f, 32, 14), kTan);
  // The icing is a slightly fatter ring, squashed and raised: its top is at 0.06 + 0.262 * 0.75 =
  // 0.2565, just over the dough's 0.25, while its bottom at about -0.14 stays inside. The dough
  // alone is the collider, as one convex piece with the hole filled.
  k.Add(Moved(Primitives::Torus(0.5f, 0.262f, 32, 14), At({0.f, 0.06f, 0.f}) * Stretch({1.f, 0.75f, 1.f})), c,
        Item::kNoHull);
  const vec4 sprinkles[3] = {kSnow, vec4(0.3f, 0.5f, 1.f, 1.f), kYellowTone};
  for (int i = 0; i < 12; ++i) {
    const float a = 30.f * static_cast<float>(i) + 11.f;
    // The radius cycles through 0.38, 0.5 and 0.62 with `i % 3`, and the colour uses the same
    // remainder, so each of the three circles has a single colour.
    const float r = 0.5f + ((i % 3) - 1) * 0.12f;
    k.Add(Moved(Primitives::Capsule(0.025f, 0.12f, 6, 2),
                Turn(a, kY) * At({r, 0.265f, 0.f}) * Turn(90.f, kX) * Turn(static_cast<float>(i * 47), kZ)),
          sprinkles[i % 3], Item::kNoHull);
  }
}

void Lollipop(Item& k, vec4 c) {
  k.Add(Moved(Primitives::Cylinder(0.5f, 0.2f, 32), Turn(90.f, kX) * At({0.f, 0.f, 0.f})), c);
  for (float r : {0.2f, 0.36f}) {
    for (float side : {-1.f, 1.f}) {
      k.Add(Moved(Primitives::Torus(r, 0.035f, 32, 6), At({0.f, 0.f, side * 0.1f}) * Turn(90.f, kX) *
                                                        Stretch({1.f, 0.5f, 1.f})),
            kSnow, Item::kNoHull);
    }
  }
  // The stick gets its own piece; sharing the disc's would stretch the hull into a wedge from the
  // rim to the stick's end.
  k.Add(Tube({{0.f, -0.3f, 0.f}, {0.f, -1.25f, 0.f}}, 0.05f, 10), kSnow, k.NextHull());
}

void Cupcake(Item& k, vec4 c) {
  k.Add(Faceted({{0.f, 0.f}, {0.46f, 0.f}, {0.36f, -0.5f}, {0.f, -0.5f}}, 16), vec4(0.98f, 0.62f, 0.45f, 1.f));
  for (int i = 0; i < 3; ++i) {
    // Rings of radius 0.42, 0.3 and 0.18, each 0.17 above the last, stack into the swirl.
    const float r = 0.42f - 0.12f * static_cast<float>(i);
    k.Add(Moved(Primitives::Torus(r, 0.13f, 24, 10), At({0.f, 0.08f + 0.17f * static_cast<float>(i), 0.f})), c);
  }
  k.Add(Moved(Ball(0.14f, 14, 10), At({0.f, 0.55f, 0.f})), c);
  k.Add(Moved(Ball(0.11f, 12, 8), At({0.f, 0.72f, 0.f})), kRedTone);
}

void WrappedSweet(Item& k, vec4 c) {
  k.Add(Moved(Ball(0.36f, 20, 12), Stretch({1.25f, 1.f, 1.f})), c);
  for (float side : {-1.f, 1.f}) {
    // The profile has its point at the origin and widens down -y. Turning by `side` * 90 degrees
    // sends -y outwards along x, so both ends flare away from the middle.
    k.Add(Moved(Faceted({{0.f, 0.f}, {0.3f, -0.42f}, {0.f, -0.42f}}, 8, 22.5f),
                At({side * 0.5f, 0.f, 0.f}) * Turn(side * 90.f, kZ)),
          c);
    k.Add(Moved(Primitives::Torus(0.07f, 0.035f, 12, 6), At({side * 0.48f, 0.f, 0.f}) * Turn(90.f, kZ)), kSnow,
          Item::kNoHull);
  }
}

void IceCream(Item& k, vec4 c) {
  k.Add(Faceted({{0.f, 0.f}, {0.36f, 0.f}, {0.f, -1.f}}, 14), kTan);
  k.Add(Moved(Ball(0.42f, 20, 14), At({0.f, 0.28f, 0.f})), c);
  k.Add(Moved(Primitives::Torus(0.36f, 0.08f, 24, 8), At({0.f, 0.05f, 0.f})), c);
  k.Add(Moved(Ball(0.09f, 12, 8), At({0.f, 0.74f, 0.f})), kRedTone);
}

void CakeSlice(Item& k, vec4 c) {
  const Contour wedge{{0.f, 0.f}, {1.2f, -0.42f}, {1.2f, 0.42f}};
  const float layers[4] = {0.24f, 0.08f, 0.24f, 0.1f};
  const vec4 tones[4] = {kCreamTone, c, kCreamTone, c};
  // `y` is the underside of the next layer. The four heights add up to 0.66, so starting at -0.33
  // centres the stack and leaves `y` at 0.33 for the ball on top.
  float y = -0.33f;
  for (int i = 0; i < 4; ++i) {
    // Each layer a touch larger than the one below it, so no two faces meet.
    const float grow = 1.f + 0.01f * static_cast<float>(i % 2);
    // The slab is first laid flat, so its thickness becomes height, then widened in x and z, then
    // placed. The odd layers are 0.02 thicker than the step they take up and so reach 0.01 into
    // their neighbours, which hides the joins.
    k.Add(Moved(Slab({wedge}, layers[i] + (i % 2 == 1 ? 0.02f : 0.f), 20.f),
                At({-0.6f, y + layers[i] * 0.5f, 0.f}) * Stretch({grow, 1.f, grow}) * Turn(-90.f, kX)),
          tones[i]);
    y += layers[i];
  }
  k.Add(Moved(Ball(0.12f, 12, 8), At({0.35f, y + 0.08f, 0.f})), kRedTone);
}

void CandyCane(Item& k, vec4 c) {
  std::vector<vec3> path;
  // The straight shaft: seven points at x = 0.25 from y = -1 up to 0.2.
  for (int i = 0; i <= 6; ++i) path.push_back({0.25f, -1.f + 0.2f * static_cast<float>(i), 0.f});
  for (const vec3& p : Arc({0.f, 0.2f, 0.f}, 0.25f, 0.f, 180.f, 12)) {
    // Drops the arc's two end points, which lie at y = 0.2. The first would repeat the shaft's
    // last point and make a segment of no length; the next one, at 15 degrees, has y of about
    // 0.265 and is kept.
    if (p.y > 0.21f) path.push_back(p);
  }
  path.push_back({-0.25f, 0.08f, 0.f});
  path.push_back({-0.25f, -0.05f, 0.f});
  engine::Mesh tube = Primitives::Tube(path, std::vector<float>(path.size(), 0.1f), 12);
  tube.colors.assign(tube.positions.size(), kSnow);
  // Stripes by ring: every second pair of rings in the variant's colour.
  for (std::size_t i = 0; i < tube.positions.size(); ++i) {
    // Reads the vertices as consecutive rings of 12, the side count given to `Tube` above, so the
    // two numbers must change together. Rings 0 and 1 are coloured, 2 and 3 stay pale, and so on;
    // vertices past the last path ring stay pale too.
    const std::size_t ring = i / 12;
    if (ring < path.size() && (ring / 2) % 2 == 0) tube.colors[i] = c;
  }
  tube.baseColor = c;
  k.AddPainted(std::move(tube), Item::kNoHull);
  for (int piece = 0; piece < 4; ++piece) {
    // The same split as in `AddBentTube`, written out here because that function paints its tube
    // in one colour. The path has 7 + 11 + 2 = 20 points, so the pieces cover 0-4, 4-9, 9-14 and
    // 14-19.
    const std::size_t from = (path.size() - 1) * static_cast<std::size_t>(piece) / 4,
                      to = (path.size() - 1) * static_cast<std::size_t>(piece + 1) / 4;
    std::vector<vec3> sub(path.begin() + static_cast<std::ptrdiff_t>(from), path.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    k.hulls.push_back(Primitives::Tube(sub, std::vector<float>(sub.size(), 0.1f), 8).positions);
  }
}

void Popsicle(Item& k, vec4 c) {
  k.Add(Primitives::RoundedBox({0.36f, 0.6f, 0.16f}, 0.15f, 3), c);
  k.Add(Moved(Primitives::RoundedBox({0.08f, 0.3f, 0.03f}, 0.03f, 2), At({0.f, -0.8f, 0.f})), kTan, k.NextHull());
  k.Add(Moved(Primitives::RoundedBox({0.3f, 0.06f, 0.17f}, 0.05f, 2), At({0.f, 0.35f, 0.f})), kSnow, Item::kNoHull);
}

// --- toys -------------------------------------------------------------------------------------

void Duck(Item& k, vec4 c) {
  k.Add(Moved(Ball(0.5f, 22, 14), Stretch({1.2f, 0.75f, 0.95f})), c);
  k.Add(Moved(Ball(0.3f, 18, 12), At({0.32f, 0.48f, 0.f})), c);
  // The cone is built with its base at the origin and its point down -y; the quarter turn about z
  // aims the point at +x, the way the duck faces.
  k.Add(Moved(Faceted({{0.f, 0.f}, {0.13f, 0.f}, {0.f, -0.2f}}, 8), At({0.58f, 0.45f, 0.f}) * Turn(90.f, kZ) *
                                                                          Stretch({1.f, 1.f, 0.55f})),
        kBeak);
  for (float side : {-1.f, 1.f}) {
    k.Add(Moved(Ball(0.05f, 8, 6), At({0.5f, 0.58f, side * 0.17f})), kDark, Item::kNoHull);
  }
  k.Add(Moved(Primitives::Cone(0.16f, 0.3f, 10), At({-0.62f, 0.2f, 0.f}) * Turn(60.f, kZ)), c);
}

void Die(Item& k, vec4 c) {
  k.Add(Primitives::RoundedBox(vec3(0.5f), 0.12f, 3), c);
  // Pale bodies get dark pips and the rest pale ones, by the sum of the channels: white gives 2.83
  // and sky 2.30, both over the limit, while lime gives 1.66 and red 1.20.
  const vec4 pip = c.r + c.g + c.b > 2.2f ? kDark : kSnow;
  // `u` and `v` span the face and `at` lists places in those axes. Their cross product must equal
  // `normal`, as it does in the six calls below; otherwise the matrix would mirror the pip and
  // turn its triangles inside out.
  auto pips = [&](vec3 normal, vec3 u, vec3 v, const std::vector<vec2>& at) {
    for (vec2 p : at) {
      const vec3 centre = normal * 0.48f + u * p.x + v * p.y;
      // The matrix columns send the ball's x, y and z to `u`, `v` and `normal`, so the squash
      // along local z flattens the pip against whichever face it is on.
      k.Add(Moved(Ball(0.08f, 10, 6), At(centre) * glm::mat4(glm::mat3(u, v, normal)) * Stretch({1.f, 1.f, 0.35f})),
            pip, Item::kNoHull);
    }
  };
  const float d = 0.25f;
  // The six calls keep opposite faces adding up to seven: 1 and 6 on y, 2 and 5 on z, 3 and 4 on
  // x.
  pips(kY, kX, -kZ, {{0.f, 0.f}});
  pips(-kY, kX, kZ, {{-d, -d}, {d, -d}, {-d, d}, {d, d}, {-d, 0.f}, {d, 0.f}});
  pips(kZ, kX, kY, {{-d, -d}, {d, d}});
  pips(-kZ, -kX, kY, {{-d, -d}, {0.f, 0.f}, {d, d}, {-d, d}, {d, -d}});
  pips(kX, -kZ, kY, {{-d, -d}, {0.f, 0.f}, {d, d}});
  pips(-kX, kZ, kY, {{-d, -d}, {d, d}, {-d, d}, {d, -d}});
}

void SpinningTop(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.25f}, {0.35f, 0.22f}, {0.62f, 0.08f}, {0.6f, -0.04f}, {0.3f, -0.35f}, {0.06f, -0.6f},
                 {0.f, -0.66f}}, 28, 40.f),
        c);
  k.Add(Moved(Primitives::Torus(0.59f, 0.05f, 32, 8), At({0.f, 0.02f, 0.f})), kSnow, Item::kNoHull);
  k.Add(Moved(Primitives::Cylinder(0.07f, 0.5f, 12), At({0.f, 0.45f, 0.f})), kMetal);
  k.Add(Moved(Ball(0.1f, 12, 8), At({0.f, 0.7f, 0.f})), c);
}

void BeachBall(Item& k, vec4 c) {
  // With 48 segments a 60-degree panel spans eight of them exactly, so the colour changes fall on
  // columns of vertices. A count that is not a multiple of six would give ragged edges.
  engine::Mesh ball = Ball(0.5f, 48, 20);
  ball.colors.assign(ball.positions.size(), kSnow);
  for (std::size_t i = 0; i < ball.positions.size(); ++i) {
    const vec3 p = ball.positions[i];
    if (std::abs(p.y) > 0.46f) continue;
    const float a = std::atan2(p.z, p.x) * 180.f / kPi + 180.f;
    // The small addition puts a vertex that rounding left just short of a boundary into the panel
    // it starts. At the seam, 360 degrees gives panel 6, which is even like panel 0, so both sides
    // of the seam agree.
    if (static_cast<int>(a / 60.f + 0.001f) % 2 == 0) ball.colors[i] = c;
  }
  ball.baseColor = c;
  k.AddPainted(std::move(ball));
  for (float side : {-1.f, 1.f}) {
    k.Add(Moved(Primitives::Cylinder(0.1f, 0.04f, 14), At({0.f, side * 0.48f, 0.f})), kYellowTone, Item::kNoHull);
  }
}

void Rocket(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.95f}, {0.12f, 0.82f}, {0.26f, 0.5f}, {0.28f, 0.1f}, {0.25f, -0.4f}, {0.2f, -0.55f},
                 {0.f, -0.55f}}, 24, 35.f),
        kSnow);
  // The coloured nose follows the body a little further out, so it covers it: at its lower edge, y
  // = 0.66, it has radius 0.22 where the body has 0.19.
  k.Add(Revolve({{0.f, 0.97f}, {0.13f, 0.83f}, {0.22f, 0.66f}, {0.f, 0.66f}}, 24, 35.f), c);
  for (int i = 0; i < 3; ++i) {
    // One fin is drawn in the xy plane, moved out to 0.22 and repeated at 120-degree steps about
    // y. The fins share the body's piece, so the collider spans the gaps between them.
    k.Add(Moved(Slab({{{0.f, 0.f}, {0.28f, -0.32f}, {0.28f, -0.58f}, {0.f, -0.3f}}}, 0.07f),
                Turn(120.f * static_cast<float>(i), kY) * At({0.22f, 0.f, 0.f})),
          c);
  }
  k.Add(Moved(Primitives::Cylinder(0.11f, 0.04f, 16), At({0.f, 0.3f, 0.27f}) * Turn(90.f, kX)), kGlass);
  k.Add(Moved(Primitives::Cone(0.16f, 0.22f, 12), At({0.f, -0.62f, 0.f}) * Turn(180.f, kX)), kBeak);
}

void ToyCar(Item& k, vec4 c) {
  k.Add(Moved(Primitives::RoundedBox({0.75f, 0.2f, 0.38f}, 0.1f, 2), At({0.f, -0.05f, 0.f})), c);
  k.Add(Moved(Primitives::RoundedBox({0.38f, 0.2f, 0.34f}, 0.1f, 2), At({-0.08f, 0.3f, 0.f})), c);
  for (float side : {-1.f, 1.f}) {
    k.Add(Moved(Primitives::Box({0.3f, 0.12f, 0.01f}), At({-0.08f, 0.32f, side * 0.345f})), kGlass, Item::kNoHull);
    for (float x : {-0.45f, 0.45f}) {
      k.Add(Moved(Primitives::Cylinder(0.19f, 0.14f, 16), At({x, -0.22f, side * 0.34f}) * Turn(90.f, kX)), kDark);
      // The hub is 0.16 long against the tyre's 0.14, so it shows 0.01 beyond it at either end;
      // being so slight it is left out of the collider.
      k.Add(Moved(Primitives::Cylinder(0.09f, 0.16f, 12), At({x, -0.22f, side * 0.34f}) * Turn(90.f, kX)), kMetal,
            Item::kNoHull);
    }
  }
  k.Add(Moved(Primitives::Box({0.01f, 0.1f, 0.3f}), At({0.17f, 0.32f, 0.f})), kGlass, Item::kNoHull);
}

void Balloon(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.62f}, {0.22f, 0.6f}, {0.4f, 0.45f}, {0.46f, 0.2f}, {0.4f, -0.1f}, {0.22f, -0.34f},
                 {0.06f, -0.44f}, {0.f, -0.45f}}, 24),
        c);
  k.Add(Moved(Primitives::Cone(0.07f, 0.1f, 10), At({0.f, -0.47f, 0.f})), c);
  std::vector<vec3> string;
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10.f;
    // One full sine wave of width 0.08 over a drop of 0.6. The collider treats the string as a
    // single straight-sided piece.
    string.push_back({0.08f * std::sin(t * 2.f * kPi), -0.5f - 0.6f * t, 0.f});
  }
  AddBentTube(k, string, std::vector<float>(string.size(), 0.02f), kSnow, 1, 6);
}

// --- household things -------------------------------------------------------------------------

void Mug(Item& k, vec4 c) {
  // The profile steps in at the top, so the mug is solid with a well 0.12 deep: rim at 0.5, floor
  // at 0.38. The brown disc added next covers that floor.
  k.Add(Revolve({{0.f, 0.38f}, {0.37f, 0.38f}, {0.37f, 0.5f}, {0.45f, 0.5f}, {0.45f, -0.5f}, {0.f, -0.5f}}, 28, 40.f),
        c);
  k.Add(Moved(Primitives::Cylinder(0.372f, 0.06f, 28), At({0.f, 0.37f, 0.f})), vec4(0.55f, 0.33f, 0.18f, 1.f),
        Item::kNoHull);
  // Twelve steps give the thirteen radii. The handle's three pieces are separate from the body, so
  // its opening stays open in the collider.
  AddBentTube(k, Arc({0.42f, 0.f, 0.f}, 0.28f, -80.f, 80.f, 12), std::vector<float>(13, 0.07f), c, 3, 10);
}

void Teapot(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.35f}, {0.3f, 0.38f}, {0.48f, 0.25f}, {0.55f, 0.f}, {0.48f, -0.25f}, {0.3f, -0.36f},
                 {0.f, -0.36f}}, 28),
        c);
  k.Add(Revolve({{0.f, 0.52f}, {0.06f, 0.5f}, {0.05f, 0.45f}, {0.22f, 0.4f}, {0.3f, 0.34f}, {0.f, 0.34f}}, 20, 60.f),
        kSnow);
  // The nine radii written out here, narrowing from 0.11 to 0.06, pair with the nine points that
  // eight steps produce; the two must be changed together.
  AddBentTube(k, Curve({0.4f, -0.05f, 0.f}, {0.72f, -0.05f, 0.f}, {0.82f, 0.3f, 0.f}, 8),
              {0.11f, 0.1f, 0.09f, 0.08f, 0.075f, 0.07f, 0.065f, 0.06f, 0.06f}, c, 2, 10);
  AddBentTube(k, Arc({-0.5f, 0.f, 0.f}, 0.25f, 90.f, 270.f, 12), std::vector<float>(13, 0.06f), c, 3, 8);
}

void Bottle(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.8f}, {0.12f, 0.8f}, {0.12f, 0.55f}, {0.17f, 0.35f}, {0.3f, 0.15f}, {0.32f, -0.05f},
                 {0.32f, -0.72f}, {0.29f, -0.78f}, {0.f, -0.78f}}, 12, 35.f),
        c);
  k.Add(Moved(Primitives::Cylinder(0.14f, 0.16f, 12), At({0.f, 0.82f, 0.f})), kRedTone);
  // A radius of 0.328 against the body's 0.32 keeps the label just outside the surface, so it is
  // not swallowed by it.
  k.Add(Moved(Primitives::Cylinder(0.328f, 0.4f, 12), At({0.f, -0.38f, 0.f})), kCreamTone, Item::kNoHull);
}

void Key(Item& k, vec4 c) {
  // The smaller circle lies inside the larger and becomes a hole in the drawn mesh; in the
  // collider the bow is a solid disc. The thicknesses 0.2, 0.18 and 0.17 differ so that the faces
  // of overlapping slabs do not coincide.
  k.Add(Slab({Circle({-0.55f, 0.f}, 0.38f, 28), Circle({-0.55f, 0.f}, 0.17f, 20)}, 0.2f), c);
  k.Add(Slab({{{-0.2f, -0.08f}, {0.9f, -0.08f}, {0.9f, 0.08f}, {-0.2f, 0.08f}}}, 0.18f), c, k.NextHull());
  k.Add(Slab({{{0.5f, -0.08f}, {0.6f, -0.08f}, {0.6f, -0.32f}, {0.5f, -0.32f}}}, 0.17f), c, k.NextHull());
  k.Add(Slab({{{0.72f, -0.08f}, {0.9f, -0.08f}, {0.9f, -0.38f}, {0.72f, -0.38f}}}, 0.17f), c, k.NextHull());
}

void LightBulb(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.72f}, {0.3f, 0.68f}, {0.46f, 0.5f}, {0.48f, 0.3f}, {0.36f, 0.05f}, {0.2f, -0.12f},
                 {0.19f, -0.2f}, {0.f, -0.2f}}, 24),
        c);
  k.Add(Moved(Primitives::Cylinder(0.2f, 0.34f, 18), At({0.f, -0.35f, 0.f})), kMetal);
  for (int i = 0; i < 3; ++i) {
    k.Add(Moved(Primitives::Torus(0.2f, 0.03f, 18, 6), At({0.f, -0.25f - 0.1f * static_cast<float>(i), 0.f})), kMetal,
          Item::kNoHull);
  }
  k.Add(Moved(Revolve({{0.f, -0.52f}, {0.12f, -0.52f}, {0.06f, -0.62f}, {0.f, -0.63f}}, 12, 40.f), mat4(1.f)), kDark);
}

void Book(Item& k, vec4 c) {
  k.Add(Moved(Primitives::RoundedBox({0.6f, 0.04f, 0.8f}, 0.02f, 1), At({0.f, 0.16f, 0.f})), c);
  k.Add(Moved(Primitives::RoundedBox({0.6f, 0.04f, 0.8f}, 0.02f, 1), At({0.f, -0.16f, 0.f})), c);
  // The spine closes the -x side, and the block of pages is left visible on the other three.
  k.Add(Moved(Primitives::RoundedBox({0.06f, 0.2f, 0.8f}, 0.04f, 2), At({-0.56f, 0.f, 0.f})), c);
  k.Add(Primitives::Box({0.56f, 0.13f, 0.76f}), kCreamTone);
  k.Add(Moved(Primitives::Box({0.6f, 0.005f, 0.06f}), At({0.02f, 0.2f, 0.4f})), kGoldTone, Item::kNoHull);
}

void Pencil(Item& k, vec4 c) {
  k.Add(Moved(Faceted({{0.f, 0.6f}, {0.14f, 0.6f}, {0.14f, -0.6f}, {0.f, -0.6f}}, 6, 30.f), Turn(-90.f, kZ)), c);
  k.Add(Moved(Faceted({{0.f, 0.f}, {0.14f, 0.f}, {0.05f, -0.26f}, {0.f, -0.26f}}, 6, 30.f),
              At({0.6f, 0.f, 0.f}) * Turn(90.f, kZ)),
        kCreamTone);
  k.Add(Moved(Primitives::Cone(0.052f, 0.1f, 8), At({0.9f, 0.f, 0.f}) * Turn(-90.f, kZ)), kDark);
  // Band and eraser stay inside the body's flats, so the pencil rests on a flat and stops.
  k.Add(Moved(Faceted({{0.f, 0.08f}, {0.119f, 0.08f}, {0.119f, -0.08f}, {0.f, -0.08f}}, 6, 30.f),
              At({-0.66f, 0.f, 0.f}) * Turn(90.f, kZ)),
        kMetal);
  k.Add(Moved(Primitives::Capsule(0.115f, 0.3f, 16, 4), At({-0.78f, 0.f, 0.f}) * Turn(90.f, kZ)),
        vec4(1.f, 0.58f, 0.66f, 1.f));
}

void Candle(Item& k, vec4 c) {
  k.Add(Primitives::Cylinder(0.26f, 1.f, 20), c);
  k.Add(Moved(Primitives::Cylinder(0.028f, 0.14f, 8), At({0.f, 0.55f, 0.f})), kDark);
  k.Add(Moved(Revolve({{0.f, 0.95f}, {0.05f, 0.85f}, {0.1f, 0.72f}, {0.08f, 0.64f}, {0.f, 0.6f}}, 14), mat4(1.f)),
        kBeak);
  for (int i = 0; i < 4; ++i) {
    const float a = 90.f * static_cast<float>(i) + 20.f;
    // Four runs of wax a quarter turn apart, shortening from 0.3 to 0.15.
    k.Add(Moved(Primitives::Capsule(0.05f, 0.3f - 0.05f * static_cast<float>(i), 8, 3),
                Turn(a, kY) * At({0.255f, 0.38f, 0.f})),
          c, Item::kNoHull);
  }
  k.Add(Moved(Primitives::Cylinder(0.42f, 0.08f, 24), At({0.f, -0.52f, 0.f})), kGoldTone);
}

// --- gems, coins and shapes -----------------------------------------------------------------

void Crown(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.1f}, {0.5f, 0.1f}, {0.52f, -0.3f}, {0.f, -0.3f}}, 28, 40.f), c);
  for (int i = 0; i < 5; ++i) {
    const float a = 72.f * static_cast<float>(i);
    k.Add(Moved(Faceted({{0.f, 0.36f}, {0.13f, 0.f}, {0.f, 0.f}}, 4, 45.f),
                Turn(a, kY) * At({0.42f, 0.08f, 0.f}) * Stretch({0.5f, 1.f, 1.f})),
          c);
    k.Add(Moved(Ball(0.05f, 8, 6), Turn(a, kY) * At({0.47f, 0.48f, 0.f})), c);
    // The extra 36 degrees is half the spacing of the points, so the stones sit between them. Red
    // and blue alternate by index, and as five is odd, stones 4 and 0 are neighbours of the same
    // red.
    k.Add(Moved(Ball(0.07f, 10, 6), Turn(a + 36.f, kY) * At({0.51f, -0.1f, 0.f})),
          i % 2 == 0 ? kRedTone : vec4(0.3f, 0.5f, 1.f, 1.f));
  }
}

void Gem(Item& k, vec4 c) {
  k.Add(Faceted({{0.f, 0.3f}, {0.42f, 0.3f}, {0.72f, 0.08f}, {0.f, -0.7f}}, 10), c);
}

void Coin(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.06f}, {0.5f, 0.06f}, {0.5f, 0.1f}, {0.6f, 0.1f}, {0.6f, -0.1f}, {0.5f, -0.1f}, {0.5f, -0.06f},
                 {0.f, -0.06f}}, 36, 40.f),
        c);
  for (float side : {-1.f, 1.f}) {
    // The star is 0.06 thick and centred on the coin's face at 0.06, so it reaches 0.09 and stays
    // below the rim's 0.1. The coin lies on its rim, which is why the star needs no collider.
    k.Add(Moved(Slab({Star(5, 0.34f, 0.15f)}, 0.06f), At({0.f, side * 0.06f, 0.f}) * Turn(90.f, kX)), c,
          Item::kNoHull);
  }
}

void Ring(Item& k, vec4 c) {
  // Colours with more blue than red, such as blue and purple, get a silvery band; gold, red and
  // lime get the golden one.
  const vec4 band = c.b > c.r ? kMetal : kGoldTone;
  k.Add(Moved(Primitives::Torus(0.48f, 0.08f, 32, 10), Turn(90.f, kX)), band, Item::kNoHull);
  // The collider is cut into four quarters so that the finger hole stays open, using a coarser
  // ring than the drawn one.
  for (int p = 0; p < 4; ++p) {
    engine::Mesh piece = Moved(Primitives::Torus(0.48f, 0.08f, 8, 6), Turn(90.f, kX));
    std::vector<vec3> pts;
    for (const vec3& q : piece.positions) {
      const float a = std::atan2(q.y, q.x) * 180.f / kPi + 180.f;
      // Each quarter takes one degree extra at both ends. Vertices lying on a boundary, such as 90
      // degrees, then belong to the pieces on both sides, and the pieces meet without a gap
      // despite rounding.
      if (a >= 90.f * static_cast<float>(p) - 1.f && a <= 90.f * static_cast<float>(p + 1) + 1.f) pts.push_back(q);
    }
    k.hulls.push_back(pts);
  }
  k.Add(Moved(Faceted({{0.f, 0.12f}, {0.14f, 0.12f}, {0.22f, 0.f}, {0.f, -0.18f}}, 8), At({0.f, 0.68f, 0.f})), c,
        k.NextHull());
}

void Magnet(Item& k, vec4 c) {
  std::vector<vec3> path{{-0.4f, -0.6f, 0.f}, {-0.4f, -0.3f, 0.f}};
  for (const vec3& p : Arc({0.f, 0.f, 0.f}, 0.4f, 180.f, 0.f, 14)) path.push_back(p);
  path.push_back({0.4f, -0.3f, 0.f});
  path.push_back({0.4f, -0.6f, 0.f});
  // Drops the first and last points, so the coloured tube ends at y = -0.3 on both legs. The metal
  // ends, centred at -0.45 and 0.3 long, take over from there down to -0.6. The remaining 17
  // points divide evenly into four pieces.
  std::vector<vec3> body(path.begin() + 1, path.end() - 1);
  AddBentTube(k, body, std::vector<float>(body.size(), 0.17f), c, 4, 14);
  for (float side : {-1.f, 1.f}) {
    k.Add(Moved(Primitives::Cylinder(0.17f, 0.3f, 14), At({side * 0.4f, -0.45f, 0.f})), kMetal, k.NextHull());
  }
}

void Heart(Item& k, vec4 c) {
  Contour h;
  // The familiar heart curve, scaled so that x spans -1 to 1. At t = 0 it gives the notch at y =
  // 5/16 = 0.31, and at t = pi the tip at -17/16 = -1.06. The collider is convex and bridges the
  // notch.
  for (int i = 0; i < 64; ++i) {
    const float t = 2.f * kPi * static_cast<float>(i) / 64.f;
    const float s = std::sin(t);
    h.emplace_back(s * s * s,
                   (13.f * std::cos(t) - 5.f * std::cos(2.f * t) - 2.f * std::cos(3.f * t) - std::cos(4.f * t)) / 16.f);
  }
  k.Add(Slab({h}, 0.5f), c);
}

void StarItem(Item& k, vec4 c) { k.Add(Slab({Star(5, 1.f, 0.45f)}, 0.42f), c); }

void Moon(Item& k, vec4 c) {
  // The outer disc less an offset disc; the horns are where the two circles cross.
  const float r0 = 1.f, r1 = 0.85f, offset = 0.5f;
  // The circles cross at x = (1 - 0.7225 + 0.25) / 1 = 0.5275 and y = 0.85 above and below the
  // axis. The square root below needs the circles to cross, so a change to the radii or the offset
  // must keep that.
  const float x = (r0 * r0 - r1 * r1 + offset * offset) / (2.f * offset);
  const float y = std::sqrt(r0 * r0 - x * x);
  const float outerFrom = std::atan2(y, x), innerFrom = std::atan2(-y, x - offset);
  Contour m;
  for (int i = 0; i <= 40; ++i) {
    // Runs counter-clockwise from the upper horn at about 58 degrees, round the far side, to the
    // lower horn at about 302.
    const float t = outerFrom + (2.f * kPi - 2.f * outerFrom) * static_cast<float>(i) / 40.f;
    m.emplace_back(r0 * std::cos(t), r0 * std::sin(t));
  }
  // Comes back clockwise along the inner circle from the lower horn to the upper, passing its
  // leftmost point at x = -0.35. The loop leaves out both ends because the outer arc already holds
  // the horns.
  for (int i = 1; i < 32; ++i) {
    const float t = innerFrom + (-2.f * kPi - 2.f * innerFrom) * static_cast<float>(i) / 32.f;
    m.emplace_back(offset + r1 * std::cos(t), r1 * std::sin(t));
  }
  k.Add(Slab({m}, 0.4f), c);
}

void Cloud(Item& k, vec4 c) {
  // The first three numbers are a puff's centre and the fourth its radius.
  const vec4 puffs[] = {{-0.55f, -0.1f, 0.f, 0.33f}, {-0.18f, 0.12f, 0.f, 0.42f}, {0.25f, 0.08f, 0.f, 0.38f},
                        {0.6f, -0.1f, 0.f, 0.3f}, {0.f, -0.2f, 0.f, 0.32f}};
  for (const vec4& p : puffs) {
    k.Add(Moved(Ball(p.w, 18, 12), At(vec3(p)) * Stretch({1.f, 1.f, 0.75f})), c);
  }
}

void Bolt(Item& k, vec4 c) {
  k.Add(Slab({{{-0.1f, 1.f}, {-0.55f, -0.1f}, {-0.05f, -0.1f}, {-0.25f, -1.f}, {0.55f, 0.2f}, {0.05f, 0.2f},
               {0.35f, 1.f}}},
             0.35f),
        c);
}

// --- animals and more ---------------------------------------------------------------------------

void Fish(Item& k, vec4 c) {
  k.Add(Moved(Ball(0.5f, 22, 14), Stretch({1.2f, 0.7f, 0.4f})), c);
  k.Add(Slab({{{-0.5f, 0.f}, {-0.95f, 0.38f}, {-0.85f, 0.f}, {-0.95f, -0.38f}}}, 0.12f), c);
  k.Add(Slab({{{-0.2f, 0.3f}, {0.1f, 0.34f}, {0.05f, 0.52f}}}, 0.08f), c);
  for (float side : {-1.f, 1.f}) {
    k.Add(Moved(Ball(0.08f, 10, 6), At({0.36f, 0.08f, side * 0.16f}) * Stretch({1.f, 1.f, 0.5f})), kSnow,
          Item::kNoHull);
    // The pupil reaches z = 0.19 + 0.0225 = 0.2125 and the white 0.16 + 0.04 = 0.2, so the dark
    // part shows in front.
    k.Add(Moved(Ball(0.045f, 8, 6), At({0.38f, 0.08f, side * 0.19f}) * Stretch({1.f, 1.f, 0.5f})), kDark,
          Item::kNoHull);
  }
}

void Snowman(Item& k, vec4 c) {
  k.Add(Moved(Ball(0.42f, 20, 14), At({0.f, -0.45f, 0.f})), kSnow);
  k.Add(Moved(Ball(0.3f, 18, 12), At({0.f, 0.1f, 0.f})), kSnow);
  k.Add(Moved(Ball(0.22f, 16, 10), At({0.f, 0.52f, 0.f})), kSnow);
  k.Add(Moved(Primitives::Cone(0.05f, 0.22f, 8), At({0.f, 0.52f, 0.3f}) * Turn(90.f, kX)), kBeak);
  // The variant's colour goes to the scarf and hat, while the body stays snow-coloured whatever
  // the family.
  k.Add(Moved(Primitives::Torus(0.22f, 0.07f, 20, 8), At({0.f, 0.32f, 0.f})), c);
  k.Add(Moved(Primitives::Cylinder(0.16f, 0.26f, 16), At({0.f, 0.82f, 0.f})), c);
  k.Add(Moved(Primitives::Cylinder(0.26f, 0.04f, 18), At({0.f, 0.7f, 0.f})), c);
  for (float y : {0.f, 0.15f}) k.Add(Moved(Ball(0.04f, 8, 6), At({0.f, y, 0.29f})), kDark);
}

void Bone(Item& k, vec4 c) {
  k.Add(Moved(Primitives::Capsule(0.12f, 1.3f, 14, 4), Turn(90.f, kZ)), c);
  for (float x : {-0.65f, 0.65f}) {
    for (float y : {-0.13f, 0.13f}) k.Add(Moved(Ball(0.18f, 14, 10), At({x, y, 0.f})), c);
  }
}

void TrafficCone(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.75f}, {0.08f, 0.75f}, {0.36f, -0.45f}, {0.f, -0.45f}}, 24, 40.f), c);
  for (float y : {0.05f, 0.4f}) {
    const float r = 0.08f + (0.75f - y) / 1.2f * 0.28f;
    k.Add(Moved(Revolve({{0.f, 0.06f}, {r - 0.018f, 0.06f}, {r + 0.012f, -0.06f}, {0.f, -0.06f}}, 24, 40.f), At({0.f, y, 0.f})),
          kSnow, Item::kNoHull);
  }
  k.Add(Moved(Primitives::RoundedBox({0.5f, 0.06f, 0.5f}, 0.04f, 2), At({0.f, -0.5f, 0.f})), c);
}

void Trophy(Item& k, vec4 c) {
  k.Add(Revolve({{0.f, 0.7f}, {0.42f, 0.7f}, {0.38f, 0.35f}, {0.22f, 0.1f}, {0.07f, 0.f}, {0.06f, -0.3f},
                 {0.2f, -0.4f}, {0.f, -0.4f}}, 24, 40.f),
        c);
  k.Add(Moved(Primitives::RoundedBox({0.3f, 0.1f, 0.3f}, 0.03f, 2), At({0.f, -0.48f, 0.f})), kStem);
  for (float side : {-1.f, 1.f}) {
    // The two sweeps mirror each other: on the right from 100 down to -100 degrees through 0, on
    // the left from 80 up to 280 through 180. Both bulge away from the cup, with their ends tucked
    // into it.
    AddBentTube(k, Arc({side * 0.38f, 0.42f, 0.f}, 0.17f, side > 0 ? 100.f : 80.f, side > 0 ? -100.f : 280.f, 10),
                std::vector<float>(11, 0.045f), c, 2, 8);
  }
}


// --- things with a shape of their own ---------------------------------------------------------

Contour Ellipse(vec2 centre, vec2 radii, float degrees, int points) {
  Contour c;
  const float t0 = degrees * kPi / 180.f;
  for (int i = 0; i < points; ++i) {
    const float t = 2.f * kPi * static_cast<float>(i) / points;
    const vec2 p(radii.x * std::cos(t), radii.y * std::sin(t));
    // Rotates the point about the ellipse's own middle before moving it to `centre`, so a tilt
    // does not shift the shape.
    c.push_back(centre + vec2(p.x * std::cos(t0) - p.y * std::sin(t0), p.x * std::sin(t0) + p.y * std::cos(t0)));
  }
  return c;
}

void Butterfly(Item& k, vec4 c) {
  for (float side : {-1.f, 1.f}) {
    // Wings, feelers and body are seven separate pieces, so the collider keeps the notches between
    // the wings. The angles carry `side`, which mirrors the left against the right.
    k.Add(Slab({Ellipse({side * 0.5f, 0.28f}, {0.48f, 0.34f}, side * 30.f, 28)}, 0.1f), c, k.NextHull());
    k.Add(Slab({Ellipse({side * 0.34f, -0.32f}, {0.32f, 0.24f}, -side * 35.f, 24)}, 0.1f), c, k.NextHull());
    for (vec3 spot : {vec3(side * 0.62f, 0.36f, 0.f), vec3(side * 0.36f, -0.38f, 0.f)}) {
      // At 0.12 the spot is longer than the wing's 0.1 is thick, so the one cylinder shows on both
      // faces.
      k.Add(Moved(Primitives::Cylinder(0.1f, 0.12f, 14), At(spot) * Turn(90.f, kX)), kSnow, Item::kNoHull);
    }
    k.Add(Tube(Curve({side * 0.03f, 0.5f, 0.f}, {side * 0.08f, 0.75f, 0.f}, {side * 0.25f, 0.85f, 0.f}, 6), 0.022f, 6),
          kDark, k.NextHull());
  }
  k.Add(Primitives::Capsule(0.09f, 1.05f, 12, 4), kDark, k.NextHull());
}

void Hammer(Item& k, vec4 c) {
  k.Add(Moved(Primitives::RoundedBox({0.08f, 0.62f, 0.08f}, 0.05f, 2), At({0.f, -0.2f, 0.f})), c);
  k.Add(Moved(Primitives::RoundedBox({0.1f, 0.18f, 0.1f}, 0.05f, 2), At({0.f, -0.72f, 0.f})), kDark);
  // The head starts a second piece; merged with the handle, the hull would fill the corners of the
  // T.
  k.Add(Moved(Primitives::RoundedBox({0.36f, 0.13f, 0.13f}, 0.04f, 2), At({0.05f, 0.5f, 0.f})), kMetal, k.NextHull());
  k.Add(Moved(Faceted({{0.f, 0.f}, {0.13f, 0.f}, {0.05f, -0.28f}, {0.f, -0.28f}}, 4, 45.f),
              At({-0.3f, 0.5f, 0.f}) * Turn(-90.f, kZ)),
        kMetal, k.NextHull());
}

void Scissors(Item& k, vec4 c) {
  for (float side : {-1.f, 1.f}) {
    k.Add(Slab({Ellipse({side * 0.26f, -0.52f}, {0.22f, 0.17f}, 0.f, 24), Ellipse({side * 0.26f, -0.52f}, {0.13f, 0.09f}, 0.f, 20)},
               0.12f),
          c, k.NextHull());
    // The outline starts on one side of x = 0 by the handle and ends on the other at the tip, so
    // the two blades cross at the pivot. They overlap in the same plane, and the thicknesses 0.07
    // and 0.08 keep their faces from coinciding.
    k.Add(Slab({{{side * 0.12f, -0.38f}, {side * 0.05f, -0.4f}, {-side * 0.06f, 0.f}, {-side * 0.2f, 0.85f},
                 {-side * 0.12f, 0.86f}, {side * 0.06f, 0.f}}},
               side > 0.f ? 0.07f : 0.08f),
          kMetal, k.NextHull());
  }
  k.Add(Moved(Primitives::Cylinder(0.06f, 0.16f, 12), Turn(90.f, kX)), kDark, Item::kNoHull);
}

void Anchor(Item& k, vec4 c) {
  k.Add(Moved(Primitives::RoundedBox({0.09f, 0.55f, 0.09f}, 0.04f, 2), At({0.f, 0.05f, 0.f})), c);
  k.Add(Moved(Primitives::RoundedBox({0.32f, 0.07f, 0.09f}, 0.03f, 2), At({0.f, 0.4f, 0.f})), c, k.NextHull());
  k.Add(Moved(Primitives::Torus(0.15f, 0.06f, 20, 8), At({0.f, 0.74f, 0.f}) * Turn(90.f, kX)), c, k.NextHull());
  AddBentTube(k, Arc({0.f, -0.2f, 0.f}, 0.52f, 200.f, 340.f, 14), std::vector<float>(15, 0.085f), c, 3, 10);
  for (float side : {-1.f, 1.f}) {
    // The ends of the arc above, written out: 200 and 340 degrees are both 20 below the
    // horizontal, giving about (0.49, -0.38) and its mirror image. Changing the arc's radius,
    // centre or angles means changing this too.
    const vec3 tip(side * 0.52f * std::cos(20.f * kPi / 180.f), -0.2f - 0.52f * std::sin(20.f * kPi / 180.f), 0.f);
    k.Add(Moved(Faceted({{0.f, 0.2f}, {0.12f, -0.04f}, {0.f, -0.04f}}, 4, 45.f), At(tip) * Turn(side * -20.f, kZ) *
                                                                                    Stretch({1.f, 1.f, 0.6f})),
          c, k.NextHull());
  }
}

void Sailboat(Item& k, vec4 c) {
  k.Add(Slab({{{-0.75f, -0.2f}, {0.8f, -0.2f}, {0.55f, -0.55f}, {-0.55f, -0.55f}}}, 0.42f, 20.f), c);
  k.Add(Moved(Primitives::Cylinder(0.035f, 1.15f, 8), At({0.f, 0.35f, 0.f})), kStem, k.NextHull());
  k.Add(Slab({{{0.05f, -0.12f}, {0.62f, -0.12f}, {0.05f, 0.88f}}}, 0.05f), kSnow, k.NextHull());
  k.Add(Slab({{{-0.05f, -0.1f}, {-0.45f, -0.1f}, {-0.05f, 0.62f}}}, 0.05f), kSnow, k.NextHull());
  // Piece 1 is the mast, named by number, so the pennant relies on the mast being the second part
  // added.
  k.Add(Moved(Primitives::Box({0.12f, 0.05f, 0.02f}), At({0.06f, 0.9f, 0.f})), kRedTone, 1);
}

void Glasses(Item& k, vec4 c) {
  for (float side : {-1.f, 1.f}) {
    // The lens opening is a hole in the drawn frame, but the rim's collider piece is a filled
    // disc.
    k.Add(Slab({Circle({side * 0.42f, 0.f}, 0.34f, 28), Circle({side * 0.42f, 0.f}, 0.25f, 24)}, 0.1f), c, k.NextHull());
    AddBentTube(k, {{side * 0.74f, 0.06f, 0.f}, {side * 0.78f, 0.06f, -0.2f}, {side * 0.78f, 0.06f, -0.7f},
                    {side * 0.78f, -0.06f, -0.85f}},
                std::vector<float>(4, 0.035f), c, 2, 8);
  }
  AddBentTube(k, Arc({0.f, -0.02f, 0.f}, 0.11f, 20.f, 160.f, 8), std::vector<float>(9, 0.04f), c, 1, 8);
}

void TennisRacket(Item& k, vec4 c) {
  k.Add(Slab({Ellipse({0.f, 0.3f}, {0.42f, 0.55f}, 0.f, 32), Ellipse({0.f, 0.3f}, {0.35f, 0.48f}, 0.f, 28)}, 0.18f), c);
  for (int i = -2; i <= 2; ++i) {
    // The half length of a string is the inner ellipse's height at that x, so it ends at the
    // frame: at x = 0.24 it is 0.48 * 0.728 = 0.35. The outermost strings, at 0.24 of 0.35 and
    // 0.32 of 0.48, keep the square roots away from negative numbers; wider spacing might not.
    const float x = 0.12f * static_cast<float>(i), h = 0.48f * std::sqrt(1.f - (x / 0.35f) * (x / 0.35f));
    k.Add(Moved(Primitives::Box({0.012f, h, 0.012f}), At({x, 0.3f, 0.f})), kSnow, Item::kNoHull);
    const float y = 0.3f + 0.16f * static_cast<float>(i), w = 0.35f * std::sqrt(1.f - ((y - 0.3f) / 0.48f) * ((y - 0.3f) / 0.48f));
    k.Add(Moved(Primitives::Box({w, 0.012f, 0.012f}), At({0.f, y, 0.f})), kSnow, Item::kNoHull);
  }
  k.Add(Slab({{{-0.06f, -0.3f}, {0.06f, -0.3f}, {0.2f, -0.22f}, {-0.2f, -0.22f}}}, 0.08f), c, k.NextHull());
  // Shares the piece of the throat added just before it.
  k.Add(Moved(Primitives::RoundedBox({0.06f, 0.32f, 0.06f}, 0.03f, 2), At({0.f, -0.58f, 0.f})), kCreamTone,
        k.NextHull() - 1);
}

void Guitar(Item& k, vec4 c) {
  k.Add(Slab({Circle({0.f, -0.42f}, 0.42f, 32)}, 0.22f), c);
  // The upper disc gets its own piece, so the waist between the two discs is kept in the collider.
  k.Add(Slab({Circle({0.f, 0.08f}, 0.31f, 28)}, 0.22f), c, k.NextHull());
  k.Add(Moved(Primitives::Cylinder(0.12f, 0.04f, 18), At({0.f, -0.2f, 0.11f}) * Turn(90.f, kX)), kDark, Item::kNoHull);
  k.Add(Moved(Primitives::Box({0.06f, 0.38f, 0.05f}), At({0.f, 0.62f, 0.02f})), kStem, k.NextHull());
  k.Add(Moved(Primitives::RoundedBox({0.1f, 0.12f, 0.05f}, 0.03f, 2), At({0.f, 1.05f, 0.02f})), kStem, k.NextHull() - 1);
  k.Add(Moved(Primitives::Box({0.14f, 0.04f, 0.03f}), At({0.f, -0.62f, 0.12f})), kDark, Item::kNoHull);
}

void Clover(Item& k, vec4 c) {
  Contour heart;
  for (int i = 0; i < 40; ++i) {
    const float t = 2.f * kPi * static_cast<float>(i) / 40.f;
    const float s = std::sin(t);
    heart.emplace_back(0.3f * s * s * s,
                       0.3f * (13.f * std::cos(t) - 5.f * std::cos(2.f * t) - 2.f * std::cos(3.f * t) - std::cos(4.f * t)) / 16.f);
  }
  // Four leaves at 45, 135, 225 and 315 degrees. The heart's tip at 0.3 * -1.0625 = -0.319 is
  // flipped to +0.319 and lowered by 0.3, so it ends 0.019 past the middle and the leaves overlap
  // there.
  for (int i = 0; i < 4; ++i) {
    // Each leaf's point at the centre.
    k.Add(Moved(Slab({heart}, 0.16f), Turn(90.f * static_cast<float>(i) + 45.f, kZ) * At({0.f, -0.3f, 0.f}) * Turn(180.f, kZ)),
          c, k.NextHull());
  }
  AddBentTube(k, Curve({0.f, 0.f, 0.f}, {0.05f, -0.45f, 0.f}, {0.25f, -0.75f, 0.f}, 8), std::vector<float>(9, 0.04f),
              kLeaf, 2, 8);
}

using Builder = void (*)(Item&, vec4);

// One row of the catalogue. The colour list is a view of a fixed array and copying a row does not
// copy its elements, so rows are meant to stay in the static table.
struct Trinket {
  const char* name;
  Builder build;
  // The colour families it may come in; the order below picks one per template.
  std::initializer_list<Family> colours;
};

// A row's position is the object number used by `kOrder` and by the public functions, so moving a
// row changes what the existing order entries mean. `FamiliesOf` reports the colours in the
// sequence written here.
const Trinket kTrinkets[ItemMeshes::kObjectCount] = {
    {"apple", Apple, {kRed, kLime, kYellow, kGreen, kPink}},
    {"rubber duck", Duck, {kYellow, kWhite, kPink, kSky, kOrange, kLime}},
    {"mug", Mug, {kWhite, kTeal, kRed, kBlue, kYellow, kPink, kSky}},
    {"star", StarItem, {kGold, kOrange, kYellow, kSky, kPink, kPurple, kTeal, kWhite}},
    {"doughnut", Doughnut, {kPink, kBrown, kWhite, kSky, kYellow, kLime}},
    {"leaf", LeafItem, {kGreen, kOrange, kRed, kYellow, kLime, kBrown}},
    {"toy car", ToyCar, {kRed, kBlue, kYellow, kLime, kOrange, kTeal, kPurple}},
    {"bottle", Bottle, {kGreen, kSky, kBrown, kBlue, kTeal, kLime}},
    {"banana", Banana, {kYellow, kLime, kGreen, kGold, kBrown}},
    {"die", Die, {kWhite, kRed, kLime, kSky, kCream}},
    {"fish", Fish, {kOrange, kTeal, kBlue, kPink, kYellow, kPurple, kLime}},
    {"cupcake", Cupcake, {kPink, kSky, kWhite, kBrown, kLime, kPurple}},
    {"key", Key, {kGold, kSilver, kOrange, kTeal, kBrown}},
    {"mushroom", Mushroom, {kRed, kBrown, kOrange, kCream, kPurple}},
    {"rocket", Rocket, {kRed, kBlue, kOrange, kTeal, kPurple, kLime}},
    {"heart", Heart, {kRed, kPink, kPurple, kOrange, kSky}},
    {"pear", Pear, {kLime, kYellow, kGreen, kBrown, kGold}},
    {"light bulb", LightBulb, {kYellow, kWhite, kSky, kOrange, kLime}},
    {"guitar", Guitar, {kRed, kOrange, kBrown, kBlue, kYellow, kTeal}},
    {"shell", Shell, {kPink, kCream, kOrange, kWhite, kSky}},
    {"snowman", Snowman, {kRed, kBlue, kGreen, kPurple, kOrange, kTeal}},
    {"pencil", Pencil, {kYellow, kRed, kBlue, kGreen, kPurple, kOrange, kTeal}},
    {"grapes", Grapes, {kPurple, kLime, kGreen, kRed, kPink}},
    {"lollipop", Lollipop, {kRed, kBlue, kGreen, kOrange, kPink, kPurple, kYellow}},
    {"book", Book, {kRed, kBlue, kGreen, kPurple, kOrange, kTeal, kBrown}},
    {"coin", Coin, {kGold, kSilver, kOrange, kBrown}},
    {"flower", Flower, {kPink, kWhite, kPurple, kRed, kSky, kOrange, kYellow}},
    {"ice-cream cone", IceCream, {kPink, kWhite, kBrown, kLime, kYellow, kSky}},
    {"beach ball", BeachBall, {kRed, kBlue, kOrange, kLime, kPurple, kTeal}},
    {"candle", Candle, {kWhite, kRed, kSky, kPink, kPurple, kYellow, kLime}},
    {"gem", Gem, {kPurple, kBlue, kTeal, kRed, kLime, kSky, kPink}},
    {"butterfly", Butterfly, {kBlue, kOrange, kYellow, kPurple, kPink, kTeal, kSky}},
    {"wrapped sweet", WrappedSweet, {kRed, kPurple, kLime, kBlue, kOrange, kPink, kTeal}},
    {"spinning top", SpinningTop, {kRed, kBlue, kTeal, kPurple, kYellow}},
    {"balloon", Balloon, {kRed, kBlue, kYellow, kPink, kLime, kPurple, kOrange}},
    {"carrot", Carrot, {kOrange, kPurple, kYellow, kRed}},
    {"cloud", Cloud, {kWhite, kSky, kSilver, kPink, kCream}},
    {"tennis racket", TennisRacket, {kRed, kBlue, kLime, kOrange, kPurple, kYellow}},
    {"glasses", Glasses, {kRed, kBlue, kPurple, kTeal, kPink, kBrown, kGold}},
    {"clover", Clover, {kGreen, kLime, kTeal}},
    {"ice lolly", Popsicle, {kOrange, kPink, kPurple, kLime, kRed, kSky}},
    {"crown", Crown, {kGold, kSilver, kPink, kSky}},
    {"teapot", Teapot, {kWhite, kPink, kSky, kTeal, kYellow, kLime}},
    {"cherries", Cherries, {kRed, kGold, kPink, kPurple}},
    {"hammer", Hammer, {kRed, kBlue, kYellow, kOrange, kLime, kTeal}},
    {"cactus", Cactus, {kGreen, kLime, kTeal}},
    {"moon", Moon, {kYellow, kSky, kWhite, kGold, kCream}},
    {"sailboat", Sailboat, {kRed, kBlue, kTeal, kYellow, kOrange, kBrown}},
    {"strawberry", Strawberry, {kRed, kPink, kWhite, kYellow}},
    {"magnet", Magnet, {kRed, kBlue, kPurple, kOrange, kGreen}},
    {"lemon", Lemon, {kYellow, kLime, kGreen, kOrange}},
    {"trophy", Trophy, {kGold, kSilver, kOrange}},
    {"bone", Bone, {kWhite, kCream, kSilver, kBrown}},
    {"pine tree", PineTree, {kGreen, kTeal, kLime, kWhite}},
    {"cake slice", CakeSlice, {kPink, kBrown, kWhite, kLime, kYellow}},
    {"lightning bolt", Bolt, {kYellow, kOrange, kTeal, kSky, kPurple}},
    {"traffic cone", TrafficCone, {kOrange, kLime, kRed, kYellow}},
    {"watermelon slice", Watermelon, {kRed, kYellow, kPink, kOrange}},
    {"ring", Ring, {kGold, kBlue, kRed, kLime, kPurple}},
    {"acorn", Acorn, {kBrown, kLime, kGold, kOrange}},
    {"anchor", Anchor, {kSilver, kBlue, kRed, kGold, kTeal}},
    {"candy cane", CandyCane, {kRed, kGreen, kBlue, kPurple, kOrange}},
    {"pineapple", Pineapple, {kGold, kOrange, kYellow}},
    {"scissors", Scissors, {kRed, kBlue, kOrange, kPurple, kLime, kTeal, kPink}},
};

// Template index to object and colour family. Worked out by the order search in
// tests/content/meshes (OrderSearch.cpp) from the measured silhouettes and lit colours, so that
// templates alike in shape are never near each other in a colour a player could mix up.
struct Template {
  // A row of `kTrinkets`.
  int object;
  Family family;
};
#include "content/meshes/ItemOrder.inc"
// Checks the number of entries, not their values: an object or family out of range in the list
// would get past it.
static_assert(sizeof(kOrder) / sizeof(kOrder[0]) == ItemMeshes::kCount, "one entry per template");

using Built = ItemMeshes::Built;

// Index 7 with the yellow duck gives "item_007_rubber_duck_yellow". `snprintf` cuts a longer text
// to 63 characters and still ends it with a zero.
std::string TemplateName(int object, int family, int index) {
  char name[64];
  std::snprintf(name, sizeof name, "item_%03d_%s_%s", index, kTrinkets[object].name, kFamilyNames[family]);
  for (char* c = name; *c != '\0'; ++c) {
    // Spaces and hyphens become underscores, so "ice-cream cone" turns into "ice_cream_cone". The
    // minus sign of index -1, which `BuildVariant` passes, is replaced as well and gives
    // "item__01_".
    if (*c == ' ' || *c == '-') *c = '_';
  }
  return name;
}

// Runs the object's builder, fits the result to the common size, applies the same fit to the
// collider points and thins them out. It reads constant tables and writes its own locals, which is
// what lets `BuildAll` run it on several threads.
Built BuildItem(int object, int family, int index) {
  const vec4 colour = kFamilyColors[family];
  Item item;
  kTrinkets[object].build(item, colour);
  engine::Mesh& mesh = item.mesh;
  // The base colour names the kind, even where the parts carry their own tones.
  if (mesh.HasColors()) mesh.baseColor = colour;
  const engine::MeshBounds b = mesh.Bounds();
  const vec3 size = b.Size();
  // The longest side becomes `kExtent` and the others keep their proportions: an item 2 by 1 by
  // 0.5 is scaled by `kExtent` / 2. Builders can therefore work in whatever size suits them.
  const float scale = ItemMeshes::kExtent / std::max({size.x, size.y, size.z});
  // The move to the origin acts first and the scale second, so the offset is in the builder's
  // units. The centre is that of the bounding box, not the centre of mass.
  const mat4 fit = Stretch(vec3(scale)) * At(-b.Center());
  mesh.Transform(fit);
  std::vector<std::vector<vec3>> hulls;
  for (auto& points : item.hulls) {
    if (points.empty()) continue;
    std::vector<vec3> cloud;
    // The points were copied before the mesh was transformed, so they need the same matrix;
    // without it the collider would keep the builder's size and place.
    for (const vec3& p : points) cloud.push_back(vec3(fit * vec4(p, 1.f)));
    hulls.push_back(HullPoints::Of(cloud));
  }
  mesh.name = TemplateName(object, family, index);
  Built out;
  // One piece becomes a plain hull and several become a compound. Just one branch runs, so the two
  // moves from `hulls` do not clash.
  out.collider = hulls.size() == 1 ? engine::ShapeDesc::ConvexHull(std::move(hulls[0]))
                                   : engine::ShapeDesc::Compound(std::move(hulls));
  // `mesh` refers to the local item, so this must come after the last use of its contents and
  // name.
  out.mesh = std::move(mesh);
  return out;
}

// Two lists in step: entry i of both belongs to template i.
struct Tables {
  std::vector<engine::Mesh> meshes;
  std::vector<engine::ShapeDesc> colliders;
};

const Tables& Everything() {
  // A function-local static is built by the first caller while other threads wait for it. Nothing
  // run by `BuildAll` may call `All()` or `Colliders()`, since a worker would wait for a table
  // that is itself waiting for the worker.
  static const Tables tables = [] {
    Tables t;
    std::vector<Built> built = ItemMeshes::BuildAll();
    t.meshes.reserve(built.size());
    t.colliders.reserve(built.size());
    for (Built& b : built) {
      t.meshes.push_back(std::move(b.mesh));
      t.colliders.push_back(std::move(b.collider));
    }
    return t;
  }();
  return tables;
}

}  // namespace

int ItemMeshes::ObjectOf(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::ObjectOf: index out of range");
  return kOrder[index].object;
}

int ItemMeshes::FamilyOf(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::FamilyOf: index out of range");
  return kOrder[index].family;
}

std::vector<int> ItemMeshes::FamiliesOf(int object) {
  TK_ASSERT(object >= 0 && object < kObjectCount, "ItemMeshes::FamiliesOf: object out of range");
  // Copies the families out as plain ints, so the caller owns the result.
  return {kTrinkets[object].colours.begin(), kTrinkets[object].colours.end()};
}

const char* ItemMeshes::ObjectName(int object) {
  TK_ASSERT(object >= 0 && object < kObjectCount, "ItemMeshes::ObjectName: object out of range");
  return kTrinkets[object].name;
}

const char* ItemMeshes::FamilyName(int family) {
  TK_ASSERT(family >= 0 && family < kFamilyCount, "ItemMeshes::FamilyName: family out of range");
  return kFamilyNames[family];
}

glm::vec4 ItemMeshes::FamilyColor(int family) {
  TK_ASSERT(family >= 0 && family < kFamilyCount, "ItemMeshes::FamilyColor: family out of range");
  return kFamilyColors[family];
}

engine::Mesh ItemMeshes::Build(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::Build: index out of range");
  // The collider is built as well and thrown away; a caller that needs both should use `BuildOne`,
  // which does the work once.
  return BuildItem(ObjectOf(index), FamilyOf(index), index).mesh;
}

engine::ShapeDesc ItemMeshes::BuildCollider(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::BuildCollider: index out of range");
  return BuildItem(ObjectOf(index), FamilyOf(index), index).collider;
}

ItemMeshes::Built ItemMeshes::BuildOne(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::BuildOne: index out of range");
  Built built = BuildItem(ObjectOf(index), FamilyOf(index), index);
  built.mesh.ShrinkToFit();  // the table keeps all of them for the whole run
  return built;
}

std::vector<ItemMeshes::Built> ItemMeshes::BuildAll() {
  // Independent and deterministic per index: built on a few threads, stored by index.
  std::vector<Built> out(kCount);
  // The vector has its full size beforehand and each index writes to its own element, so the
  // threads need no lock and no element moves under them.
  engine::ParallelFor(out.size(), [&out](std::size_t i) { out[i] = BuildOne(static_cast<int>(i)); });
  return out;
}

// Accepts pairings outside the object's own colour list, since it checks just the two ranges. The
// mesh belongs to no template, hence the index -1 in its name.
engine::Mesh ItemMeshes::BuildVariant(int object, int family) {
  TK_ASSERT(object >= 0 && object < kObjectCount, "ItemMeshes::BuildVariant: object out of range");
  TK_ASSERT(family >= 0 && family < kFamilyCount, "ItemMeshes::BuildVariant: family out of range");
  return BuildItem(object, family, -1).mesh;
}

// The first call to this or to `Colliders()` builds the whole catalogue; afterwards it returns at
// once. The reference stays valid until the program ends.
const std::vector<engine::Mesh>& ItemMeshes::All() { return Everything().meshes; }

const std::vector<engine::ShapeDesc>& ItemMeshes::Colliders() { return Everything().colliders; }

namespace {

// Weak pointers let an item go when its last user drops it, after which the next request builds it
// again. The mutex covers reads as well as writes of the slots, because one thread may replace a
// pointer while another looks at it.
struct LiveTable {
  std::mutex mutex;
  std::array<std::weak_ptr<const ItemMeshes::Built>, ItemMeshes::kCount> built;
};

LiveTable& Live() {
  static LiveTable table;
  return table;
}

}  // namespace

// Gives the same text that the built mesh carries, without building it.
std::string ItemMeshes::Name(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::Name: index out of range");
  return TemplateName(ObjectOf(index), FamilyOf(index), index);
}

std::shared_ptr<const ItemMeshes::Built> ItemMeshes::Shared(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "ItemMeshes::Shared: index out of range");
  LiveTable& table = Live();
  // Taking the reference needs no lock, as the array never changes size; what the slot holds is
  // touched under the mutex.
  std::weak_ptr<const Built>& slot = table.built[static_cast<std::size_t>(index)];
  {
    const std::lock_guard<std::mutex> lock(table.mutex);
    // `lock()` tests the pointer and takes a share in one step, so the item cannot vanish between
    // the check and its use. The inner braces release the mutex before the slow build starts.
    if (std::shared_ptr<const Built> built = slot.lock()) return built;
  }
  // Built outside the lock, so that several kinds build at once; a kind built twice at once is
  // the same, and the first one stored is the one shared.
  auto built = std::make_shared<const Built>(BuildOne(index));
  const std::lock_guard<std::mutex> lock(table.mutex);
  // Looks again because another thread may have stored the item meanwhile. If two threads both
  // miss index 5, the second to arrive here returns the first one's item, and its own copy is
  // freed on return, after the mutex is released.
  if (std::shared_ptr<const Built> first = slot.lock()) return first;
  slot = built;
  return built;
}

// Lists, in index order, the items handed out by `Shared` that somebody still holds; those in the
// full table are not included. The returned pointers keep their items alive for as long as the
// caller keeps the list.
std::vector<std::shared_ptr<const ItemMeshes::Built>> ItemMeshes::Alive() {
  LiveTable& table = Live();
  const std::lock_guard<std::mutex> lock(table.mutex);
  std::vector<std::shared_ptr<const Built>> alive;
  for (const auto& weak : table.built)
    if (auto built = weak.lock()) alive.push_back(std::move(built));
  return alive;
}

}  // namespace content
