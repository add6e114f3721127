// Objects, components, copies, handles and the order of lifecycle calls.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

// Checks how scene objects and components live and die by building small scenes in a harness and
// comparing what happened with an exact expected order. Recorder components append each lifecycle
// call to the vector this pointer names, which belongs to the running fixture. SetUp points it
// there and TearDown clears it, so a Recorder that outlives its test writes nowhere. The later
// tests lean on a counter field instead, to see which values a copy took and when.
std::vector<std::string>* journal = nullptr;

// Writes every lifecycle call into the journal as "<label>.<call>".
class Recorder : public ComponentOf<Recorder> {
 public:
  explicit Recorder(std::string label = "") : label(std::move(label)) {}
  std::string label;
  int counter = 0;

 protected:
  // Writes under the label held by this instance. A copy takes over the template's label, so calls
  // on copies of a "template" Recorder also appear as "template.create".
  void Note(const char* call) {
    if (journal) journal->push_back(label + "." + call);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override { Note("frame"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// The harness is a local of each test body, so it is gone before TearDown runs, and calls made
// while it shuts down still land in the vector.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &calls; }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, LoadRunsEveryCreationThenEveryStartThenFrames) {
  EngineHarness h({{"play", [](Scene& s) {
                      s.CreateObject("a").AddComponent<Recorder>("a");
                      SceneObject& b = s.CreateObject("b");
                      b.AddComponent<Recorder>("b");
                      s.CreateObject("b-child", &b).AddComponent<Recorder>("c");
                      SceneObject& hidden = s.CreateObject("hidden");
                      hidden.AddComponent<Recorder>("hidden");
                      // Switched off while the scene is still being built, so its Recorder gets no
                      // call at all during Boot, not even create.
                      hidden.SetActive(false);
                    }}});
  h.Boot();
  h.Frames(1);
  // Create and enable come as a pair for each component, parent before child, while the starts
  // wait until the last pair is done. A start may therefore rely on the other active objects
  // having been created.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "c.create", "c.enable",
                                             "a.start", "b.start", "c.start", "a.frame", "b.frame", "c.frame"}));

  // An inactive object is created when it first becomes active, and started before its first frame.
  calls.clear();
  h.Scene().Find("hidden")->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"hidden.create", "hidden.enable", "hidden.start", "a.frame", "b.frame",
                                             "c.frame", "hidden.frame"}));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndDestroyWaitsForTheEndOfTheFrame) {
  EngineHarness h({{"play", [](Scene& s) {
                      SceneObject& parent = s.CreateObject("parent");
                      parent.AddComponent<Recorder>("p");
                      s.CreateObject("child", &parent).AddComponent<Recorder>("c");
                    }}});
  h.Boot();
  SceneObject& parent = *h.Scene().Find("parent");
  // Only the parent's own flag changes. The child keeps its own flag set but counts as inactive
  // through its parent, which is why the two checks below differ.
  parent.SetActive(false);
  EXPECT_FALSE(parent.Child(0).ActiveInHierarchy());
  EXPECT_TRUE(parent.Child(0).ActiveSelf());

  // Drops the calls from Boot and from the first deactivation, so the list below begins with the
  // re-enable.
  calls.clear();
  ObjectRef handle = parent.Handle();
  ObjectRef childHandle = parent.Child(0).Handle();
  parent.SetActive(true);
  // The object still gets its frame call after this and is torn down afterwards, parent first,
  // with disable before destroy on each component. No start is expected in the list, because it
  // already ran during Boot and enabling again does not repeat it.
  h.Scene().Destroy(parent);
  EXPECT_TRUE(handle.Alive()) << "destroy is deferred to the end of the frame";
  h.Frames(1);
  EXPECT_FALSE(handle.Alive());
  EXPECT_FALSE(childHandle.Alive());
  EXPECT_EQ(calls, (std::vector<std::string>{"p.enable", "c.enable", "p.frame", "c.frame", "p.disable", "p.destroy",
                                             "c.disable", "c.destroy"}));
}

