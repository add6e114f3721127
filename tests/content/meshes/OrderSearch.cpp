// trinket-order-search: chooses the order and colour of the 148 item templates so that templates
// alike in shape (silhouette overlap of 80 % or more in some pair of resting poses) that can meet
// in a level differ by at least 20 CIEDE2000 in normal vision and under deuteranopia and
// protanopia, no object comes twice within a level's run, and the colour variants of one object
// differ from each other by at least 10 in all three.
// It measures with the same code as the distinctness test, searches by simulated annealing with a
// fixed seed, and writes content/meshes/ItemOrder.inc.
//
//   trinket-order-search OUTPUT.inc
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Looks.h"
#include "content/levels/LevelRecords.h"
#include "content/meshes/ItemMeshes.h"
#include "content/meshes/LetterMeshes.h"
#include "content/scenes/ObjectTemplates.h"
#include "engine/core/Log.h"

namespace {

using content::ItemMeshes;
using content::LetterMeshes;

constexpr int kObjects = ItemMeshes::kObjectCount;
constexpr int kFamilies = ItemMeshes::kFamilyCount;
constexpr int kCount = ItemMeshes::kCount;
constexpr int kReach = ItemMeshes::kLongestRun - 1;  // farthest apart two templates of one run are
constexpr float kAlike = 0.8f;
constexpr float kGap = 20.f;
// Variants of one object never meet; half the gap still tells them apart for every player.
constexpr float kVariantGap = 10.f;
const char* const kFamilyEnum[kFamilies] = {"kRed",  "kOrange", "kYellow", "kLime",  "kGreen",
                                            "kTeal", "kBlue",   "kPurple", "kPink",  "kBrown",
                                            "kWhite", "kSilver", "kGold",  "kSky",   "kCream",
                                            "kOlive", "kSlate", "kIndigo", "kMagenta", "kMint",
                                            "kLavender", "kPeach", "kGrey"};

template <class Fn>
void InParallel(int count, Fn fn) {
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 6);
  std::vector<std::future<void>> jobs;
  for (int w = 0; w < threads; ++w) {
    jobs.push_back(std::async(std::launch::async, [&, w] {
      for (int k = w; k < count; k += threads) fn(k);
    }));
  }
  for (auto& j : jobs) j.get();
}

float Gap(const std::array<glm::vec3, 3>& a, const std::array<glm::vec3, 3>& b) {
  float g = 1e9f;
  for (int v = 0; v < 3; ++v) g = std::min(g, looks::DeltaE2000(a[v], b[v]));
  return g;
}

