// The 148 item kinds: sound closed solids of one size, an order that keeps an object out of a
// level twice, colliders that fit, and no two kinds alike that can meet in one level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <future>
#include <thread>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "Looks.h"
#include "MeshChecks.h"
#include "content/levels/LevelRecords.h"
#include "content/meshes/HullPoints.h"
#include "content/meshes/ItemMeshes.h"
#include "content/meshes/LetterMeshes.h"
#include "content/scenes/ObjectTemplates.h"
#include "engine/core/Log.h"

namespace {

using content::ItemMeshes;
using content::LetterMeshes;

// The checks build on each other: closed edges first, then outward facing, then normals, and last
// the size, so the first failure listed for a mesh is usually the cause of later ones.
TEST(ItemMeshes, EveryKindIsASoundClosedSolidOfTheItemSize) {
  const auto& all = ItemMeshes::All();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(ItemMeshes::kCount));
  for (const engine::Mesh& m : all) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(m.Empty());
    EXPECT_EQ(m.Validate(), "");
    // Items of several parts are closed solids pushed into each other.
    const meshcheck::Topology t = meshcheck::Analyse(m);
    // Closed() folds four counts into one bool, so the message prints each count to show which
    // kind of defect broke it. Edges are matched on welded positions, so split normals don't count
    // as open.
    EXPECT_TRUE(t.Closed()) << "open " << t.openEdges << ", crowded " << t.crowdedEdges << ", flipped "
                            << t.flippedEdges << ", collapsed " << t.collapsedTriangles;
    // A solid turned inside out still passes as closed; only the sign of its volume gives it away.
    EXPECT_GT(meshcheck::SignedVolume(m), 0.0);
    EXPECT_EQ(meshcheck::NormalsAgainstWinding(m), 0);
    const engine::MeshBounds b = m.Bounds();
    const glm::vec3 size = b.Size();
    // Only the longest side is held to kExtent; the other two may be shorter, down to the
    // thickness limit below.
    EXPECT_NEAR(std::max({size.x, size.y, size.z}), ItemMeshes::kExtent, 1e-5f);
    EXPECT_LT(glm::length(b.Center()), 1e-5f);
    // Nothing so thin that it reads as a sheet in the heap.
    EXPECT_GT(std::min({size.x, size.y, size.z}), 0.15f);
  }
}

TEST(ItemMeshes, ARunOfKindsNeverHoldsOneObjectTwice) {
  // A level takes up to kLongestRun consecutive templates, wrapping from the last to the first.
  for (int start = 0; start < ItemMeshes::kCount; ++start) {
    std::set<int> objects;
    for (int k = 0; k < ItemMeshes::kLongestRun; ++k) {
      // The modulo continues the run past the end: with 148 kinds, start 147 looks at 147, then 0,
      // then 1. insert().second is false when the object is already in the set.
      const int index = (start + k) % ItemMeshes::kCount;
      EXPECT_TRUE(objects.insert(ItemMeshes::ObjectOf(index)).second)
          << "run from " << start << " meets " << ItemMeshes::ObjectName(ItemMeshes::ObjectOf(index)) << " twice";
    }
  }
  // An object may return in another colour family, but a pair of object and family may appear only
  // once in the whole order.
  std::set<std::pair<int, int>> kinds;
  std::set<int> objects;
  for (int i = 0; i < ItemMeshes::kCount; ++i) {
    objects.insert(ItemMeshes::ObjectOf(i));
    EXPECT_TRUE(kinds.insert({ItemMeshes::ObjectOf(i), ItemMeshes::FamilyOf(i)}).second)
        << i << " repeats " << ItemMeshes::ObjectName(ItemMeshes::ObjectOf(i)) << " in "
        << ItemMeshes::FamilyName(ItemMeshes::FamilyOf(i));
  }
  EXPECT_GE(objects.size(), 60u);
  // Names are collected over all objects, not over the order. They must be unique because the
  // collider test picks its concave objects by name.
  std::set<std::string> names;
  for (int o = 0; o < ItemMeshes::kObjectCount; ++o) names.insert(ItemMeshes::ObjectName(o));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(ItemMeshes::kObjectCount));
}