TEST_F(LifecycleTest, ADeadHandleReportsGoneAndDereferencingItIsACheckedError) {
  EngineHarness h({{"play", [](Scene& s) { s.CreateObject("thing").AddComponent<Recorder>("t"); }}});
  h.Boot();
  SceneObject& thing = *h.Scene().Find("thing");
  ObjectRef handle = thing.Handle();
  Ref<Recorder> component = thing.GetRef<Recorder>();
  // Taken while the object is alive, so that equality can be checked once both handles are dead.
  ObjectRef copy = handle;
  h.Scene().Destroy(thing);
  h.Frames(1);

  EXPECT_FALSE(handle.Alive());
  EXPECT_FALSE(component.Alive());
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_TRUE(handle == copy) << "handles to one object stay equal after it is gone";
  // Empty and dead are different states: a handle whose object is gone is not Empty, while a
  // default-constructed one is.
  EXPECT_FALSE(handle.Empty());
  EXPECT_TRUE(ObjectRef().Empty());

  // Turns a failed engine check into an exception the test can catch. The previous handler must be
  // put back, or later tests in the process would keep this one.
  AssertHandler previous = SetAssertHandler([](const char*, int, const std::string& message) {
    throw std::runtime_error(message);
  });
  EXPECT_THROW((void)handle->Name(), std::runtime_error);
  EXPECT_THROW((void)component->counter, std::runtime_error);
  SetAssertHandler(previous);
}

TEST_F(LifecycleTest, ACopysComponentsAreIndependentOfTheTemplates) {
  EngineHarness h({{"play", [](Scene& s) {
                      SceneObject& t = s.CreateTemplate("item");
                      t.SetTag("Items");
                      t.AddComponent<Recorder>("template").counter = 7;
                      s.CreateObject("part", &t);
                      s.CreateObject("holder").AddComponent<Recorder>("holder");
                    }}});
  h.Boot();
  SceneObject* item = nullptr;
  // Keeps the last object that reports itself a template, so the scene must hold just one.
  for (const auto& o : h.Scene().Objects())
    if (o->IsTemplate()) item = o.get();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "template.create") == calls.end()) << "templates stay dormant";

  SceneObject& copy = h.Scene().Copy(*item, {1, 2, 3}, FromEulerDegrees({0, 90, 0}));
  EXPECT_EQ(copy.GetComponent<Recorder>()->counter, 7) << "a copy takes the template's field values";
  EXPECT_EQ(copy.Tag(), "Items");
  ASSERT_EQ(copy.ChildCount(), 1u);
  EXPECT_EQ(copy.Child(0).Name(), "part");
  EXPECT_EQ(copy.Position(), glm::vec3(1, 2, 3));

  // Writes to both sides after copying: the copy must keep 100 although the template moves to 8,
  // which only the second copy picks up.
  copy.GetComponent<Recorder>()->counter = 100;
  item->GetComponent<Recorder>()->counter = 8;
  EXPECT_EQ(copy.GetComponent<Recorder>()->counter, 100);
  EXPECT_NE(copy.GetComponent<Recorder>(), item->GetComponent<Recorder>());

  // A second copy takes the template as it is now.
  SceneObject& second = h.Scene().Copy(*item, {}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(second.GetComponent<Recorder>()->counter, 8);
  // Both counted calls come from the two copies, with no frame run in between. The template itself
  // adds none.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "template.create"), 2) << "each live copy is created at once";
}

