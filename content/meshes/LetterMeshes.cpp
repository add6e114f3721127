/*
 * Turns the outlines of one bold font into 36 extruded, coloured letter meshes, and their convex
 * hulls for physics. FindFont gives Build a path. Build opens it with FreeType, takes one scale
 * from the height of H, then flattens, extrudes, centres and paints each character in CharAt
 * order. A failure before the loop turns the whole set into plain blocks, while one bad glyph
 * costs only its own mesh, so the list keeps 36 entries in index order either way. All and
 * Colliders keep their results for the life of the program, and Find looks up a character in All.
 */
#include "content/meshes/LetterMeshes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/Extruder.h"
#include "content/meshes/HullPoints.h"
#include "content/meshes/ItemMeshes.h"
#include "content/meshes/Primitives.h"
#include "engine/core/Assert.h"

namespace content {
namespace {

constexpr const char* kFontFile = "DejaVuSans-Bold.ttf";
constexpr const char* kUsualFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Largest gap between a flattened curve and the true one, in mesh units (cap height 2).
constexpr float kFlatness = 0.004f;
constexpr int kMaxCurveSteps = 16;

// Each letter's colour family, chosen with the item order (see ItemOrder.inc) so that letters
// alike in shape that share a word, or meet an item alike in shape, differ clearly in colour.
#include "content/meshes/LetterColours.inc"

// Collects one glyph while FreeType walks its outline. Points are scaled on arrival, so the
// flatness test works in mesh units whatever the font's design grid is.
struct OutlineSink {
  float scale = 1.f;
  std::vector<Contour> contours;
  // FreeType hands a curve callback only its control and end points; the start is the last point
  // added, kept here.
  glm::vec2 last{0.f};

  glm::vec2 Map(const FT_Vector* v) const {
    return {static_cast<float>(v->x) * scale, static_cast<float>(v->y) * scale};
  }
  // Needs an open contour, which MoveTo creates; FreeType begins each contour with a move.
  void Add(glm::vec2 p) {
    contours.back().push_back(p);
    last = p;
  }
  // Cutting a curve into n equal parameter steps divides its gap from the chord by n squared,
  // hence the square root. A deviation of 0.05 gives sqrt(12.5) = 3.54, so 4 steps. Above 1.024
  // the cap of 16 wins and the gap may exceed kFlatness.
  static int Steps(float deviation) {
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(deviation / kFlatness))), 1, kMaxCurveSteps);
  }
};

OutlineSink& Sink(void* user) { return *static_cast<OutlineSink*>(user); }

// Like the other callbacks it returns 0, because FreeType stops the walk at any other value.
int MoveTo(const FT_Vector* to, void* user) {
  OutlineSink& s = Sink(user);
  s.contours.emplace_back();
  s.Add(s.Map(to));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  OutlineSink& s = Sink(user);
  s.Add(s.Map(to));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  OutlineSink& s = Sink(user);
  const glm::vec2 p0 = s.last, p1 = s.Map(control), p2 = s.Map(to);
  // A quadratic strays from its chord by at most a quarter of this second difference.
  const int n = OutlineSink::Steps(glm::length(p0 - 2.f * p1 + p2) * 0.25f);
  for (int k = 1; k <= n; ++k) {
    const float t = static_cast<float>(k) / n, u = 1.f - t;
    // The last step takes the end point itself, so rounding cannot shift the joint with the next
    // segment.
    s.Add(k == n ? p2 : u * u * p0 + 2.f * u * t * p1 + t * t * p2);
  }
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  OutlineSink& s = Sink(user);
  const glm::vec2 p0 = s.last, p1 = s.Map(c1), p2 = s.Map(c2), p3 = s.Map(to);
  const float bend = std::max(glm::length(p0 - 2.f * p1 + p2), glm::length(p1 - 2.f * p2 + p3));
  // The larger of the two second differences bounds the curve's second derivative, and three
  // quarters of it bounds the distance from the chord.
  const int n = OutlineSink::Steps(bend * 0.75f);
  for (int k = 1; k <= n; ++k) {
    const float t = static_cast<float>(k) / n, u = 1.f - t;
    s.Add(k == n ? p3 : u * u * u * p0 + 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t * p3);
  }
  return 0;
}