TEST(ItemMeshes, PartsKeepTheirOwnTones) {
  // The strawberry's leaves, the duck's beak: most items carry more than their variant colour.
  int severalTones = 0;
  for (const engine::Mesh& m : ItemMeshes::All()) {
    // A mesh without vertex colours counts as having a single tone, so it works against the
    // minimum below.
    if (!m.HasColors()) continue;
    std::set<std::tuple<float, float, float>> tones;
    for (const glm::vec4& c : m.colors) tones.insert({c.r, c.g, c.b});
    if (tones.size() >= 2) ++severalTones;
  }
  // Integer arithmetic: 148 * 2 / 3 gives 98 meshes with two or more tones.
  EXPECT_GE(severalTones, ItemMeshes::kCount * 2 / 3);
}

TEST(ItemMeshes, CollidersFitTheirMeshes) {
  const auto& meshes = ItemMeshes::All();
  const auto& colliders = ItemMeshes::Colliders();
  // Fatal on purpose: the loop uses one index for both lists, which must therefore be equally
  // long.
  ASSERT_EQ(colliders.size(), meshes.size());
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    SCOPED_TRACE(meshes[i].name);
    const engine::ShapeDesc& s = colliders[i];
    ASSERT_TRUE(s.type == engine::ShapeType::ConvexHull || s.type == engine::ShapeType::Compound);
    // Brings both collider types into one form, so a single hull is checked as a compound with one
    // part.
    std::vector<std::vector<glm::vec3>> parts = s.type == engine::ShapeType::Compound
                                                    ? s.hulls
                                                    : std::vector<std::vector<glm::vec3>>{s.points};
    const engine::MeshBounds mb = meshes[i].Bounds();
    // Starts inverted, so the first hull point replaces both corners. The box then grows over all
    // parts together; a single part may cover only a corner of the mesh.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& part : parts) {
      // Four points are the fewest that can enclose a volume.
      EXPECT_GE(part.size(), 4u);
      EXPECT_LE(part.size(), static_cast<std::size_t>(content::HullPoints::kDirections + 6));
      for (const glm::vec3& p : part) {
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, mb.min - 1e-4f)) && glm::all(glm::lessThanEqual(p, mb.max + 1e-4f)))
            << "hull point outside the mesh's bounds";
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
    // Close to the whole mesh: only small trimmings (a leaf, a sprinkle) stay outside.
    for (int a = 0; a < 3; ++a) {
      // One-sided, because the check above already keeps hull points from lying outside the mesh.
      // If the mesh starts at -0.50 and the hulls at -0.42, the gap of 0.08 passes; a gap of 0.1
      // does not.
      EXPECT_LT(lo[a] - mb.min[a], 0.1f) << "axis " << a;
      EXPECT_LT(mb.max[a] - hi[a], 0.1f) << "axis " << a;
    }
    EXPECT_TRUE(meshcheck::Identical(meshes[i], ItemMeshes::Build(static_cast<int>(i))));
  }
  // Concave things rest on their parts, not on one hull around the hollow.
  for (const char* concave : {"mug", "banana", "cherries", "magnet", "candy cane", "ring", "teapot"}) {
    SCOPED_TRACE(concave);
    int found = 0;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
      // Wrapped in std::string so that the text is compared and not two pointers.
      if (std::string(ItemMeshes::ObjectName(ItemMeshes::ObjectOf(static_cast<int>(i)))) != concave) continue;
      ++found;
      EXPECT_EQ(colliders[i].type, engine::ShapeType::Compound);
      EXPECT_GE(colliders[i].hulls.size(), 3u);
    }
    // Without this count, renaming an object would leave its name in the list matching nothing,
    // and the loop would pass having checked nothing.
    EXPECT_GE(found, 1);
  }
}