TEST_F(LifecycleTest, ATemplateFillsItselfOnceJustBeforeItsFirstCopy) {
  int fills = 0;
  EngineHarness h({{"play", [&fills](Scene& s) {
                      SceneObject& t = s.CreateTemplate("item");
                      t.AddComponent<Recorder>("template");
                      // Filling has two steps: the outer callable does the build and returns a
                      // second one that writes the result into the template. The counter sits in
                      // the outer step, so it counts builds.
                      t.FillOnFirstCopy([ref = t.Handle(), &fills]() -> SceneObject::Fill {
                        ++fills;
                        return [ref] { ref->GetComponent<Recorder>()->counter = 42; };
                      });
                      SceneObject& never = s.CreateTemplate("never copied");
                      never.FillOnFirstCopy([&fills]() -> SceneObject::Fill {
                        // Adds 100 rather than 1, so a fill of this uncopied template would stand
                        // out in the total.
                        fills += 100;
                        return [] {};
                      });
                    }}});
  h.Boot();
  SceneObject* item = nullptr;
  for (const auto& o : h.Scene().Objects())
    if (o->IsTemplate() && o->Name() == "item") item = o.get();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(fills, 0) << "nothing is filled before it is copied";
  SceneObject& first = h.Scene().Copy(*item, {}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(first.GetComponent<Recorder>()->counter, 42) << "the first copy already sees the filled template";
  // Overwrites the filled 42, so a repeated fill would show up as 42 in the second copy.
  item->GetComponent<Recorder>()->counter = 5;
  SceneObject& second = h.Scene().Copy(*item);
  EXPECT_EQ(second.GetComponent<Recorder>()->counter, 5) << "the fill ran once and not again";
  EXPECT_EQ(fills, 1);
}

// Templates about to be copied are filled together: their builds run on several threads, each
// once, and what they return is put in place on the caller's thread, in the order asked for; the
// copies that follow build nothing, and a template filled already or given twice is left alone.
TEST_F(LifecycleTest, PreparedCopiesBuildTogetherAndFillOnTheCallersThread) {
  constexpr int kKinds = 12;
  std::mutex mutex;
  std::set<std::thread::id> builders;
  std::vector<int> order;
  int builds = 0;
  // Default-constructed, it matches no running thread, so a fill that ran before the id is set
  // below would fail its check.
  std::thread::id caller;
  EngineHarness h({{"play", [&](Scene& s) {
                      for (int i = 0; i < kKinds; ++i) {
                        SceneObject& t = s.CreateTemplate("kind " + std::to_string(i));
                        t.AddComponent<Recorder>("template");
                        // The index and the handle are captured by value because the loop's
                        // variables are gone when the build runs.
                        t.FillOnFirstCopy([&, ref = t.Handle(), i]() -> SceneObject::Fill {
                          {
                            // Builds may overlap, so the shared counter and set need the lock. The
                            // inner braces release it before the sleep, which would otherwise
                            // force the builds to take turns.
                            const std::lock_guard<std::mutex> lock(mutex);
                            ++builds;
                            builders.insert(std::this_thread::get_id());
                          }
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));  // long enough to overlap
                          return [&, ref, i] {
                            EXPECT_EQ(std::this_thread::get_id(), caller) << "filled off the caller's thread";
                            // Needs no lock, since fills are expected on the caller's thread
                            // alone.
                            order.push_back(i);
                            ref->GetComponent<Recorder>()->counter = 100 + i;
                          };
                        });
                      }
                    }}});
  h.Boot();
  std::vector<const SceneObject*> kinds;
  // Gathers the templates from 11 down to 0, the reverse of their creation, so the order check can
  // tell the order asked for from the scene's own.
  for (int i = kKinds - 1; i >= 0; --i)
    for (const auto& o : h.Scene().Objects())
      if (o->IsTemplate() && o->Name() == "kind " + std::to_string(i)) kinds.push_back(o.get());
  ASSERT_EQ(kinds.size(), size_t(kKinds));
  // Adds kind 11 a second time and then a null entry. Neither may cause a build, so the count
  // stays at 12 for a list of 14.
  kinds.push_back(kinds.front());
  kinds.push_back(nullptr);
  caller = std::this_thread::get_id();
  h.Scene().PrepareCopies(kinds);
  EXPECT_EQ(builds, kKinds);
  // With one hardware thread, or when the count is unknown and reported as 0, the builds may all
  // share a thread, so the check is skipped.
  if (std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(builders.size(), 1u) << "built one by one";
  }
  std::vector<int> wanted;
  for (int i = kKinds - 1; i >= 0; --i) wanted.push_back(i);
  EXPECT_EQ(order, wanted);
  // Removes the null entry, because the loop below dereferences each pointer. The duplicate stays
  // and is simply copied twice.
  kinds.pop_back();
  for (const SceneObject* kind : kinds)
    EXPECT_EQ(h.Scene().Copy(*kind).GetComponent<Recorder>()->counter, kind->GetComponent<Recorder>()->counter);
  // The front entry is kind 11, so its fill wrote 100 + 11 = 111.
  EXPECT_EQ(kinds.front()->GetComponent<Recorder>()->counter, 100 + kKinds - 1);
  // Each template here is already filled, by the first call, so the count also shows that the
  // copies above built nothing.
  h.Scene().PrepareCopies(kinds);
  EXPECT_EQ(builds, kKinds) << "a template was filled twice";
}

TEST_F(LifecycleTest, WorldTransformFollowsTheParent) {
  EngineHarness h({{"play", [](Scene& s) {
                      SceneObject& bar = s.CreateObject("bar");
                      bar.SetPosition({10, 0, 0});
                      bar.SetLocalScale(2.f);
                      SceneObject& slot = s.CreateObject("slot", &bar);
                      slot.SetLocalPosition({1, 0, 0});
                    }}});
  h.Boot();
  SceneObject& bar = *h.Scene().Find("bar");
  // The parent's scale applies to the local offset before its position is added: 10 + 2 * 1 = 12.
  EXPECT_EQ(bar.Child(0).Position(), glm::vec3(12, 0, 0));
  EXPECT_EQ(bar.FindChild("slot"), &bar.Child(0));
  EXPECT_EQ(bar.FindChild("nothing"), nullptr);
  // Setting a world position works backwards through the parent: (0 - 10) / 2 = -5 and (4 - 0) / 2
  // = 2.
  bar.Child(0).SetPosition({0, 4, 0});
  EXPECT_EQ(bar.Child(0).LocalPosition(), glm::vec3(-5, 2, 0));
}

}  // namespace