struct LibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// Outline in font units; NO_SCALE keeps the exact design points and skips hinting.
bool LoadOutline(FT_Face face, char c, FT_Outline** outline) {
  const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(c)));
  // Glyph 0 is the font's "missing character" shape, so it counts as a failure instead of being
  // drawn.
  if (glyph == 0) return false;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  *outline = &face->glyph->outline;
  // The outline belongs to the face's glyph slot and is overwritten by the next load, so each
  // caller must finish with it first.
  return true;
}

// Faces in the letter's colour, walls darker, so the face reads against the sides.
void PaintTwoTone(engine::Mesh& mesh, int index) {
  mesh.Paint(LetterMeshes::ColorAt(index));
  mesh.colors.assign(mesh.positions.size(), LetterMeshes::ColorAt(index));
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    // A limit of 0.99 counts normals within about 8 degrees of the z axis as face, front or back,
    // and the rest as wall.
    if (std::abs(mesh.normals[v].z) < 0.99f) mesh.colors[v] = LetterMeshes::SideColorAt(index);
  }
}

// As tall and deep as a real letter and 1.2 wide, already centred, so it can stand in at the same
// index.
engine::Mesh Placeholder(int index) {
  engine::Mesh mesh = Primitives::RoundedBox(glm::vec3(0.6f, LetterMeshes::kCapHeight * 0.5f, LetterMeshes::kDepth * 0.5f), 0.1f);
  PaintTwoTone(mesh, index);
  mesh.name = std::string("letter_") + LetterMeshes::CharAt(index) + "_placeholder";
  return mesh;
}

std::vector<engine::Mesh> AllPlaceholders() {
  std::vector<engine::Mesh> out;
  for (int i = 0; i < LetterMeshes::kCount; ++i) out.push_back(Placeholder(i));
  return out;
}

}  // namespace

char LetterMeshes::CharAt(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "LetterMeshes::CharAt: index out of range");
  return index < 26 ? static_cast<char>('A' + index) : static_cast<char>('0' + index - 26);
}

int LetterMeshes::IndexOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '0' && c <= '9') return 26 + (c - '0');
  return -1;
}

glm::vec4 LetterMeshes::ColorAt(int index) {
  TK_ASSERT(index >= 0 && index < kCount, "LetterMeshes::ColorAt: index out of range");
  return ItemMeshes::FamilyColor(kLetterFamilies[index]);
}

// Alpha is kept, only the colour is darkened: a channel of 0.5 becomes 0.31. ColorAt checks the
// index.
glm::vec4 LetterMeshes::SideColorAt(int index) {
  const glm::vec4 face = ColorAt(index);
  return {glm::vec3(face) * kSideShade, face.a};
}

std::filesystem::path LetterMeshes::FindFont() {
  std::error_code ec;
  // The usual path spares a walk through the whole font tree. The error_code overloads here and
  // below make an unreadable directory end in an empty path, not an exception.
  if (std::filesystem::is_regular_file(kUsualFontPath, ec)) return kUsualFontPath;
  const std::filesystem::path root = "/usr/share/fonts";
  if (!std::filesystem::is_directory(root, ec)) return {};
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().filename() == kFontFile && it->is_regular_file(ec)) return it->path();
  }
  return {};
}