// What the distinctness rules are measured on: every item object and every letter, dropped on a
// floor at its rest scale, its poses, masks and lit colours.
struct Measured {
  std::string name;
  int object = -1;  // items: the object; letters: -1
  // One entry per drop, including those that never settled.
  std::vector<looks::Rest> rests;
  std::vector<looks::Pose> poses;
  // One mask per pose, in the order of poses.
  std::vector<looks::Mask> masks;
  glm::vec3 lab[3];  // normal, deuteranopia, protanopia
};

// Measures all templates once and lets the tests below share the results, which they only read. An
// entry's index is its template number, the same number PairsThatMeet returns.
class Distinctness : public ::testing::Test {
 protected:
  static constexpr int kDrops = 16;
  // Items come first, then letters: with 148 items, the letter with index 2 is template 150.
  static constexpr int kTemplates = ItemMeshes::kCount + LetterMeshes::kCount;
  static std::vector<Measured>* measured;

  static void SetUpTestSuite() {
    // GoogleTest calls this again when the tests are repeated in one process; the first
    // measurements are then kept.
    if (measured != nullptr) return;
    // Sized in full before the threads start, so each can write to its own entry without the
    // vector moving.
    measured = new std::vector<Measured>(kTemplates);
    const auto& items = ItemMeshes::All();
    const auto& colliders = ItemMeshes::Colliders();
    const auto& letters = LetterMeshes::All();
    // The explicit return type matters: without it the lambda would return a copy of the mesh.
    auto meshOf = [&](int t) -> const engine::Mesh& {
      return t < ItemMeshes::kCount ? items[static_cast<std::size_t>(t)]
                                    : letters[static_cast<std::size_t>(t - ItemMeshes::kCount)];
    };
    // Variants of one object share their geometry: measure the shape once, on the first.
    auto shapeOwner = [&](int t) {
      // A letter is its own owner. An item's owner is the lowest index with the same object: if
      // templates 5 and 90 show one object, both get 5.
      if (t >= ItemMeshes::kCount) return t;
      for (int i = 0; i < ItemMeshes::kCount; ++i) {
        if (ItemMeshes::ObjectOf(i) == ItemMeshes::ObjectOf(t)) return i;
      }
      return t;
    };
    // Runs for shape owners only: drops the collider, reduces the drops to stable poses, then
    // draws one silhouette per pose.
    auto measureShape = [&](int t) {
      Measured& m = (*measured)[static_cast<std::size_t>(t)];
      const engine::Mesh& mesh = meshOf(t);
      const bool item = t < ItemMeshes::kCount;
      const engine::ShapeDesc shape = item ? colliders[static_cast<std::size_t>(t)]
                                           : LetterMeshes::Colliders()[static_cast<std::size_t>(t - ItemMeshes::kCount)];
      m.rests = looks::DropOnFloor(mesh, shape, item ? content::kItemRestScale : content::kLetterRestScale, kDrops);
      m.poses = looks::StablePoses(m.rests);
      for (const looks::Pose& p : m.poses) m.masks.push_back(looks::Silhouette(mesh, p.rotation));
    };
    // Needs the owner's finished poses, since the colour is averaged over what the camera sees in
    // them. The colour itself comes from the template's own mesh, as variants differ there.
    auto measureColour = [&](int t) {
      Measured& m = (*measured)[static_cast<std::size_t>(t)];
      const Measured& owner = (*measured)[static_cast<std::size_t>(shapeOwner(t))];
      // Owners skip this copy, so nobody writes rests, poses or masks of an owner while other
      // threads read them.
      if (shapeOwner(t) != t) {
        m.rests = owner.rests;
        m.poses = owner.poses;
        m.masks = owner.masks;
      }
      m.object = t < ItemMeshes::kCount ? ItemMeshes::ObjectOf(t) : -1;
      m.name = meshOf(t).name;
      const glm::vec3 rgb = looks::AverageLitColour(meshOf(t), m.poses);
      m.lab[0] = looks::Lab(rgb, looks::Vision::Normal);
      m.lab[1] = looks::Lab(rgb, looks::Vision::Deuteranopia);
      m.lab[2] = looks::Lab(rgb, looks::Vision::Protanopia);
    };
    auto inParallel = [](const std::vector<int>& work, auto fn) {
      // hardware_concurrency() may return 0 when the number is unknown; the clamp then still gives
      // one worker.
      const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
      std::vector<std::future<void>> jobs;
      for (unsigned w = 0; w < threads; ++w) {
        // w is captured by value because the loop goes on changing it; the rest may be references
        // because the function waits for all jobs before it returns.
        jobs.push_back(std::async(std::launch::async, [&, w] {
          // Workers stride through the list, so no two share an entry: with 6 threads, worker 2
          // takes positions 2, 8, 14 and so on.
          for (std::size_t k = w; k < work.size(); k += threads) fn(work[k]);
        }));
      }
      // get() waits and also rethrows an exception thrown in a worker.
      for (auto& j : jobs) j.get();
    };
    std::vector<int> owners, all;
    for (int t = 0; t < kTemplates; ++t) {
      all.push_back(t);
      if (shapeOwner(t) == t) owners.push_back(t);
    }
    // The order is binding: the first call returns only when all shapes are done, and the colour
    // pass reads them.
    inParallel(owners, measureShape);
    inParallel(all, measureColour);
  }

