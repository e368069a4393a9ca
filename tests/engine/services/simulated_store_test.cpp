/*
 * Tests SimulatedStore, which completes purchase requests from the frame loop, either by queued or
 * default answers or by the buttons of a purchase sheet. The fixture resets the shared store
 * around each test and gives it one product. Tests queue an answer or switch the sheet on before
 * making a request, then step frames and look at the recorded results.
 */
#include <string>
#include <vector>

#include "engine/services/simulated_store.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_test_support.h"

using namespace engine;

namespace {

class SimulatedStoreTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The store is a single shared instance, so queued answers, the time-out and the sheet setting
    // would carry over without this.
    store().Reset();
    store().SetCatalogue({{"gem1", "X500 gems", "$0.99"}});
  }
  void TearDown() override {
    store().Reset();
    UiTest::TearDown();
  }
  static SimulatedStore& store() { return SimulatedStore::Get(); }
  // Makes a request that records each completion.
  uint64_t Ask(std::vector<StoreResult>& seen, const std::string& sku = "gem1") {
    // The callback holds a reference to seen, so the vector must outlive the request.
    return store().Request(sku, 1, [&seen](StoreResult r) { seen.push_back(r); });
  }
  // Counts 30 frames to a second, rounded to the nearest: 0.4 s becomes 12 frames.
  static void Seconds(float s) { Step(static_cast<int>(s * 30 + 0.5f)); }
};

TEST_F(SimulatedStoreTest, EachScriptedAnswerCompletesOnceAfterItsDelayFromTheFrameLoop) {
  struct Case {
    StoreAnswer answer;
    StoreResult expected;
  };
  const std::vector<Case> cases = {{{StoreResult::Granted, 0.5, false}, StoreResult::Granted},
                                   {{StoreResult::Cancelled, 0.5, false}, StoreResult::Cancelled},
                                   {{StoreResult::Failed, 0.5, false}, StoreResult::Failed}};
  for (const Case& c : cases) {
    std::vector<StoreResult> seen;
    store().QueueAnswer(c.answer);
    Ask(seen);
    EXPECT_TRUE(seen.empty()) << "never inside the request";
    // The 0.5 s delay falls between the two checks, at 0.4 s and 0.6 s.
    Seconds(0.4f);
    EXPECT_TRUE(seen.empty());
    Seconds(0.2f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.expected);
    Seconds(120);
    EXPECT_EQ(seen.size(), 1u) << "no second completion, not even the time-out";
    EXPECT_EQ(store().pending(), 0u);
  }
}

TEST_F(SimulatedStoreTest, ARequestNeverAnsweredTimesOutAtItsLimit) {
  std::vector<StoreResult> seen;
  store().SetTimeout(10);
  // The last field keeps the answer from ever coming, so the delay of 0 has no effect and the
  // limit ends the request.
  store().QueueAnswer({StoreResult::Granted, 0, true});
  Ask(seen);
  Seconds(9.9f);
  EXPECT_TRUE(seen.empty());
  Seconds(0.2f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], StoreResult::TimedOut);
  // The queue is used up: the next request gets the default answer, granted.
  Ask(seen);
  Seconds(1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], StoreResult::Granted);
}

TEST_F(SimulatedStoreTest, ACompletionMayRequestAgain) {
  std::vector<StoreResult> seen;
  store().Request("gem1", 1, [&](StoreResult r) {
    seen.push_back(r);
    // The new request is made while the first is still completing. Its own callback only records,
    // so the chain stops at two.
    Ask(seen);
  });
  Seconds(0.4f);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(store().pending(), 1u) << "the second, made by the first's completion";
  Seconds(0.4f);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(store().pending(), 0u);
}

TEST_F(SimulatedStoreTest, TheSheetShowsTheProductAndEndsTheRequestByItsButtons) {
  store().SetSheet(true);
  std::vector<StoreResult> seen;
  const uint64_t id = store().Request("gem1", 3, [&](StoreResult r) { seen.push_back(r); });
  Step();
  EXPECT_EQ(ui::UiQuery::TextOf("storeSheet/Panel/storeTitle"), "X500 gems");
  EXPECT_EQ(ui::UiQuery::TextOf("storeSheet/Panel/storePrice"), "$0.99");
  EXPECT_EQ(ui::UiQuery::TextOf("storeSheet/Panel/storeQuantity"), "x3");
  // No answer was queued, yet the default one, which would have come by now, is held back while
  // the sheet is open.
  Seconds(5);
  EXPECT_TRUE(seen.empty()) << "the person answers, not the script";
  EXPECT_TRUE(ui::UiQuery::Click("storeSheet/Panel/storeCancelBtn"));
  // The click alone is not enough for the check: a frame has to run before the result is looked
  // at.
  Step();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], StoreResult::Cancelled);
  // A request ends once, so a late answer for its id is refused and leaves the recorded result as
  // it was.
  EXPECT_FALSE(store().Answer(id, StoreResult::Granted)) << "already ended";
  EXPECT_FALSE(ui::UiQuery::Exists("storeSheet"));

  Ask(seen);
  Step();
  EXPECT_TRUE(ui::UiQuery::Click("storeSheet/Panel/storeBuyBtn"));
  Step();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], StoreResult::Granted);
  // An unknown product still opens a sheet, titled by its key, with no price.
  Ask(seen, "mystery");
  Step();
  EXPECT_EQ(ui::UiQuery::TextOf("storeSheet/Panel/storeTitle"), "mystery");
  // One second past the limit, with no button clicked.
  Seconds(static_cast<float>(SimulatedStore::kDefaultTimeout) + 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], StoreResult::TimedOut) << "a sheet left open times out too";
  EXPECT_FALSE(ui::UiQuery::Exists("storeSheet"));
}

}  // namespace
