/*
 * Drives clip playback in fixed time steps and checks which events are raised, in what order and
 * for which clip. The state tests call Update themselves and read one log of events and
 * completions, so the order between the two kinds is asserted as well. The component tests let
 * World frames do the stepping, which brings in the global time scale and the component's own.
 * Both groups start from the same small boss data, whose clip lengths and event times decide the
 * expected numbers.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/skeleton_graphic.h"

using namespace engine;

namespace {

// The attack clip lists hit (0.4) ahead of swing (0.0), so a log that reads swing, hit shows
// events raised by time and not by their place in the document.
std::shared_ptr<SkeletonData> Data() {
  return SkeletonData::FromJson(nlohmann::json::parse(R"({
    "name": "boss", "skins": ["default", "red"],
    "animations": [
      {"name": "idle", "duration": 1.0},
      {"name": "attack", "duration": 1.0, "events": [{"name": "hit", "time": 0.4}, {"name": "swing", "time": 0.0}]},
      {"name": "double", "duration": 0.5, "events": [{"name": "a", "time": 0.1}, {"name": "b", "time": 0.2}]},
      {"name": "die", "duration": 0.8}
    ]})"),
                                "boss.json");
}

struct Log {
  std::vector<std::string> lines;
};

// Events and completions are appended to one vector as clip:event and clip:complete. Members are
// built in declaration order, so data must stay above state, which is constructed from it; the
// connections stand last and so are destroyed before the log and the state.
class AnimStateTest : public ::testing::Test {
 protected:
  AnimStateTest() : data(Data()), state(data) {
    eventSub = state.Event.Connect([this](TrackEntry* e, const EventData& ev) {
      log.push_back(e->AnimationName() + ":" + ev.name);
    });
    completeSub = state.Complete.Connect([this](TrackEntry* e) { log.push_back(e->AnimationName() + ":complete"); });
  }
  // Cuts time into n separate updates, where one large Update has to raise everything in a single
  // frame. 0.1f lies slightly above 0.1, so four steps reach an event at 0.4 instead of stopping
  // just short.
  void Step(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) state.Update(dt);
  }
  std::shared_ptr<SkeletonData> data;
  AnimationState state;
  std::vector<std::string> log;
  engine::Connection eventSub, completeSub;
};

TEST_F(AnimStateTest, EventsFireOnceWhenTrackTimeCrossesThem) {
  state.SetAnimation(0, "attack", false);
  Step(1);  // 0 .. 0.1: the event at 0 fires on the first update
  EXPECT_EQ(log, (std::vector<std::string>{"attack:swing"}));
  Step(3);  // .. 0.4
  EXPECT_EQ(log.back(), "attack:hit");
  // Takes the time to about 2.4 s, well past the 1 s clip, so a second completion or a restart
  // would show in the log.
  Step(20);
  EXPECT_EQ(log, (std::vector<std::string>{"attack:swing", "attack:hit", "attack:complete"}))
      << "a finished one-shot holds and raises nothing more";
}

TEST_F(AnimStateTest, LoopRaisesEachEventOncePerLoopAndSeveralPerFrame) {
  state.SetAnimation(0, "double", true);
  // 1.05 / 0.5 gives two full loops and 0.05 s of the third, which is short of a at 0.1. Each
  // loop's events must come before its own completion.
  state.Update(1.05f);  // two whole loops and a bit in one frame
  EXPECT_EQ(log, (std::vector<std::string>{"double:a", "double:b", "double:complete", "double:a", "double:b",
                                           "double:complete"}));
  log.clear();
  state.Update(0.1f);  // 1.05 .. 1.15: the third loop's "a"
  // The third loop's b lies at 1.2 of track time, so it is not due yet.
  EXPECT_EQ(log, (std::vector<std::string>{"double:a"}));
}

TEST_F(AnimStateTest, TimeScalesOfStateAndEntryMultiply) {
  TrackEntry* e = state.SetAnimation(0, "attack", false);
  // Each step counts 0.1 * 2 * 0.5 = 0.1 s. Ignoring the state's scale would give 0.2 per step,
  // ignoring the entry's 0.05.
  e->timeScale = 2;
  state.timeScale = 0.5f;
  Step(4);  // 0.4 s of track time
  EXPECT_NEAR(e->trackTime(), 0.4, 1e-5);
  EXPECT_EQ(log.back(), "attack:hit");
  state.timeScale = 0;
  // Time rests exactly on the hit, where a range check that includes its start would raise it
  // again on each update.
  Step(10);
  EXPECT_NEAR(e->trackTime(), 0.4, 1e-5) << "a zero time scale freezes the track";
  EXPECT_EQ(log.size(), 2u) << "and raises nothing again";
}

TEST_F(AnimStateTest, ClipMixingOutRaisesNoEventsAndEndsAfterTheMix) {
  // With a mix length the replaced entry is not dropped at once but stays reachable through
  // mixingFrom() until the mix is over.
  state.defaultMix = 0.3f;
  state.SetAnimation(0, "attack", true);
  Step(2);  // attack at 0.2
  std::vector<std::string> ends;
  auto endSub = state.End.Connect([&](TrackEntry* e) { ends.push_back(e->AnimationName()); });
  TrackEntry* idle = state.SetAnimation(0, "idle", true);
  ASSERT_NE(idle->mixingFrom(), nullptr);
  EXPECT_EQ(idle->mixingFrom()->AnimationName(), "attack");
  // Drops attack:swing from the first step, so whatever the log holds later was raised after the
  // switch.
  log.clear();
  Step(2);
  EXPECT_NE(idle->mixingFrom(), nullptr) << "still mixing at 0.2 of 0.3";
  Step(3);  // the attack's hit at 0.4 of its time is crossed while it mixes out
  // The mix is at 0.5 by now, past its 0.3. idle is only half-way through its 1 s, so it adds no
  // completion either.
  EXPECT_EQ(log, std::vector<std::string>{}) << "nothing from the clip mixing out";
  EXPECT_EQ(idle->mixingFrom(), nullptr) << "gone once the mix is over";
  EXPECT_EQ(ends, (std::vector<std::string>{"attack"}));
}

TEST_F(AnimStateTest, QueuedEntriesStartAtTheirDelayAndEmptyClearsTheTrack) {
  state.SetAnimation(0, "attack", false);
  // The last argument is the delay: after nine steps attack is still current at 0.9, after eleven
  // the empty entry has taken over and GetCurrent gives null.
  state.AddEmptyAnimation(0, 0, 1.0f);
  Step(9);
  ASSERT_NE(state.GetCurrent(0), nullptr);
  Step(2);
  EXPECT_EQ(state.GetCurrent(0), nullptr) << "empty once the clip's length has passed";
  EXPECT_EQ(log.back(), "attack:complete");

  log.clear();
  state.SetAnimation(0, "double", false);
  state.AddAnimation(0, "attack", false, 0);  // delay 0: after the 0.5 s clip
  state.Update(0.9f);                          // the switch happens inside the frame
  ASSERT_NE(state.GetCurrent(0), nullptr);
  EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "attack");
  EXPECT_NEAR(state.GetCurrent(0)->trackTime(), 0.4, 1e-5) << "the rest of the frame plays on the new entry";
  // double uses 0.5 of the 0.9 s, and the remaining 0.4 s carries attack across both of its
  // events. The old clip's completion comes before the first event of its successor.
  EXPECT_EQ(log, (std::vector<std::string>{"double:a", "double:b", "double:complete", "attack:swing", "attack:hit"}));
}

TEST_F(AnimStateTest, HandlersAddedAndRemovedWhileRaisingAndReplacingFromAHandler) {
  int extra = 0;
  engine::Connection h2;
  // h1 connects h2 while swing is being raised, so the set of handlers grows during its own walk.
  // The later hit does not match swing, so h2 is connected just once.
  auto h1 = state.Event.Connect([&](TrackEntry*, const EventData& ev) {
    if (ev.name == "swing") h2 = state.Event.Connect([&](TrackEntry*, const EventData&) { ++extra; });
  });
  state.SetAnimation(0, "attack", false);
  Step(1);
  EXPECT_EQ(extra, 0) << "added during a raise: runs from the next raise";
  Step(3);
  EXPECT_EQ(extra, 1);
  h1.Disconnect();
  h2.Disconnect();

  // A handler that replaces the clip stops the old one's events for this frame.
  state.SetAnimation(0, "double", false);
  log.clear();
  auto h3 = state.Event.Connect([&](TrackEntry*, const EventData& ev) {
    if (ev.name == "a") state.SetAnimation(0, "idle", true);
  });
  // 0.3 s covers a at 0.1 and b at 0.2 in one update, so the replacement happens while b is still
  // due in the same frame.
  state.Update(0.3f);
  EXPECT_EQ(log, (std::vector<std::string>{"double:a"})) << "b is not raised for the replaced clip";
  EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "idle");
  h3.Disconnect();
}

TEST_F(AnimStateTest, UnknownNameLeavesTheTrackAndClearTrackEmptiesIt) {
  state.SetAnimation(0, "idle", true);
  // An unknown name gives null instead of an entry, so a caller has to check the result before
  // using it.
  EXPECT_EQ(state.SetAnimation(0, "nope", true), nullptr);
  EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "idle");
  state.SetAnimation(2, "idle", true);
  // The count is the highest used index plus one: tracks 0 and 2 give 3, with the untouched track
  // 1 counted as an empty slot.
  EXPECT_EQ(state.TrackCount(), 3);
  state.ClearTrack(0);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  EXPECT_NE(state.GetCurrent(2), nullptr);
  state.ClearTracks();
  EXPECT_EQ(state.GetCurrent(2), nullptr);
}

TEST(SkeletonDataTest, MalformedDataIsRefusedWithTheField) {
  // Each document breaks one rule: a clip without a duration, an event at 2 in a clip 1 long, and
  // two clips of the same name.
  for (const char* doc : {R"({"animations": [{"name": "a"}]})", R"({"animations": [{"name": "a", "duration": 1,
       "events": [{"name": "e", "time": 2}]}]})",
                          R"({"animations": [{"name": "a", "duration": 1}, {"name": "a", "duration": 2}]})"}) {
    EXPECT_THROW(SkeletonData::FromJson(nlohmann::json::parse(doc), "x.json"), DataError) << doc;
  }
}

// World is reached through a global accessor, so objects left by one test could still be there in
// the next; it is reset on both sides of each test.
class SkeletonComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
  }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(SkeletonComponentTest, StepsOnScaledFrameTimeAndSwapsData) {
  auto* sk = GameObject::Create("s")->AddComponent<SkeletonAnimation>();
  sk->skeletonDataAsset = Data();
  sk->Initialize(true);
  EXPECT_TRUE(sk->SetSkin("red"));
  EXPECT_FALSE(sk->SetSkin("blue"));
  EXPECT_EQ(sk->skin(), "red");
  int hits = 0;
  auto hitSub = sk->state()->Event.Connect([&](TrackEntry*, const EventData& ev) { hits += ev.name == "hit"; });
  sk->state()->SetAnimation(0, "attack", true);
  // The component's scale doubles each 0.1 s frame, so the hits fall at clip times 0.4 and 1.4.
  sk->timeScale = 2;
  World::Get().StepFrames(10, 0.1f);  // 2 s of clip time: two hits
  EXPECT_EQ(hits, 2);
  Time::setTimeScale(0);
  World::Get().StepFrames(10, 0.1f);
  EXPECT_EQ(hits, 2) << "a paused game pauses its skeletons";
  Time::setTimeScale(1);

  // This data lists no skins, so red cannot carry over and the skin falls back to default.
  auto other = SkeletonData::FromJson(nlohmann::json::parse(R"({"animations": [{"name": "run", "duration": 1}]})"),
                                      "o.json");
  sk->skeletonDataAsset = other;
  sk->Initialize(true);
  EXPECT_EQ(sk->state()->GetCurrent(0), nullptr) << "new data, fresh tracks";
  EXPECT_NE(sk->state()->SetAnimation(0, "run", true), nullptr);
  EXPECT_EQ(sk->skin(), "default");
}

TEST_F(SkeletonComponentTest, AGraphicPlaysByNameLoopsOrCompletesOnceAndKeepsItsSkin) {
  auto* g = GameObject::Create("preview")->AddComponent<ui::SkeletonGraphic>();
  g->skeletonDataAsset = Data();
  g->initialSkinName = "red";
  g->startingAnimation = "idle";
  g->startingLoop = true;
  // The skin, clip and loop fields take effect here, so they are filled in before the call.
  g->Initialize(true);
  EXPECT_EQ(g->skin(), "red");
  EXPECT_EQ(g->PictureName(), "red") << "a skin of its own is drawn as that skin";
  EXPECT_EQ(g->CurrentAnimation(), "idle");
  EXPECT_FALSE(g->SetSkin("blue"));
  EXPECT_EQ(g->skin(), "red") << "an unknown skin changes nothing";

  int completes = 0;
  auto completeSub = g->AnimationState()->Complete.Connect([&](TrackEntry* e) { completes += e->AnimationName() == "die"; });
  TrackEntry* die = g->AnimationState()->SetAnimation(0, "die", false);
  ASSERT_NE(die, nullptr);
  // Seven frames stop at 0.7, short of the clip's end; two more reach 0.9.
  World::Get().StepFrames(7, 0.1f);
  EXPECT_EQ(completes, 0);
  World::Get().StepFrames(2, 0.1f);
  EXPECT_EQ(completes, 1) << "0.8 s clip: complete once it has played through";
  World::Get().StepFrames(20, 0.1f);
  EXPECT_EQ(completes, 1) << "a clip that does not loop completes once";
  EXPECT_EQ(g->CurrentAnimation(), "die") << "and holds its last pose";
  EXPECT_TRUE(g->AnimationState()->GetCurrent(0)->IsComplete());

  g->SetSkin("default");
  EXPECT_EQ(g->PictureName(), "boss") << "the default skin draws the skeleton";
  g->AnimationState()->ClearTrack(0);
  EXPECT_EQ(g->CurrentAnimation(), "");
}

TEST_F(SkeletonComponentTest, AGraphicShowsTrackZerosClipElseTheLowestPlayingTrack) {
  auto* g = GameObject::Create("machine")->AddComponent<ui::SkeletonGraphic>();
  g->skeletonDataAsset = Data();
  g->Initialize(true);
  EXPECT_EQ(g->ShownEntry(), nullptr);
  // Track 2 is filled before track 1, so the result shows that the index decides and not the order
  // of the calls.
  g->AnimationState()->SetAnimation(2, "die", false);
  g->AnimationState()->SetAnimation(1, "idle", false);
  ASSERT_NE(g->ShownEntry(), nullptr);
  EXPECT_EQ(g->ShownEntry()->AnimationName(), "idle") << "track 1 before track 2";
  g->AnimationState()->SetAnimation(0, "die", true);
  // Tracks 0 and 2 both play die here, so only the index tells them apart.
  EXPECT_EQ(g->ShownEntry()->trackIndex(), 0);
  g->AnimationState()->ClearTrack(0);
  g->AnimationState()->ClearTrack(1);
  EXPECT_EQ(g->ShownEntry()->AnimationName(), "die");
}

}  // namespace