  // Templates that can lie in one level together: items within a run of each other; letters of
  // one hand-made word with each other and with any item (a hand-made level's run starts anywhere).
  static std::vector<std::pair<int, int>> PairsThatMeet() {
    engine::Log log;
    log.SetStderr(false);
    std::set<std::pair<int, int>> pairs;
    std::set<int> lettersInWords;
    for (const content::LevelRecord& r : content::LoadBuiltInLevels(log)) {
      for (char a : r.word) {
        if (LetterMeshes::IndexOf(a) < 0) continue;
        lettersInWords.insert(LetterMeshes::IndexOf(a));
        for (char b : r.word) {
          const int ia = LetterMeshes::IndexOf(a), ib = LetterMeshes::IndexOf(b);
          // ia < ib keeps one direction of each pair and drops a letter paired with itself.
          // Letters 3 and 7 are stored once, as (151, 155).
          if (ib >= 0 && ia < ib) pairs.insert({ItemMeshes::kCount + ia, ItemMeshes::kCount + ib});
        }
      }
    }
    for (int i = 0; i < ItemMeshes::kCount; ++i) {
      // Two members of one run are at most kLongestRun - 1 places apart.
      for (int k = 1; k < ItemMeshes::kLongestRun; ++k) {
        const int j = (i + k) % ItemMeshes::kCount;
        // Smaller index first, so a wrapped pair isn't listed twice: i = 147 with k = 1 gives j =
        // 0 and is stored as (0, 147).
        pairs.insert({std::min(i, j), std::max(i, j)});
      }
      for (int letter : lettersInWords) pairs.insert({i, ItemMeshes::kCount + letter});
    }
    return {pairs.begin(), pairs.end()};
  }

  // Takes the most similar pair of resting poses, since one lookalike pose is enough to confuse
  // two objects. Without masks the result is 0, which counts as unlike; the resting test reports
  // templates that have no pose.
  static float ShapeOverlap(const Measured& a, const Measured& b) {
    float best = 0.f;
    for (const looks::Mask& ma : a.masks) {
      for (const looks::Mask& mb : b.masks) best = std::max(best, looks::IntersectionOverUnion(ma, mb));
    }
    return best;
  }
};

std::vector<Measured>* Distinctness::measured = nullptr;

TEST_F(Distinctness, EveryTemplateRestsOnTheFloorWithoutFloatingOrSinking) {
  for (const Measured& m : *measured) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(m.poses.empty());
    int settled = 0;
    for (const looks::Rest& r : m.rests) {
      // Adds 1 for a settled drop. The floor limits below apply to rolling drops as well.
      settled += r.settled;
      // Lying still or rolling on a round side (nothing here brakes a roll but the heap), the
      // lowest point stays on the floor: within 3 % of the object's size either way.
      EXPECT_GT(r.lowestAboveFloor, -0.03f);
      EXPECT_LT(r.lowestAboveFloor, 0.03f);
    }
    // With 16 drops, at least 12 must settle. Variants carry copies of their owner's drops, so one
    // bad shape fails once per variant.
    EXPECT_GE(settled, kDrops * 3 / 4);
  }
}