std::array<glm::vec3, 3> Labs(glm::vec3 rgb) {
  return {looks::Lab(rgb, looks::Vision::Normal), looks::Lab(rgb, looks::Vision::Deuteranopia),
          looks::Lab(rgb, looks::Vision::Protanopia)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.inc\n", argv[0]);
    return 2;
  }
  // Shapes: poses and masks of every object and letter.
  std::vector<std::vector<looks::Pose>> poses(kObjects + LetterMeshes::kCount);
  std::vector<std::vector<looks::Mask>> masks(poses.size());
  InParallel(kObjects + LetterMeshes::kCount, [&](int s) {
    engine::Mesh mesh;
    engine::ShapeDesc shape;
    float scale;
    if (s < kObjects) {
      int index = 0;
      while (ItemMeshes::ObjectOf(index) != s) ++index;
      mesh = ItemMeshes::Build(index);
      shape = ItemMeshes::Colliders()[static_cast<std::size_t>(index)];
      scale = content::kItemRestScale;
    } else {
      mesh = LetterMeshes::All()[static_cast<std::size_t>(s - kObjects)];
      shape = LetterMeshes::Colliders()[static_cast<std::size_t>(s - kObjects)];
      scale = content::kLetterRestScale;
    }
    poses[static_cast<std::size_t>(s)] = looks::StablePoses(looks::DropOnFloor(mesh, shape, scale, 16));
    for (const looks::Pose& p : poses[static_cast<std::size_t>(s)]) masks[static_cast<std::size_t>(s)].push_back(looks::Silhouette(mesh, p.rotation));
  });
  const int shapes = static_cast<int>(masks.size());
  std::vector<std::vector<char>> alike(static_cast<std::size_t>(shapes), std::vector<char>(static_cast<std::size_t>(shapes), 0));
  for (int a = 0; a < shapes; ++a) {
    for (int b = a + 1; b < shapes; ++b) {
      float best = 0.f;
      for (const auto& x : masks[static_cast<std::size_t>(a)])
        for (const auto& y : masks[static_cast<std::size_t>(b)]) best = std::max(best, looks::IntersectionOverUnion(x, y));
      alike[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = alike[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = best >= kAlike;
    }
  }
  // Colours of every allowed variant, and of the letters.
  std::vector<std::array<glm::vec3, 3>> variantLab(kObjects * kFamilies);
  std::vector<char> usable(kObjects * kFamilies, 0);
  InParallel(kObjects * kFamilies, [&](int v) {
    const int o = v / kFamilies, f = v % kFamilies;
    const auto allowed = ItemMeshes::FamiliesOf(o);
    if (std::find(allowed.begin(), allowed.end(), f) == allowed.end()) return;
    const glm::vec3 rgb = looks::AverageLitColour(ItemMeshes::BuildVariant(o, f), poses[static_cast<std::size_t>(o)]);
    variantLab[static_cast<std::size_t>(v)] = Labs(rgb);
    usable[static_cast<std::size_t>(v)] = variantLab[static_cast<std::size_t>(v)][0].x >= 36.f;
  });
  // Lit colours of every letter in every family.
  constexpr int kLetters = LetterMeshes::kCount;
  std::vector<std::array<glm::vec3, 3>> letterLab(kLetters * kFamilies);
  std::vector<char> letterUsable(kLetters * kFamilies, 0);
  InParallel(kLetters * kFamilies, [&](int lv) {
    const int l = lv / kFamilies, f = lv % kFamilies;
    engine::Mesh mesh = LetterMeshes::All()[static_cast<std::size_t>(l)];
    const glm::vec4 face = ItemMeshes::FamilyColor(f);
    for (std::size_t v = 0; v < mesh.positions.size(); ++v)
      mesh.colors[v] = std::abs(mesh.normals[v].z) < 0.99f ? glm::vec4(glm::vec3(face) * LetterMeshes::kSideShade, 1.f) : face;
    letterLab[static_cast<std::size_t>(lv)] = Labs(looks::AverageLitColour(mesh, poses[static_cast<std::size_t>(kObjects + l)]));
    letterUsable[static_cast<std::size_t>(lv)] = letterLab[static_cast<std::size_t>(lv)][0].x >= 36.f;
  });
  // Which letters share a hand-made word; every letter of a word meets every item.
  engine::Log log;
  log.SetStderr(false);
  std::vector<char> inWords(kLetters, 0);
  std::vector<std::vector<char>> together(kLetters, std::vector<char>(kLetters, 0));
  for (const content::LevelRecord& r : content::LoadBuiltInLevels(log)) {
    for (char a : r.word) {
      const int ia = LetterMeshes::IndexOf(a);
      if (ia < 0) continue;
      inWords[static_cast<std::size_t>(ia)] = 1;
      for (char b : r.word) {
        const int ib = LetterMeshes::IndexOf(b);
        if (ib >= 0 && ib != ia) together[static_cast<std::size_t>(ia)][static_cast<std::size_t>(ib)] = 1;
      }
    }
  }
  for (int l = 0; l < kLetters; ++l) {
    std::fprintf(stderr, "letter %c alike letters:", LetterMeshes::CharAt(l));
    for (int m = 0; m < kLetters; ++m)
      if (alike[static_cast<std::size_t>(kObjects + l)][static_cast<std::size_t>(kObjects + m)]) std::fprintf(stderr, " %c", LetterMeshes::CharAt(m));
    std::fprintf(stderr, " (poses %zu)\n", poses[static_cast<std::size_t>(kObjects + l)].size());
  }
  std::vector<std::vector<int>> families(kObjects);
  std::vector<int> degree(kObjects, 0);
  for (int o = 0; o < kObjects; ++o) {
    for (int f = 0; f < kFamilies; ++f)
      if (usable[static_cast<std::size_t>(o * kFamilies + f)]) families[static_cast<std::size_t>(o)].push_back(f);
    for (int b = 0; b < shapes; ++b)
      if (b != o && (b < kObjects || inWords[static_cast<std::size_t>(b - kObjects)]))
        degree[static_cast<std::size_t>(o)] += alike[static_cast<std::size_t>(o)][static_cast<std::size_t>(b)];
    if (families[static_cast<std::size_t>(o)].empty()) {
      std::fprintf(stderr, "%s has no usable colour\n", ItemMeshes::ObjectName(o));
      return 1;
    }
  }
  std::vector<std::vector<int>> letterFamilies(kLetters);
  for (int l = 0; l < kLetters; ++l)
    for (int f = 0; f < kFamilies; ++f)
      if (letterUsable[static_cast<std::size_t>(l * kFamilies + f)]) letterFamilies[static_cast<std::size_t>(l)].push_back(f);
  // Colour gaps, looked up during the search.
  const int V = kObjects * kFamilies, LV = kLetters * kFamilies;
  std::vector<float> gapVV(static_cast<std::size_t>(V) * V, 1e9f), gapVL(static_cast<std::size_t>(V) * LV, 1e9f),
      gapLL(static_cast<std::size_t>(LV) * LV, 1e9f);
  InParallel(V, [&](int v) {
    if (!usable[static_cast<std::size_t>(v)]) return;
    const int o = v / kFamilies;
    for (int w = 0; w < V; ++w)
      if (usable[static_cast<std::size_t>(w)] && (o == w / kFamilies || alike[static_cast<std::size_t>(o)][static_cast<std::size_t>(w / kFamilies)]))
        gapVV[static_cast<std::size_t>(v) * V + w] = Gap(variantLab[static_cast<std::size_t>(v)], variantLab[static_cast<std::size_t>(w)]);
    for (int lv = 0; lv < LV; ++lv)
      if (letterUsable[static_cast<std::size_t>(lv)] && alike[static_cast<std::size_t>(o)][static_cast<std::size_t>(kObjects + lv / kFamilies)])
        gapVL[static_cast<std::size_t>(v) * LV + lv] = Gap(variantLab[static_cast<std::size_t>(v)], letterLab[static_cast<std::size_t>(lv)]);
  });
  InParallel(LV, [&](int a) {
    for (int b = 0; b < LV; ++b) {
      const int la = a / kFamilies, lb = b / kFamilies;
      if (letterUsable[static_cast<std::size_t>(a)] && letterUsable[static_cast<std::size_t>(b)] &&
          alike[static_cast<std::size_t>(kObjects + la)][static_cast<std::size_t>(kObjects + lb)])
        gapLL[static_cast<std::size_t>(a) * LV + b] = Gap(letterLab[static_cast<std::size_t>(a)], letterLab[static_cast<std::size_t>(b)]);
    }
  });
  // The most variants an object can have that all differ by kVariantGap, and which.
  std::vector<std::vector<int>> distinctSet(kObjects);
  for (int o = 0; o < kObjects; ++o) {
    const auto& fams = families[static_cast<std::size_t>(o)];
    auto gap = [&](int f, int g) { return gapVV[static_cast<std::size_t>(o * kFamilies + f) * V + o * kFamilies + g]; };
    for (std::size_t start = 0; start < fams.size(); ++start) {
      std::vector<int> set{fams[start]};
      for (std::size_t k = 0; k < fams.size(); ++k) {
        const int f = fams[(start + k) % fams.size()];
        if (std::all_of(set.begin(), set.end(), [&](int g) { return g != f && gap(f, g) >= kVariantGap; })) set.push_back(f);
      }
      if (set.size() > distinctSet[static_cast<std::size_t>(o)].size()) distinctSet[static_cast<std::size_t>(o)] = set;
    }
  }
  // How many templates each object gets: objects alike to many others get fewer.
  std::vector<int> count(kObjects, 1);
  int total = kObjects;
  while (total < kCount) {
    int best = -1;
    double bestScore = -1.0;
    for (int o = 0; o < kObjects; ++o) {
      const int cap = std::min<int>(static_cast<int>(distinctSet[static_cast<std::size_t>(o)].size()), kCount / (kReach + 1));
      if (count[static_cast<std::size_t>(o)] >= cap) continue;
      const double score = 1.0 / ((1.0 + degree[static_cast<std::size_t>(o)]) * count[static_cast<std::size_t>(o)]);
      if (score > bestScore) {
        bestScore = score;
        best = o;
      }
    }
    if (best < 0) {
      std::fprintf(stderr, "not enough colours to make %d templates\n", kCount);
      return 1;
    }
    ++count[static_cast<std::size_t>(best)];
    ++total;
  }
  struct Slot {
    int object, family;
  };
  std::vector<Slot> seq;
  for (int o = 0; o < kObjects; ++o)
    for (int k = 0; k < count[static_cast<std::size_t>(o)]; ++k)
      seq.push_back({o, distinctSet[static_cast<std::size_t>(o)][static_cast<std::size_t>(k)]});
  std::mt19937 rng(std::getenv("SEED") ? static_cast<unsigned>(std::atoi(std::getenv("SEED"))) : 1234u);
  std::shuffle(seq.begin(), seq.end(), rng);
  std::vector<int> letterFamily(kLetters);
  for (int l = 0; l < kLetters; ++l) letterFamily[static_cast<std::size_t>(l)] = letterFamilies[static_cast<std::size_t>(l)][static_cast<std::size_t>(l) % letterFamilies[static_cast<std::size_t>(l)].size()];

  auto penalty = [](float gap) { return gap >= kGap ? 0.0 : 10.0 + (kGap - gap); };
  auto pairCost = [&](const Slot& a, const Slot& b) -> double {
    if (a.object == b.object) return 1000.0;
    return penalty(gapVV[static_cast<std::size_t>(a.object * kFamilies + a.family) * V + b.object * kFamilies + b.family]);
  };
  auto letterTerm = [&](const Slot& a) {
    double c = 0.0;
    for (int l = 0; l < kLetters; ++l)
      if (inWords[static_cast<std::size_t>(l)])
        c += penalty(gapVL[static_cast<std::size_t>(a.object * kFamilies + a.family) * LV + l * kFamilies + letterFamily[static_cast<std::size_t>(l)]]);
    return c;
  };
  auto letterPairs = [&](int l) {
    double c = 0.0;
    for (int m = 0; m < kLetters; ++m)
      if (together[static_cast<std::size_t>(l)][static_cast<std::size_t>(m)])
        c += penalty(gapLL[static_cast<std::size_t>(l * kFamilies + letterFamily[static_cast<std::size_t>(l)]) * LV + m * kFamilies + letterFamily[static_cast<std::size_t>(m)]]);
    return c;
  };
  auto dup = [&](int i) {
    double c = 0.0;
    for (int j = 0; j < kCount; ++j)
      if (j != i && seq[static_cast<std::size_t>(j)].object == seq[static_cast<std::size_t>(i)].object) {
        // Variants of one object never meet, but a player learns an object by its colours too.
        const Slot& a = seq[static_cast<std::size_t>(i)];
        const Slot& b = seq[static_cast<std::size_t>(j)];
        const float g = gapVV[static_cast<std::size_t>(a.object * kFamilies + a.family) * V + b.object * kFamilies + b.family];
        c += a.family == b.family ? 1000.0 : g >= kVariantGap ? 0.0 : 10.0 + (kVariantGap - g);
      }
    return c;
  };
  auto around = [&](int i) {
    double c = 0.0;
    for (int d = 1; d <= kReach; ++d) {
      c += pairCost(seq[static_cast<std::size_t>(i)], seq[static_cast<std::size_t>((i + d) % kCount)]);
      c += pairCost(seq[static_cast<std::size_t>(i)], seq[static_cast<std::size_t>((i - d + kCount) % kCount)]);
    }
    return c + dup(i);
  };
  auto totalCost = [&] {
    double c = 0.0;
    for (int i = 0; i < kCount; ++i) c += around(i) / 2.0 + letterTerm(seq[static_cast<std::size_t>(i)]);
    for (int l = 0; l < kLetters; ++l) c += letterPairs(l) / 2.0;
    return c;
  };
  double cost = totalCost();
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> pick(0, kCount - 1);
  const long steps = 12000000;
  for (long step = 0; step < steps && cost > 0.0; ++step) {
    const double temperature = 30.0 * std::pow(0.001, static_cast<double>(step) / steps);
    auto accept = [&](double delta) { return delta <= 0.0 || unit(rng) < std::exp(-delta / temperature); };
    const double move = unit(rng);
    const int i = pick(rng);
    if (move < 0.5) {
      const int j = pick(rng);
      if (i == j) continue;
      const double before = around(i) + around(j);
      std::swap(seq[static_cast<std::size_t>(i)], seq[static_cast<std::size_t>(j)]);
      const double delta = around(i) + around(j) - before;
      if (!accept(delta)) std::swap(seq[static_cast<std::size_t>(i)], seq[static_cast<std::size_t>(j)]);
    } else if (move < 0.8) {
      Slot& slot = seq[static_cast<std::size_t>(i)];
      const auto& fams = families[static_cast<std::size_t>(slot.object)];
      const int old = slot.family;
      const int f = fams[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, static_cast<int>(fams.size()) - 1)(rng))];
      if (f == old) continue;
      const double before = around(i) + letterTerm(slot);
      slot.family = f;
      if (!accept(around(i) + letterTerm(slot) - before)) slot.family = old;
    } else {
      const int l = std::uniform_int_distribution<int>(0, kLetters - 1)(rng);
      const auto& fams = letterFamilies[static_cast<std::size_t>(l)];
      const int old = letterFamily[static_cast<std::size_t>(l)];
      const int f = fams[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, static_cast<int>(fams.size()) - 1)(rng))];
      if (f == old) continue;
      auto local = [&] {
        double c = letterPairs(l);
        for (const Slot& s : seq) c += penalty(gapVL[static_cast<std::size_t>(s.object * kFamilies + s.family) * LV + l * kFamilies + letterFamily[static_cast<std::size_t>(l)]]);
        return c;
      };
      const double before = local();
      letterFamily[static_cast<std::size_t>(l)] = f;
      if (!accept(local() - before)) letterFamily[static_cast<std::size_t>(l)] = old;
    }
    if (step % 500000 == 0) {
      cost = totalCost();
      std::fprintf(stderr, "step %ld: cost %.1f\n", step, cost);
    }
  }
  cost = totalCost();
  if (cost == 0.0) {
    // The spelled word should look bright and varied: give each letter the liveliest colour that no
    // letter of its words has yet and that keeps every rule.
    const int lively[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 18, 12, 19, 20, 21, 10, 17, 14, 9, 11, 16, 15, 22};
    for (int l = 0; l < kLetters; ++l) {
      std::vector<std::pair<int, int>> order;  // (word-mates with it, then rank turned by the letter; rank)
      for (int rank = 0; rank < kFamilies; ++rank) {
        int mates = 0;
        for (int m = 0; m < l; ++m)
          mates += together[static_cast<std::size_t>(l)][static_cast<std::size_t>(m)] && letterFamily[static_cast<std::size_t>(m)] == lively[rank];
        order.push_back({mates * 100 + (rank < 12 ? (rank + l) % 12 : rank), rank});
      }
      std::sort(order.begin(), order.end());
      const int old = letterFamily[static_cast<std::size_t>(l)];
      for (auto [mates, rank] : order) {
        const int f = lively[rank];
        if (!letterUsable[static_cast<std::size_t>(l * kFamilies + f)]) continue;
        letterFamily[static_cast<std::size_t>(l)] = f;
        if (totalCost() == 0.0) break;
        letterFamily[static_cast<std::size_t>(l)] = old;
      }
    }
  }
  // What is left, for the log.
  for (int i = 0; i < kCount; ++i) {
    for (int d = 1; d <= kReach; ++d) {
      const int j = (i + d) % kCount;
      if (pairCost(seq[static_cast<std::size_t>(i)], seq[static_cast<std::size_t>(j)]) > 0.0)
        std::fprintf(stderr, "left: %d %s / %d %s\n", i, ItemMeshes::ObjectName(seq[static_cast<std::size_t>(i)].object), j,
                     ItemMeshes::ObjectName(seq[static_cast<std::size_t>(j)].object));
    }
    if (dup(i) > 0.0) std::fprintf(stderr, "left: %d %s and another of its colours\n", i, ItemMeshes::ObjectName(seq[static_cast<std::size_t>(i)].object));
    if (letterTerm(seq[static_cast<std::size_t>(i)]) > 0.0) std::fprintf(stderr, "left: %d %s and a letter\n", i, ItemMeshes::ObjectName(seq[static_cast<std::size_t>(i)].object));
  }
  for (int l = 0; l < kLetters; ++l)
    for (int m = l + 1; m < kLetters; ++m)
      if (together[static_cast<std::size_t>(l)][static_cast<std::size_t>(m)] &&
          penalty(gapLL[static_cast<std::size_t>(l * kFamilies + letterFamily[static_cast<std::size_t>(l)]) * LV + m * kFamilies + letterFamily[static_cast<std::size_t>(m)]]) > 0.0)
        std::fprintf(stderr, "left: letters %c %s and %c %s (%.1f)\n", LetterMeshes::CharAt(l), ItemMeshes::FamilyName(letterFamily[static_cast<std::size_t>(l)]),
                     LetterMeshes::CharAt(m), ItemMeshes::FamilyName(letterFamily[static_cast<std::size_t>(m)]),
                     gapLL[static_cast<std::size_t>(l * kFamilies + letterFamily[static_cast<std::size_t>(l)]) * LV + m * kFamilies + letterFamily[static_cast<std::size_t>(m)]]);
  std::fprintf(stderr, "final cost %.1f\n", cost);
  {
    std::ofstream letters(std::string(argv[1]).substr(0, std::string(argv[1]).rfind('/') + 1) + "LetterColours.inc");
    letters << "// Written by trinket-order-search (tests/content/meshes/OrderSearch.cpp); do not edit by hand.\n";
    letters << "constexpr int kLetterFamilies[] = {\n";
    for (int l = 0; l < kLetters; ++l)
      letters << "    " << letterFamily[static_cast<std::size_t>(l)] << ",  // " << LetterMeshes::CharAt(l) << " "
              << ItemMeshes::FamilyName(letterFamily[static_cast<std::size_t>(l)]) << "\n";
    letters << "};\n";
  }
  std::ofstream out(argv[1]);
  out << "// Written by trinket-order-search (tests/content/meshes/OrderSearch.cpp); do not edit by hand.\n";
  out << "constexpr Template kOrder[] = {\n";
  for (const Slot& s : seq) {
    out << "    {" << s.object << ", " << kFamilyEnum[s.family] << "},  // " << ItemMeshes::ObjectName(s.object) << "\n";
  }
  out << "};\n";
  std::printf("object templates:");
  for (int o = 0; o < kObjects; ++o) std::printf(" %s=%d(deg %d)", ItemMeshes::ObjectName(o), count[static_cast<std::size_t>(o)], degree[static_cast<std::size_t>(o)]);
  std::printf("\nfinal cost %.1f\n", cost);
  return cost > 0.0 ? 1 : 0;
}