std::vector<engine::Mesh> LetterMeshes::Build(const std::filesystem::path& fontFile, engine::Log& log) {
  if (fontFile.empty()) {
    log.Error(std::string("Letter meshes: font ") + kFontFile +
              " not found under /usr/share/fonts (install fonts-dejavu-core); letters are plain blocks");
    return AllPlaceholders();
  }
  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) {
    log.Error("Letter meshes: FreeType did not start; letters are plain blocks");
    return AllPlaceholders();
  }
  LibraryPtr lib(rawLib);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(lib.get(), fontFile.c_str(), 0, &rawFace) != 0) {
    log.Error("Letter meshes: cannot read font " + fontFile.string() + "; letters are plain blocks");
    return AllPlaceholders();
  }
  // Declared after lib so that it is destroyed first; closing the library frees its faces too, and
  // the reverse order would free this one twice.
  FacePtr face(rawFace);

  // One scale for every glyph, from the height of H.
  FT_Outline* outline = nullptr;
  FT_BBox box{};
  // The box is measured only once H has loaded. Its height is the divisor of the scale, so zero or
  // less is refused.
  if (!LoadOutline(face.get(), 'H', &outline) || (FT_Outline_Get_CBox(outline, &box), box.yMax - box.yMin <= 0)) {
    log.Error("Letter meshes: font " + fontFile.string() + " has no usable H; letters are plain blocks");
    return AllPlaceholders();
  }
  const float scale = kCapHeight / static_cast<float>(box.yMax - box.yMin);

  // Zeroing also leaves FreeType's own shift and delta at 0, so the callbacks receive unchanged
  // font units.
  FT_Outline_Funcs funcs{};
  funcs.move_to = &MoveTo;
  funcs.line_to = &LineTo;
  funcs.conic_to = &ConicTo;
  funcs.cubic_to = &CubicTo;

  std::vector<engine::Mesh> meshes;
  meshes.reserve(kCount);
  for (int i = 0; i < kCount; ++i) {
    const char c = CharAt(i);
    OutlineSink sink;
    sink.scale = scale;
    std::string error;
    engine::Mesh mesh;
    if (!LoadOutline(face.get(), c, &outline)) {
      error = "no outline in the font";
    } else if (FT_Outline_Decompose(outline, &funcs, &sink) != 0) {
      error = "outline could not be read";
    } else {
      // TrueType outlines wind outer contours clockwise, CFF ones the other way; the extruder
      // works the holes out from the nesting, so either kind of font gives open counters.
      mesh = Extruder::Extrude(sink.contours, kDepth, 40.f, &error);
    }
    // Catches all three failures, since the mesh stays empty when loading or decomposing fails.
    if (mesh.Empty()) {
      log.Error(std::string("Letter meshes: glyph ") + c + ": " + error + "; using a plain block");
      meshes.push_back(Placeholder(i));
      continue;
    }
    // Centres each glyph on its own bounding box, not on a shared baseline.
    mesh.Transform(glm::translate(glm::mat4(1.f), -mesh.Bounds().Center()));
    PaintTwoTone(mesh, i);
    mesh.name = std::string("letter_") + c;
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

const std::vector<engine::Mesh>& LetterMeshes::All(engine::Log* log) {
  static const std::vector<engine::Mesh> meshes = [log] {
    if (log != nullptr) return Build(FindFont(), *log);
    engine::Log fallback;
    return Build(FindFont(), fallback);
  }();
  return meshes;
}

const std::vector<engine::ShapeDesc>& LetterMeshes::Colliders(engine::Log* log) {
  static const std::vector<engine::ShapeDesc> colliders = [log] {
    std::vector<engine::ShapeDesc> out;
    // A hull fills counters and notches, so an O collides as a solid disc although its mesh is
    // open.
    for (const engine::Mesh& mesh : All(log)) out.push_back(engine::ShapeDesc::ConvexHull(HullPoints::Of(mesh.positions)));
    return out;
  }();
  return colliders;
}

const engine::Mesh* LetterMeshes::Find(char c, engine::Log* log) {
  const int index = IndexOf(c);
  // An unsupported character returns before All is called, so it never triggers the font load. The
  // pointer refers to the shared list and must not be deleted.
  return index < 0 ? nullptr : &All(log)[static_cast<std::size_t>(index)];
}

}  // namespace content