TEST_F(Distinctness, TemplatesThatCanMeetDifferInShapeOrClearlyInColour) {
  // Both limits match kAlike and kGap in OrderSearch.cpp, which chooses the order to satisfy them.
  // Change them together and run the search again, or the stored order may no longer pass.
  constexpr float kAlikeOverlap = 0.8f;
  constexpr float kLeastColourGap = 20.f;
  float closestShape = 0.f, closestColour = 1e9f;
  std::string closestShapePair, closestColourPair;
  int alikePairs = 0;
  for (auto [i, j] : PairsThatMeet()) {
    const Measured& a = (*measured)[static_cast<std::size_t>(i)];
    const Measured& b = (*measured)[static_cast<std::size_t>(j)];
    // Letters all have object -1; without the first condition two different letters would count as
    // one object.
    if (a.object >= 0 && a.object == b.object) {
      ADD_FAILURE() << a.name << " and " << b.name << " are one object and can meet";
      continue;
    }
    const float overlap = ShapeOverlap(a, b);
    // Recorded before the threshold is applied, so the closest pair is printed even if no pair
    // counts as alike.
    if (overlap > closestShape) {
      closestShape = overlap;
      closestShapePair = a.name + " / " + b.name;
    }
    if (overlap < kAlikeOverlap) continue;
    ++alikePairs;
    float gap = 1e9f;
    // The worst of the three kinds of vision decides: gaps of 35, 12 and 28 give 12, which fails.
    for (int v = 0; v < 3; ++v) gap = std::min(gap, looks::DeltaE2000(a.lab[v], b.lab[v]));
    if (gap < closestColour) {
      closestColour = gap;
      closestColourPair = a.name + " / " + b.name;
    }
    EXPECT_GE(gap, kLeastColourGap) << a.name << " and " << b.name << " overlap " << overlap
                                    << " and differ in colour by only " << gap;
  }
  std::printf("closest in shape: %s, overlap %.3f; alike pairs that can meet: %d; closest of those in colour: %s, "
              "CIEDE2000 %.1f\n",
              closestShapePair.c_str(), closestShape, alikePairs, closestColourPair.c_str(), closestColour);
}

TEST_F(Distinctness, VariantsOfOneObjectDifferInColourForEveryPlayer) {
  // They never meet in a level, but a player who cannot tell red from green still tells them apart.
  for (int i = 0; i < ItemMeshes::kCount; ++i) {
    for (int j = i + 1; j < ItemMeshes::kCount; ++j) {
      if (ItemMeshes::ObjectOf(i) != ItemMeshes::ObjectOf(j)) continue;
      const Measured& a = (*measured)[static_cast<std::size_t>(i)];
      const Measured& b = (*measured)[static_cast<std::size_t>(j)];
      // Half the gap asked of templates that can meet, and the same value as kVariantGap in the
      // order search.
      for (int v = 0; v < 3; ++v) EXPECT_GE(looks::DeltaE2000(a.lab[v], b.lab[v]), 10.f) << a.name << " / " << b.name << " vision " << v;
    }
  }
}

TEST_F(Distinctness, EveryTemplateKeepsItsLightnessInShade) {
  float darkest = 100.f;
  std::string darkestName;
  for (const Measured& m : *measured) {
    // x is the lightness L, from 0 to 100, in normal vision. The order search accepts only colours
    // of 36 or more, which leaves a margin of 1 over this limit.
    EXPECT_GE(m.lab[0].x, 35.f) << m.name;
    if (m.lab[0].x < darkest) {
      darkest = m.lab[0].x;
      darkestName = m.name;
    }
  }
  std::printf("darkest average lit colour: %s, L %.1f\n", darkestName.c_str(), darkest);
}

