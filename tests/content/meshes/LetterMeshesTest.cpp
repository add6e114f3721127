// The 36 extruded glyphs: sound, closed, the right size, holes where the font has counters.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MeshChecks.h"
#include "content/meshes/LetterMeshes.h"

namespace {

using content::LetterMeshes;

// Find returns null for a character without a glyph, such as '-', and the pointer is dereferenced
// unchecked here, so pass letters and digits alone.
const engine::Mesh& Letter(char c) { return *LetterMeshes::Find(c); }

TEST(LetterMeshes, FontIsInstalled) {
  // Every other letter test would only be testing the placeholder blocks without it.
  ASSERT_FALSE(LetterMeshes::FindFont().empty()) << "install fonts-dejavu-core";
}

// Runs four independent checks, since passing one does not imply the next. A closed surface can
// still be inside out, which shows as a negative signed volume, and a well-wound surface can still
// carry stored normals that point the wrong way.
TEST(LetterMeshes, EveryGlyphIsASoundClosedSolidFacingOutwards) {
  const auto& all = LetterMeshes::All();
  // Fatal on a mismatch, because the loop indexes the array up to kCount.
  ASSERT_EQ(all.size(), static_cast<std::size_t>(LetterMeshes::kCount));
  for (int i = 0; i < LetterMeshes::kCount; ++i) {
    const engine::Mesh& m = all[static_cast<std::size_t>(i)];
    const char c = LetterMeshes::CharAt(i);
    SCOPED_TRACE(std::string("glyph ") + c);
    EXPECT_EQ(m.name, std::string("letter_") + c);
    EXPECT_FALSE(m.Empty());
    EXPECT_EQ(m.Validate(), "");
    const meshcheck::Topology t = meshcheck::Analyse(m);
    EXPECT_TRUE(t.Closed()) << "open " << t.openEdges << ", crowded " << t.crowdedEdges << ", flipped "
                            << t.flippedEdges << ", collapsed " << t.collapsedTriangles;
    EXPECT_GT(meshcheck::SignedVolume(m), 0.0);
    EXPECT_EQ(meshcheck::NormalsAgainstWinding(m), 0);
  }
}

TEST(LetterMeshes, GlyphsShareOneScaleAndAreCentred) {
  // H has flat ends on both the baseline and the cap line, so its height is the cap height itself.
  // The others are held to a range: 1.95 to 2.6 units.
  const engine::MeshBounds h = Letter('H').Bounds();
  EXPECT_NEAR(h.Size().y, LetterMeshes::kCapHeight, 1e-4f);
  for (int i = 0; i < LetterMeshes::kCount; ++i) {
    const char c = LetterMeshes::CharAt(i);
    SCOPED_TRACE(std::string("glyph ") + c);
    const engine::MeshBounds b = LetterMeshes::All()[static_cast<std::size_t>(i)].Bounds();
    EXPECT_NEAR(b.Size().z, LetterMeshes::kDepth, 1e-5f);
    // Round letters overshoot the cap line a little, Q and J reach below the baseline.
    EXPECT_GE(b.Size().y, 1.95f);
    EXPECT_LE(b.Size().y, 2.6f);
    EXPECT_GE(b.Size().x, 0.5f);
    EXPECT_LE(b.Size().x, 3.f);  // W is the widest
    // The box is centred, not the outline's mass, so an asymmetric letter such as P still has its
    // bounds' midpoint at the origin.
    EXPECT_NEAR(b.Center().x, 0.f, 1e-4f);
    EXPECT_NEAR(b.Center().y, 0.f, 1e-4f);
    EXPECT_NEAR(b.Center().z, 0.f, 1e-5f);
  }
}

TEST(LetterMeshes, CountersStayHoles) {
  // Holes through the solid, as the topology of the closed surface counts them.
  struct Case {
    char c;
    int holes;
  };
  // Each entry pairs a glyph with its number of enclosed counters: B and 8 have two, while C is
  // open at the side and has none. A counter filled in by the triangulation would turn O's 1 into
  // 0.
  const Case cases[] = {{'A', 1}, {'B', 2}, {'D', 1}, {'O', 1}, {'P', 1}, {'Q', 1}, {'R', 1}, {'0', 1},
                        {'4', 1}, {'6', 1}, {'8', 2}, {'9', 1}, {'C', 0}, {'E', 0}, {'H', 0}, {'X', 0},
                        {'1', 0}, {'7', 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("glyph ") + k.c);
    const meshcheck::Topology t = meshcheck::Analyse(Letter(k.c));
    // One component means the counter's walls are joined to the faces rather than left as a
    // separate shell inside the letter.
    EXPECT_EQ(t.components, 1);
    EXPECT_EQ(t.holes, k.holes);
  }
}

TEST(LetterMeshes, LineOfSightThroughTheCounterOfOAndZero) {
  for (char c : {'O', '0'}) {
    SCOPED_TRACE(std::string("glyph ") + c);
    const engine::Mesh& m = Letter(c);
    const engine::MeshBounds b = m.Bounds();
    // This catches a counter that is covered by a face, which a look at the outline alone would
    // miss.
    EXPECT_EQ(meshcheck::HitsAlongZ(m, {b.Center().x, b.Center().y}), 0);
    // Through the stroke beside the counter the line meets the front and the back face.
    EXPECT_EQ(meshcheck::HitsAlongZ(m, {b.min.x + 0.1f, b.Center().y}), 2);
  }
}

TEST(LetterMeshes, FacesInTheLettersColourWallsDarker) {
  // Which letters may share a colour is the distinctness test's business; here, the two tones.
  for (int i = 0; i < LetterMeshes::kCount; ++i) {
    const engine::Mesh& m = LetterMeshes::All()[static_cast<std::size_t>(i)];
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.baseColor, LetterMeshes::ColorAt(i));
    ASSERT_EQ(m.colors.size(), m.positions.size());
    int faces = 0, walls = 0;
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
      // Faces have normals along plus or minus z, walls have normals across it, and abs treats
      // front and back alike. Vertices on the rim must be duplicated for this to hold, as one
      // vertex carries a single normal and a single colour.
      const bool face = std::abs(m.normals[v].z) > 0.99f;
      EXPECT_EQ(m.colors[v], face ? LetterMeshes::ColorAt(i) : LetterMeshes::SideColorAt(i));
      (face ? faces : walls)++;
    }
    EXPECT_GT(faces, 0);
    EXPECT_GT(walls, 0);
    const glm::vec4 face = LetterMeshes::ColorAt(i), wall = LetterMeshes::SideColorAt(i);
    // Compares channel sums: a face adding up to 2.0 needs walls below 1.4.
    EXPECT_LT(wall.r + wall.g + wall.b, 0.7f * (face.r + face.g + face.b));
  }
}

