/*
 * Pins down when the world calls a component's handlers and how the object tree behaves while
 * objects are switched, moved, destroyed or replaced by a scene load. Recorder components append
 * their handler calls to the shared gCalls, a test advances the world with Step() or StepFrames(),
 * and Calls() returns what was logged and empties the log. The order matters: a bare Calls()
 * before an action throws away the setup's entries, so the next comparison sees that action alone.
 * Table-driven tests run the same steps over several activation states, frame lengths and orders
 * of removal.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Shared by all recorders, so entries from different objects stay in the order in which they
// happened. SetUp clears it, since it outlives a single test.
std::vector<std::string> gCalls;

// Records every handler the world calls, as "name:Handler".
class Recorder : public Component {
 public:
  void Awake() override { gCalls.push_back(name() + ":Awake"); }
  void OnEnable() override { gCalls.push_back(name() + ":OnEnable"); }
  void Start() override { gCalls.push_back(name() + ":Start"); }
  void Update() override {
    ++updates;
    // Updates are counted at all times but logged only on request; otherwise each stepped frame
    // would add entries to the exact lists that most tests compare.
    if (logUpdates) gCalls.push_back(name() + ":Update");
  }
  void LateUpdate() override { ++lateUpdates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { gCalls.push_back(name() + ":OnDisable"); }
  void OnDestroy() override { gCalls.push_back(name() + ":OnDestroy"); }
  int updates = 0, lateUpdates = 0, fixedUpdates = 0;
  bool logUpdates = false;
};

// Every test starts from an empty world with a manual clock and the same four-object template:
// tree with children a and b, and a1 under a.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    gCalls.clear();
    Templates::Register("tree", [](GameObject& root) {
      root.AddComponent<Recorder>();
      auto* a = GameObject::Create("a", &root);
      a->AddComponent<Recorder>();
      auto* b = GameObject::Create("b", &root);
      b->AddComponent<Recorder>();
      // a1 is created after b although it belongs under a. That makes the order of creation differ
      // from the order of the tree, so the wake test can tell which of them the world follows.
      GameObject::Create("a1", a)->AddComponent<Recorder>();
    });
  }
  void TearDown() override { World::Get().Reset(); }
  static void Step(int n = 1) { World::Get().StepFrames(n, 1.0f / 30.0f); }
};

// Reading drains the log, so two calls in a row never return the same entry.
std::vector<std::string> Calls() {
  auto out = gCalls;
  gCalls.clear();
  return out;
}

// An object gets Awake and OnEnable together before the next one is visited, and a's child a1
// comes before a's sibling b. No Start is logged until a frame is stepped, and that frame also
// brings the first Update.
TEST_F(LifecycleTest, InstantiatedTreeWakesParentFirstInSiblingOrderThenStartsNextFrame) {
  GameObject* root = Templates::Instantiate("tree");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"tree:Awake", "tree:OnEnable", "a:Awake", "a:OnEnable",
                                               "a1:Awake", "a1:OnEnable", "b:Awake", "b:OnEnable"}));
  Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"tree:Start", "a:Start", "a1:Start", "b:Start"}));
  EXPECT_EQ(root->GetComponent<Recorder>()->updates, 1);
}

struct ActivationCase {
  const char* label;
  bool startActive;
  // Expected log once the parent and its child both have their recorders.
  std::vector<std::string> afterCreate;
  std::vector<std::string> afterToggle;  // SetActive(!startActive) on the parent
};

// Takes the world setup from LifecycleTest and adds the table's parameter.
class ActivationTable : public LifecycleTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTable, WakeOnceEnableOnEveryActivation) {
  const auto& c = GetParam();
  GameObject* parent = GameObject::Create("p");
  // Set before any component is added, so in the inactive case the recorders are attached to a
  // sleeping object and nothing may be logged.
  parent->SetActive(c.startActive);
  parent->AddComponent<Recorder>();
  GameObject::Create("c", parent)->AddComponent<Recorder>();
  EXPECT_EQ(Calls(), c.afterCreate) << c.label;
  parent->SetActive(!c.startActive);
  EXPECT_EQ(Calls(), c.afterToggle) << c.label;
  // Back to the starting state and away again, so both cases go through one more activation. It
  // may bring OnEnable, but Awake has already been used up.
  parent->SetActive(c.startActive);
  parent->SetActive(!c.startActive);
  // The second round never wakes again.
  for (const auto& call : Calls()) EXPECT_EQ(call.find("Awake"), std::string::npos) << c.label;
}

// In both directions the parent is told before its child. For the inactive tree, Awake is put off
// until the first activation and is not lost.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ActivationTable,
    ::testing::Values(
        ActivationCase{"active tree", true,
                       {"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"},
                       {"p:OnDisable", "c:OnDisable"}},
        ActivationCase{"inactive tree wakes at first activation", false,
                       {},
                       {"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}}));

TEST_F(LifecycleTest, InactiveChildStaysAsleepUnderActiveParent) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent);
  child->SetActive(false);
  child->AddComponent<Recorder>();
  // Switching the parent off and on reaches the child, but the child's own flag is still off, so
  // it must not wake. Only its own SetActive(true) does that.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_TRUE(Calls().empty());
  child->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndIdempotent) {
  class Killer : public Component {
   public:
    GameObject* victim = nullptr;
    void Update() override {
      // Asked for twice in one frame on purpose: the second request must not lead to a second
      // round of OnDestroy.
      Destroy(victim);
      Destroy(victim);
      // A Ref made after both requests still finds the object, which shows that nothing is removed
      // while handlers are running.
      stillAlive = Ref<GameObject>(victim).get() != nullptr;
    }
    bool stillAlive = false;
  };
  GameObject* victim = Templates::Instantiate("tree");
  // A Ref turns empty when its object is destroyed, so it can be tested afterwards, where the
  // plain pointer victim cannot.
  Ref<GameObject> ref(victim);
  // The deepest component is followed as well, to show that destroying the root takes the whole
  // tree with it.
  Ref<Recorder> child(victim->transform().Find("a/a1")->gameObject()->GetComponent<Recorder>());
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  killer->victim = victim;
  Calls();
  Step();
  EXPECT_TRUE(killer->stillAlive) << "destroy must wait for the end of the frame";
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child);
  auto calls = Calls();
  int destroys = 0, disables = 0;
  for (auto& s : calls) {
    // The comparison counts as 1 or 0, so this adds up the matching entries. Four objects give
    // four of each, in spite of the doubled request.
    destroys += s.find(":OnDestroy") != std::string::npos;
    disables += s.find(":OnDisable") != std::string::npos;
  }
  EXPECT_EQ(destroys, 4);
  EXPECT_EQ(disables, 4);
  // The killer's Update runs again in the next frame, and its pointer would lead to an object that
  // is gone. With null, both Destroy calls have nothing to do.
  killer->victim = nullptr;
  Step();  // nothing left to destroy twice
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsOnlyWhenEnabledAgain) {
  auto* r = GameObject::Create("r")->AddComponent<Recorder>();
  // Disabled before a frame has run: Awake and OnEnable have happened, Start has not.
  r->setEnabled(false);
  Calls();
  Step(2);
  EXPECT_TRUE(Calls().empty());
  r->setEnabled(true);
  Step();
  // Enabling calls OnEnable at once, and the Start still owed follows in the next frame, along
  // with that frame's Update. Awake is not repeated.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r:OnEnable", "r:Start"}));
  EXPECT_EQ(r->updates, 1);
}

struct FrameCase {
  const char* label;
  float dt;
  float timeScale;
};
// Found by GoogleTest through the parameter's type; it prints the label in place of the struct's
// raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.label; }

class FirstFrameTable : public LifecycleTest, public ::testing::WithParamInterface<FrameCase> {};

// Whatever the frame length, a component enabled between frames starts and then gets
// exactly one Update in its first frame, also when no fixed step falls in that frame.
TEST_P(FirstFrameTable, StartThenOneUpdateInTheFrameAComponentIsEnabled) {
  const auto& c = GetParam();
  Time::setTimeScale(c.timeScale);
  auto* created = GameObject::Create("r")->AddComponent<Recorder>();
  created->logUpdates = true;
  auto* later = GameObject::Create("s")->AddComponent<Recorder>();
  later->logUpdates = true;
  // Awake and OnEnable are already behind it, so what is tested later is enabling between frames,
  // not creation.
  later->setEnabled(false);
  Calls();
  World::Get().StepFrames(1, c.dt);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r:Start", "r:Update"})) << c.label;
  later->setEnabled(true);
  // Drops the OnEnable just logged; the comparison is about the frame alone.
  Calls();
  World::Get().StepFrames(1, c.dt);
  // The new component's Start comes before every Update of the frame, including that of r, which
  // was created earlier.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"s:Start", "r:Update", "s:Update"})) << c.label;
  EXPECT_EQ(created->updates, 2) << c.label;
  EXPECT_EQ(later->updates, 1) << c.label;
}

// A fixed step is 0.02 seconds: 1/30 holds at least one, 0.008 holds none, and at time scale 0 no
// scaled time passes at all.
INSTANTIATE_TEST_SUITE_P(Lifecycle, FirstFrameTable,
                         ::testing::Values(FrameCase{"a frame longer than the fixed step", 1.0f / 30.0f, 1},
                                           FrameCase{"a frame shorter than the fixed step", 0.008f, 1},
                                           FrameCase{"time scale 0", 1.0f / 30.0f, 0}));

TEST_F(LifecycleTest, ComponentEnabledDuringUpdateIsStepFromNextFrame) {
  class Spawner : public Component {
   public:
    Recorder* spawned = nullptr;
    void Update() override {
      // The check keeps it to one object, so the same recorder can be watched over both frames.
      if (!spawned) spawned = GameObject::Create("late")->AddComponent<Recorder>();
    }
  };
  auto* s = GameObject::Create("s")->AddComponent<Spawner>();
  Step();
  ASSERT_NE(s->spawned, nullptr);
  // Created in the middle of the frame's updates, it gets no Update in that frame; its first comes
  // in the next.
  EXPECT_EQ(s->spawned->updates, 0);
  Step();
  EXPECT_EQ(s->spawned->updates, 1);
}

TEST_F(LifecycleTest, FixedStepCountsScaledTimeAndStopsAtTimeScaleZero) {
  auto* r = GameObject::Create("r")->AddComponent<Recorder>();
  // One frame for Start. Its own fixed steps are left out by taking the count only afterwards.
  Step();  // start
  int before = r->fixedUpdates;
  World::Get().StepFrames(10, 0.1f);  // one second: 50 fixed steps
  EXPECT_EQ(r->fixedUpdates - before, 50);
  Time::setTimeScale(0);
  before = r->fixedUpdates;
  World::Get().StepFrames(10, 0.1f);
  EXPECT_EQ(r->fixedUpdates, before);
  // 1 + 10 + 10 frames: Update runs once a frame whatever the time scale, while fixed steps stand
  // still at 0.
  EXPECT_EQ(r->updates, 21) << "frame steps go on at time scale 0";
  Time::setTimeScale(1);
}

TEST_F(LifecycleTest, ExceptionInHandlerIsLoggedAndFrameGoesOn) {
  class Thrower : public Component {
   public:
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Created before the recorder, so the throw comes first in the frame and the recorder's update
  // shows that the loop went on after it.
  GameObject::Create("t")->AddComponent<Thrower>();
  auto* r = GameObject::Create("r")->AddComponent<Recorder>();
  std::vector<std::string> lines;
  auto sink = Log::Listen([&](LogLevel l, std::string_view m) {
    if (l == LogLevel::Exception) lines.emplace_back(m);
  });
  Step();
  // The listener writes to the local vector lines, so it is disconnected before the checks and
  // before that vector goes out of scope.
  sink.Disconnect();
  EXPECT_EQ(r->updates, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST_F(LifecycleTest, ReparentKeepsWorldPoseAndSiblingIndexClamps) {
  GameObject* a = GameObject::Create("a");
  a->transform().setPosition({10, 5, 0});
  a->transform().setRotation(90);
  a->transform().setLocalScale({2, 2, 1});
  GameObject* b = GameObject::Create("b");
  b->transform().setPosition({11, 5, 0});
  // The world position stays (11, 5) and the local one is worked out from it. The offset from a is
  // (1, 0); undoing a's quarter turn gives (0, -1), and dividing by its scale of 2 gives (0,
  // -0.5).
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(b->transform().position().x, 11, 1e-4);
  EXPECT_NEAR(b->transform().position().y, 5, 1e-4);
  EXPECT_NEAR(b->transform().localPosition().x, 0, 1e-4);
  EXPECT_NEAR(b->transform().localPosition().y, -0.5f, 1e-4);
  GameObject* c = GameObject::Create("c", a);
  GameObject* d = GameObject::Create("d", a);
  // The children go from b, c, d to d, b, c. Index 99 is then cut to the last place, which gives
  // b, c, d again with c at 1.
  d->transform().SetSiblingIndex(0);
  EXPECT_EQ(a->child(0), d);
  d->transform().SetSiblingIndex(99);
  EXPECT_EQ(a->child(2), d);
  EXPECT_EQ(c->transform().GetSiblingIndex(), 1);
}

// The names of an object's children in order, each checked against its sibling index.
std::string ChildNames(const GameObject* parent) {
  std::string out;
  for (int i = 0; i < parent->childCount(); ++i) {
    const GameObject* c = parent->child(i);
    // The mismatch is reported in the returned text. The children in the tests have one-letter
    // names, so a caller can look for "wrong" without confusing the two.
    if (c->transform().GetSiblingIndex() != i) return "index of " + c->name() + " is wrong";
    out += c->name();
  }
  return out;
}

struct TakeOutCase {
  const char* what;
  std::vector<int> order;  // which of the six children a..f go, in this order
  bool reparent;           // else destroyed at once
  // Names of p's children that remain, joined in order; moved is the same for the other parent, q.
  const char* kept;
  const char* moved;
};

class TakeOutTable : public LifecycleTest, public ::testing::WithParamInterface<TakeOutCase> {};

// Children taken out one by one (destroyed at once or moved to another parent) leave the
// rest in order, whatever the order of taking and whether the tree is read between.
TEST_P(TakeOutTable, SiblingsTakenOutKeepOrderAndIndices) {
  const TakeOutCase& tc = GetParam();
  for (bool readBetween : {false, true}) {
    // Both passes must start from the same fresh tree, since the first one has used it up.
    World::Get().Reset();
    GameObject* parent = GameObject::Create("p");
    GameObject* other = GameObject::Create("q");
    // q has a child from the start, so the arrivals have to line up behind it: moving a, b and c
    // gives "xabc".
    GameObject::Create("x", other);
    std::vector<GameObject*> kids;
    for (char n = 'a'; n <= 'f'; ++n) kids.push_back(GameObject::Create(std::string(1, n), parent));
    for (int i : tc.order) {
      if (tc.reparent) kids[static_cast<size_t>(i)]->transform().SetParent(&other->transform());
      else DestroyImmediate(kids[static_cast<size_t>(i)]);
      // Reading the list may not change the outcome, so one pass checks the indices after every
      // removal and the other looks only at the end.
      if (readBetween) {
        ASSERT_EQ(ChildNames(parent).find("wrong"), std::string::npos) << tc.what;
      }
    }
    EXPECT_EQ(ChildNames(parent), tc.kept) << tc.what << (readBetween ? ", read between" : "");
    EXPECT_EQ(ChildNames(other), tc.moved) << tc.what << (readBetween ? ", read between" : "");
    // A new child goes last, after the holes are squeezed.
    GameObject* z = GameObject::Create("z", parent);
    EXPECT_EQ(z->transform().GetSiblingIndex(), parent->childCount() - 1) << tc.what;
    EXPECT_EQ(parent->child(parent->childCount() - 1), z) << tc.what;
  }
}

// Moved children arrive in the order of taking, not in their old order: {5, 4, 3} leaves "abc" and
// gives "xfed". When they are destroyed, q keeps just its "x".
INSTANTIATE_TEST_SUITE_P(
    Lists, TakeOutTable,
    ::testing::Values(TakeOutCase{"destroy in creation order", {0, 1, 2}, false, "def", "x"},
                      TakeOutCase{"destroy in reverse order", {5, 4, 3}, false, "abc", "x"},
                      TakeOutCase{"destroy the middle", {2, 3}, false, "abef", "x"},
                      TakeOutCase{"destroy all", {0, 1, 2, 3, 4, 5}, false, "", "x"},
                      TakeOutCase{"destroy the last then the first", {5, 0}, false, "bcde", "x"},
                      TakeOutCase{"move in creation order", {0, 1, 2}, true, "def", "xabc"},
                      TakeOutCase{"move in reverse order", {5, 4, 3}, true, "abc", "xfed"},
                      TakeOutCase{"move every second", {1, 3, 5}, true, "ace", "xbdf"}));

TEST_F(LifecycleTest, RootsTakenOutKeepTheSceneInOrder) {
  std::vector<GameObject*> roots;
  for (char n = 'a'; n <= 'e'; ++n) roots.push_back(GameObject::Create(std::string(1, n)));
  GameObject* holder = GameObject::Create("h");
  DestroyImmediate(roots[0]);
  // Moving b under h takes it off the scene's root list just as destroying does. With a and d
  // destroyed, the roots left are c, e and h.
  roots[1]->transform().SetParent(&holder->transform());
  DestroyImmediate(roots[3]);
  Scene* scene = SceneManager::ActiveScene();
  std::string names;
  for (int i = 0; i < scene->rootCount(); ++i) {
    EXPECT_EQ(scene->root(i)->transform().GetSiblingIndex(), i);
    names += scene->root(i)->name();
  }
  EXPECT_EQ(names, "ceh");
  EXPECT_EQ(World::Get().FindByName("e"), roots[4]);
  roots[4]->transform().SetAsFirstSibling();
  EXPECT_EQ(scene->root(0), roots[4]);
  // With e moved to the front the order is e, c, h, so c, once the third root, now has index 1.
  EXPECT_EQ(roots[2]->transform().GetSiblingIndex(), 1);
}

TEST_F(LifecycleTest, GetComponentFindsDerivedTypesAndInactiveChildrenOnRequest) {
  GameObject* root = GameObject::Create("root");
  GameObject* hidden = GameObject::Create("hidden", root);
  hidden->SetActive(false);
  hidden->AddComponent<Recorder>();
  // Without the flag the search passes over inactive children; with true it finds the recorder on
  // the hidden one.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Component>(true), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr) << "find-by-type skips inactive objects";
}

TEST_F(LifecycleTest, SceneLoadDestroysAllButSurvivors) {
  SceneManager::Register("one", [](Scene&) {
    GameObject::Create("keep")->AddComponent<Recorder>();
    GameObject::Create("drop")->AddComponent<Recorder>();
  });
  SceneManager::Register("two", [](Scene&) { GameObject::Create("fresh")->AddComponent<Recorder>(); });
  // A plain load is finished when it returns, so its objects can be looked up on the next line
  // without a frame in between.
  SceneManager::LoadScene("one");
  GameObject* keep = World::Get().FindByName("keep");
  ASSERT_NE(keep, nullptr);
  DontDestroyOnLoad(keep);
  // Held as a Ref because the second load destroys it, and the check afterwards must not go
  // through a dead pointer.
  Ref<GameObject> drop(World::Get().FindByName("drop"));
  Calls();
  auto op = SceneManager::LoadSceneAsync("two");
  // Below any progress value, so the first comparison passes even at 0.
  float last = -1;
  int frames = 0;
  // The limit of ten frames turns a load that never finishes into a failed check instead of an
  // endless loop.
  while (!op->isDone() && frames < 10) {
    EXPECT_GE(op->progress(), last);
    // Until the load is done, progress never falls and never goes above 0.9.
    EXPECT_LE(op->progress(), 0.9f);
    last = op->progress();
    Step();
    ++frames;
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_GT(frames, 1) << "an asynchronous load takes more than one frame";
  EXPECT_FALSE(drop);
  EXPECT_NE(World::Get().FindByName("keep"), nullptr);
  EXPECT_NE(World::Get().FindByName("fresh"), nullptr);
  EXPECT_EQ(SceneManager::ActiveScene()->name(), "two");
}

TEST_F(LifecycleTest, AsyncInstantiateCompletesLaterAndUnknownAddressFails) {
  GameObject* got = nullptr;
  bool called = false;
  auto ok = Templates::InstantiateAsync("tree", nullptr, [&](GameObject* g) { got = g; });
  // Set only when the callback runs and is given null, so the later check covers both: a failed
  // request still reports back.
  auto bad = Templates::InstantiateAsync("nope", nullptr, [&](GameObject* g) { called = g == nullptr; });
  // Nothing is delivered inside the call itself, even though the template is already registered.
  // One stepped frame completes the good request and the failed one alike.
  EXPECT_FALSE(ok->isDone());
  EXPECT_EQ(got, nullptr);
  Step();
  EXPECT_TRUE(ok->isDone());
  EXPECT_TRUE(ok->succeeded());
  EXPECT_NE(got, nullptr);
  EXPECT_TRUE(bad->isDone());
  EXPECT_FALSE(bad->succeeded());
  EXPECT_TRUE(called);
}

}  // namespace