TEST(ItemMeshes, BuildingAgainGivesTheSameMesh) {
  // A sample of 22 meshes, 0, 7, 14 up to 147; the collider test compares all of them.
  for (int i = 0; i < ItemMeshes::kCount; i += 7) {
    EXPECT_TRUE(meshcheck::Identical(ItemMeshes::Build(i), ItemMeshes::All()[static_cast<std::size_t>(i)])) << i;
  }
}

TEST(Meshes, HullPointsOfEveryLetterSpanItsBounds) {
  for (const engine::Mesh& m : LetterMeshes::All()) {
    SCOPED_TRACE(m.name);
    const std::vector<glm::vec3> hull = m.HullPoints();
    ASSERT_FALSE(hull.empty());
    EXPECT_LE(hull.size(), engine::Mesh::kMaxHullPoints);
    // A mesh holding only the hull points, so that both boxes come from the same Bounds() code.
    engine::Mesh cloud;
    cloud.positions = hull;
    const engine::MeshBounds hb = cloud.Bounds(), mb = m.Bounds();
    // Compared without tolerance: the hull must contain the outermost vertices unchanged, not
    // merely points near them.
    EXPECT_EQ(hb.min, mb.min);
    EXPECT_EQ(hb.max, mb.max);
  }
}

// Tells whether timings mean anything: assertions and sanitizers slow the code too much for a time
// budget.
bool OptimisedBuild() {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

// Counts only the calling thread, so work handed to other threads doesn't show up here.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2500.
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

TEST(Meshes, AllLettersAndItemsBuildQuickly) {
  engine::Log log;
  log.SetStderr(false);
  // Processor time of this thread for the budget (other work on the machine does not count);
  // wall time of the parallel build for the record.
  std::vector<double> lettersCpu, itemsCpu, itemsWall, parallelWall;
  auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
  for (int run = 0; run < 10; ++run) {
    const double c0 = ThreadCpuMs();
    const auto letters = LetterMeshes::Build(LetterMeshes::FindFont(), log);
    const double c1 = ThreadCpuMs();
    const auto w1 = std::chrono::steady_clock::now();
    std::vector<ItemMeshes::Built> items;
    // Built one after another on this thread, so that its processor clock sees all the work.
    for (int i = 0; i < ItemMeshes::kCount; ++i) items.push_back(ItemMeshes::BuildOne(i));
    const double c2 = ThreadCpuMs();
    const auto w2 = std::chrono::steady_clock::now();
    // Uses several threads, so only wall time can measure it; it starts after c2 and stays out of
    // the processor time.
    const auto all = ItemMeshes::BuildAll();
    const auto w3 = std::chrono::steady_clock::now();
    lettersCpu.push_back(c1 - c0);
    itemsCpu.push_back(c2 - c1);
    itemsWall.push_back(ms(w1, w2));
    parallelWall.push_back(ms(w2, w3));
    ASSERT_EQ(letters.size(), 36u);
    ASSERT_EQ(all.size(), items.size());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // The mean of the two middle values of ten sorted runs. The indices depend on the run count of
    // the loop above and must change with it.
    return (v[4] + v[5]) / 2.0;
  };
  std::printf("median of 10: 36 letters %.1f ms; 148 item meshes and colliders %.1f ms processor time on one thread "
              "(%.1f ms wall), %.1f ms wall as the game builds them (BuildAll, up to four threads)\n",
              median(lettersCpu), median(itemsCpu), median(itemsWall), median(parallelWall));
  // Stored in the test report, so the times can be followed even where the budget isn't enforced.
  RecordProperty("letters_ms", std::to_string(median(lettersCpu)));
  RecordProperty("items_one_thread_ms", std::to_string(median(itemsCpu)));
  RecordProperty("items_parallel_ms", std::to_string(median(parallelWall)));
  // Tools build every mesh, and a level start builds its kinds on the game thread; 100 ms of work
  // is the budget for all of them.
  if (OptimisedBuild()) {
    // Only the single-thread processor times count: 30 ms for letters and 60 ms for items make 90
    // and pass.
    EXPECT_LT(median(lettersCpu) + median(itemsCpu), 100.0);
  }
}

}  // namespace