TEST(LetterMeshes, LookUpByCharacter) {
  EXPECT_EQ(LetterMeshes::IndexOf('A'), 0);
  // Lower case shares the upper-case slot, and the digits follow the 26 letters, so '0' is 26 and
  // '9' is 26 + 9 = 35.
  EXPECT_EQ(LetterMeshes::IndexOf('z'), 25);
  EXPECT_EQ(LetterMeshes::IndexOf('0'), 26);
  EXPECT_EQ(LetterMeshes::IndexOf('9'), 35);
  EXPECT_EQ(LetterMeshes::IndexOf(' '), -1);
  EXPECT_EQ(LetterMeshes::Find('-'), nullptr);
  for (int i = 0; i < LetterMeshes::kCount; ++i) EXPECT_EQ(LetterMeshes::IndexOf(LetterMeshes::CharAt(i)), i);
  // Compares addresses, so Find has to point into the array that All returns and not at a copy. Q
  // is 16 places after A.
  EXPECT_EQ(LetterMeshes::Find('q'), &LetterMeshes::All()[16]);
}

TEST(LetterMeshes, BuildingTwiceGivesTheSameMeshes) {
  engine::Log log;
  log.SetStderr(false);
  const auto a = LetterMeshes::Build(LetterMeshes::FindFont(), log);
  const auto b = LetterMeshes::Build(LetterMeshes::FindFont(), log);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(meshcheck::Identical(a[i], b[i])) << a[i].name;
    // The shared set must match a fresh build too, which ties All to the font that FindFont
    // reports.
    EXPECT_TRUE(meshcheck::Identical(a[i], LetterMeshes::All()[i])) << a[i].name;
  }
}

TEST(LetterMeshes, UnusableFontGivesBlocksAndOneErrorLine) {
  const std::filesystem::path garbage = std::filesystem::temp_directory_path() / "trinket_not_a_font.ttf";
  {
    // The inner scope closes the stream, so the text is on disk before Build opens the file.
    std::ofstream out(garbage, std::ios::binary);
    out << "this is not a font";
  }
  struct Case {
    std::filesystem::path font;
    const char* mentions;
  };
  // Three distinct failures: no path at all, a path to nothing, and a file that exists but does
  // not parse. With no path to quote, the message has to name the package instead.
  const Case cases[] = {{"", "fonts-dejavu-core"},
                        {"/nonexistent/DejaVuSans-Bold.ttf", "/nonexistent/DejaVuSans-Bold.ttf"},
                        {garbage, "trinket_not_a_font.ttf"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.font.string());
    // A new log for each case keeps the count of one line from including the case before.
    engine::Log log;
    log.SetStderr(false);
    log.SetCapture(true);
    const auto meshes = LetterMeshes::Build(k.font, log);
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find(k.mentions), std::string::npos) << lines[0].text;
    ASSERT_EQ(meshes.size(), static_cast<std::size_t>(LetterMeshes::kCount));
    for (int i = 0; i < LetterMeshes::kCount; ++i) {
      const engine::Mesh& m = meshes[static_cast<std::size_t>(i)];
      EXPECT_EQ(m.Validate(), "");
      EXPECT_TRUE(meshcheck::Analyse(m).Closed());
      EXPECT_EQ(m.baseColor, LetterMeshes::ColorAt(i));
      // Blocks all have the exact cap height, so the tolerance is tight and there is no allowance
      // for overshoot as with real glyphs.
      EXPECT_NEAR(m.Bounds().Size().y, LetterMeshes::kCapHeight, 1e-5f);
    }
  }
  std::filesystem::remove(garbage);
}

}  // namespace
