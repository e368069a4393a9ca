/*
 * Covers the shop from offer to payout: the rotation of pack offers, purchases through the
 * simulated store, gift codes and the booster pages. A purchase goes from PurchaseService to the
 * store, comes back some frames later as an answer, and only then credits the balance and queues a
 * reward list. The ledger tests add a folder on disk to show that a grant interrupted between
 * credit and acknowledgement is paid once. Stored preferences are the shared state throughout, so
 * many checks read their keys directly.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/services/simulated_store.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/MyFramework.h"
#include "meta/rewards/GlobalManager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "meta/shop/BoosterButtons.h"
#include "meta/shop/GiftCodePopup.h"
#include "meta/shop/NotEnoughGemPopup.h"
#include "meta/shop/PurchaseBoosterPopup.h"
#include "meta/shop/PurchaseService.h"
#include "sdk/analytics/TrackingData.h"
#include "support/analytics_spy.h"
#include "meta/shop/ReceivePanel.h"
#include "meta/shop/ShopData.h"
#include "meta/shop/ShowPopCtr.h"
#include "sdk/config/DataSdkManager.h"
#include "support/meta_hooks_spy.h"

using engine::PlayerPrefs;
using engine::StoreResult;
using TypePanel = GameEnum::TypePanel;

namespace {

// Resets everything that outlives a test: the world and its clock, the preferences, the simulated
// store with its queued answers, and the static isNewDay flag.
class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    clock = std::make_shared<engine::ManualClock>();
    engine::World::Get().SetClock(clock);
    PlayerPrefs::DeleteAll();
    GameRes::ClearCache();
    DataManager::LoadAll();
    engine::SimulatedStore::Get().Reset();
    MyFramework::isNewDay = false;
  }
  void TearDown() override {
    engine::SimulatedStore::Get().Reset();
    engine::World::Get().Reset();
    PlayerPrefs::DeleteAll();
    MyFramework::isNewDay = false;
  }
  // A fresh run's rotation (wake and start), on a new day or not.
  ShowPopCtr* Start(bool newDay, std::vector<PackPopup> packs) {
    // Set before the object wakes, because the rotation uses the flag to decide whether this run
    // counts as another login day.
    MyFramework::isNewDay = newDay;
    auto* go = engine::GameObject::Create("rotation");
    // Inactive while it is set up, so that the component wakes with its pack list already filled.
    go->SetActive(false);
    auto* r = go->AddComponent<ShowPopCtr>();
    r->ListPackPopOrigin = std::move(packs);
    go->SetActive(true);
    engine::World::Get().StepFrame(0.02f);
    return r;
  }
  static std::vector<PackPopup> Packs() {
    return {{"Starter", 0, "starter_pack", true}, {"Hacker", 1, "hacker_pack", false}, {"Miner", 2, "miner_pack", false}};
  }
  std::shared_ptr<engine::ManualClock> clock;
};

TEST_F(ShopTest, TheStarterOfferLeavesTheRotationFromTheFourthLoginDayUnlessConfigured) {
  // Four local days, one run each: the starter pack heads the offers on days 1 to 3.
  const std::vector<std::string> expected = {"starter_pack", "starter_pack", "starter_pack", "hacker_pack"};
  // Days are simulated by the isNewDay flag alone; the clock isn't moved to another date. The
  // login day is kept in the preferences, which is why a new rotation object goes on counting.
  for (size_t day = 0; day < expected.size(); ++day) {
    ShowPopCtr* r = Start(true, Packs());
    EXPECT_EQ(r->loginDay, static_cast<int>(day) + 1);
    ASSERT_NE(r->getCurrPopShow(), nullptr);
    EXPECT_EQ(r->getCurrPopShow()->skuid, expected[day]) << "login day " << day + 1;
    // The frame lets the destroyed rotation go before the next run creates its own.
    engine::Destroy(r->gameObject());
    engine::World::Get().StepFrame(0.02f);
  }
  // Not taken, so it is left out again at every later start; a second run the same day
  // counts no new login day.
  EXPECT_EQ(PlayerPrefs::GetInt("mem_pop_buy_starter_pack", 0), 0);
  ShowPopCtr* again = Start(false, Packs());
  EXPECT_EQ(again->loginDay, 4);
  EXPECT_EQ(again->getCurrPopShow()->skuid, "hacker_pack");
  engine::Destroy(again->gameObject());
  engine::World::Get().StepFrame(0.02f);
  // The setting overrides the day limit: the login day is still 4, yet the starter pack heads the
  // list again.
  PlayerPrefs::SetInt("cf_show_pack", 1);
  EXPECT_EQ(Start(false, Packs())->getCurrPopShow()->skuid, "starter_pack") << "kept with cf_show_pack 1";
  EXPECT_GT(PlayerPrefs::GetString("time_starter_pack").size(), 1u);
}

TEST_F(ShopTest, TakingPacksMovesTheRotationAndTheLastOneEndsIt) {
  ShowPopCtr* r = Start(true, Packs());
  std::vector<const PackPopup*> raised;
  // Records what listeners are told. The pointer is the pack now on offer, or null once none is
  // left.
  engine::Connection sub = ShowPopCtr::onChangeShowPopPack.Connect([&](const PackPopup* p) { raised.push_back(p); });
  EXPECT_FALSE(r->buyPackCurr("miner_pack")) << "not the current pack: nothing changes";
  EXPECT_EQ(r->ListPackPopShow.size(), 3u);
  // The starter pack leaves index 0 and the index stays, so it now points at the pack that
  // followed.
  EXPECT_TRUE(r->buyPackCurr("starter_pack"));
  EXPECT_EQ(r->getCurrPopShow()->skuid, "hacker_pack") << "the next moved into its place";
  EXPECT_EQ(PlayerPrefs::GetInt("mem_pop_buy_starter_pack"), 1);
  r->nextPackShow();
  EXPECT_EQ(r->getCurrPopShow()->skuid, "miner_pack");
  EXPECT_TRUE(r->buyPackCurr("miner_pack")) << "the last of the list: back to the first";
  EXPECT_EQ(r->idxShowPack, 0);
  // False doesn't mean the pack was refused here: it has been taken, but no pack is left to show.
  // The call for a pack that isn't current also returns false, and that one changes nothing.
  EXPECT_FALSE(r->buyPackCurr("hacker_pack")) << "the last pack taken";
  EXPECT_EQ(r->getCurrPopShow(), nullptr);
  // -1 is stored as the index of a rotation that has ended.
  EXPECT_EQ(PlayerPrefs::GetInt("mem_idx_showpack"), -1);
  ASSERT_EQ(raised.size(), 3u);
  EXPECT_EQ(raised.back(), nullptr);
  sub.Disconnect();
  // A new run lists none of the taken packs.
  engine::Destroy(r->gameObject());
  engine::World::Get().StepFrame(0.02f);
  EXPECT_TRUE(Start(false, Packs())->ListPackPopShow.empty());
}

TEST_F(ShopTest, ARotationPackBoughtElsewhereIsTakenAndTheCurrentOneKeepsItsPlace) {
  ShowPopCtr* r = Start(false, Packs());
  r->nextPackShow();  // the current pack: hacker_pack (index 1)
  // A pack in front of the current one disappears, so the index has to drop from 1 to 0. Left at 1
  // it would point at miner_pack, and the offer would change under the player.
  r->packTaken("starter_pack");
  EXPECT_EQ(PlayerPrefs::GetInt("mem_pop_buy_starter_pack"), 1);
  ASSERT_NE(r->getCurrPopShow(), nullptr);
  EXPECT_EQ(r->getCurrPopShow()->skuid, "hacker_pack") << "the index moved with the shorter list";
  EXPECT_EQ(r->idxShowPack, 0);
  r->packTaken("hacker_pack");  // the current one: the rotation moves on
  EXPECT_EQ(r->getCurrPopShow()->skuid, "miner_pack");
  // Only packs of the rotation get a taken mark; a key written for another sku would never belong
  // to an entry of this list.
  r->packTaken("support_pack");  // not a rotation pack: nothing is stored
  EXPECT_FALSE(PlayerPrefs::HasKey("mem_pop_buy_support_pack"));
  EXPECT_EQ(r->ListPackPopShow.size(), 1u);
}

// The support state isn't a scale that grows with value: 1 covers both support packs, while 2
// covers the plain one and leaves the VIP pack for sale. Comparing with "at least" would give the
// wrong answer.
TEST_F(ShopTest, AnOfferIsOwnedOnceBuyingItAgainWouldChangeNothing) {
  struct Case {
    int support;
    const char* sku;
    bool owned;
  } cases[] = {
      {0, "support_vip_pack", false}, {0, "support_pack", false}, {2, "support_pack", true},
      {2, "support_vip_pack", false},  // the VIP bonus is higher: still for sale
      {1, "support_pack", true},       {1, "support_vip_pack", true},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("mem_buy_suport", c.support);
    EXPECT_EQ(ShopData::OfferOwned(c.sku), c.owned) << c.sku << " after " << c.support;
  }
  EXPECT_FALSE(ShopData::OfferOwned("hacker_pack"));
  // Packs of the rotation have no support state; the mark left by taking them is what makes them
  // owned.
  PlayerPrefs::SetInt("mem_pop_buy_hacker_pack", 1);
  EXPECT_TRUE(ShopData::OfferOwned("hacker_pack"));
}

TEST_F(ShopTest, TheStarterOfferIsTheStoresStarterPack) {
  const ShopData& d = ShopData::Get();
  const PackConfig* offer = d.Offer("starter_pack");
  const PackConfig* pack = d.Pack(EPurchase::StarterPack);
  ASSERT_NE(offer, nullptr);
  ASSERT_NE(pack, nullptr);
  // The offer names a pack and takes its price and entries from there, so the two can't drift
  // apart in the data.
  EXPECT_EQ(offer->storeKey, "StarterPack");
  EXPECT_EQ(offer->price, pack->price);
  ASSERT_EQ(offer->entries.size(), pack->entries.size());
  for (size_t i = 0; i < pack->entries.size(); ++i) EXPECT_EQ(offer->entries[i].quantity, pack->entries[i].quantity);
  // An offer that refers to a pack the file doesn't have must fail at loading, not when a player
  // opens it.
  const auto bad = nlohmann::json::parse(R"({"packs": [], "offers": [{"skuId": "starter_pack", "pack": "Nope"}],
                                             "rotation": []})");
  EXPECT_THROW(ShopData::Parse("shop.json", bad), engine::DataError);
}

TEST_F(ShopTest, AGrantedPackIsPaidOnceThroughTheRewardQueueAndARefusalPaysNothing) {
  auto* g = engine::GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
  meta_hooks_spy::Reset();
  // A reference into the spy's record, so notices added later in the test are visible through it.
  const std::vector<std::string>& notices = meta_hooks_spy::Record().notices;
  std::vector<StoreResult> done;
  PurchaseService::Request(EPurchase::Gem3, 1, [&](StoreResult r) { done.push_back(r); });
  // The answer arrives over frames, not within Request. Thirty frames of 1/30 s give the store one
  // second to respond.
  engine::World::Get().StepFrames(30, 1.0f / 30);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200);
  EXPECT_EQ(g->queuedCount(), 1u) << "one reward list, shown when the queue opens";
  for (auto [answer, text] : {std::pair{StoreResult::Cancelled, "The purchase was cancelled."},
                              std::pair{StoreResult::Failed, "The purchase failed. Please try again later."}}) {
    // Queued before the request, so that the next purchase gets this answer and not the store's
    // usual grant.
    engine::SimulatedStore::Get().QueueAnswer({answer, 0.1, false});
    PurchaseService::Request(EPurchase::Gem3, 1, [&](StoreResult r) { done.push_back(r); });
    engine::World::Get().StepFrames(10, 1.0f / 30);
    EXPECT_EQ(done.back(), answer);
    EXPECT_EQ(notices.back(), text);
  }
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200);
  // Ad removal persists in its one flag.
  PurchaseService::Request(EPurchase::RemoveAds, 1, nullptr);
  engine::World::Get().StepFrames(30, 1.0f / 30);
  EXPECT_EQ(PlayerPrefs::GetInt("tv_remove_ad"), 1);
}

// A data folder of its own: the store's ledger and the preferences on disk.
class PurchaseLedgerTest : public ShopTest {
 protected:
  // The base fixture runs first because it resets the store and wipes the preferences; the folder
  // is opened after that, by the same Restart the tests use.
  void SetUp() override {
    ShopTest::SetUp();
    std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "ledger-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer itself, so tmpl holds the real folder name
    // only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    ledger = dir + "/store_purchases";
    Restart();
    g = engine::GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
  }
  void TearDown() override {
    // The preferences are closed before the folder is deleted, so that no open database file is
    // left inside it.
    PlayerPrefs::Close();
    ShopTest::TearDown();
    std::error_code ec;
    // The error code overload doesn't throw, so a folder that can't be removed doesn't break the
    // teardown.
    std::filesystem::remove_all(dir, ec);
  }
  // What a new start does: the store reads its ledger, the preferences their file.
  void Restart() {
    // Only the state kept on disk is read again. The world and the GlobalManager live on, so lists
    // already queued are still there after a restart. The GameRes cache must go, or it would hide
    // what the reopened preferences really hold.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    GameRes::ClearCache();
    engine::SimulatedStore::Get().SetLedger(ledger);
  }
  // A missing file and an empty one both read as "", so the tests needn't know whether the store
  // deletes its ledger or empties it.
  std::string Ledger() const {
    std::ifstream in(ledger);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir, ledger;
  GlobalManager* g = nullptr;
};

TEST_F(PurchaseLedgerTest, AGrantIsRecordedWithItsCreditAndAcknowledgedOnceStored) {
  PurchaseService::Request(EPurchase::Gem3, 1, nullptr);
  engine::World::Get().StepFrames(30, 1.0f / 30);
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200);
  EXPECT_EQ(Ledger(), "") << "acknowledged";
  EXPECT_TRUE(engine::SimulatedStore::Get().unacknowledged().empty());
  // The mark of a credited purchase is needed only while the store still lists it, and goes away
  // with the acknowledgement.
  EXPECT_FALSE(PlayerPrefs::HasKey("purchase_credited"));
  Restart();
  // With nothing left open this must pay nothing; the unchanged balance shows it.
  PurchaseService::FinishUnfinished();
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200);
}

// The two cases are the two sides of the credit's commit. The ledger still lists purchase 77.1 in
// both. Without a mark in the preferences the pack is paid now; with the mark it is only
// acknowledged. Either way the balance ends at 1200.
TEST_F(PurchaseLedgerTest, AGrantAKillCutShortIsPaidOnceAtTheNextStart) {
  const std::string key = ShopData::Key(EPurchase::Gem3);
  struct Case {
    const char* name;
    bool creditStored;  // the kill came after the credit's commit, before the acknowledgement
  };
  for (const Case c : {Case{"before the credit was stored", false}, Case{"after", true}}) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    if (c.creditStored) {
      // Balance and mark are written together because they stand for one commit. A balance without
      // the mark would be paid a second time.
      PlayerPrefs::SetInt("game_res_gem", 1200);
      PlayerPrefs::SetString("purchase_credited", "77.1");
    }
    PlayerPrefs::Save();
    {
      std::ofstream out(ledger, std::ios::trunc);
      // One line holds the purchase's id, the pack's key and the quantity. The inner scope closes
      // the stream, so the text is on disk before Restart reads it.
      out << "77.1 " << key << " 1\n";
    }
    Restart();
    PurchaseService::FinishUnfinished();
    EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200);
    // The manager outlives both cases, which is why the end of the loop drains its queue: a list
    // left by the first would be counted in the second.
    EXPECT_EQ(g->queuedCount(), c.creditStored ? 0u : 1u) << "a pack paid now is shown";
    EXPECT_EQ(Ledger(), "");
    engine::World::Get().StepFrame(0.02f);
    Restart();
    PurchaseService::FinishUnfinished();
    EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200) << "never twice";
    EXPECT_FALSE(PlayerPrefs::HasKey("purchase_credited"));
    while (g->queuedCount() > 0) g->ShowRewardPopup();
  }
}

TEST_F(PurchaseLedgerTest, AGrantWhoseSaveWaitsStaysOpenUntilTheNextStart) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the database's write lock at once, so the preferences can't commit while
  // this second connection holds it. It stands in for a save that fails during a purchase.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  PurchaseService::Request(EPurchase::Gem3, 1, nullptr);
  engine::World::Get().StepFrames(30, 1.0f / 30);
  // The player sees the gems from memory at once, but the store isn't told yet: acknowledging now
  // would lose the purchase if the game stopped before the save.
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200);
  EXPECT_EQ(engine::SimulatedStore::Get().unacknowledged().size(), 1u) << "the credit is not stored yet";
  // Ends the empty transaction and frees the lock, so the commit below can store both the credit
  // and its mark.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  engine::World::Get().StepFrame(0.02f);
  PlayerPrefs::Commit();
  Restart();
  PurchaseService::FinishUnfinished();
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 1200) << "stored once, acknowledged, not paid again";
  EXPECT_EQ(Ledger(), "");
}

TEST_F(ShopTest, ARefusalEndsTheCallersWaitBeforeItsNoticeShows) {
  // The notice must not open under the wait overlay, nor close with it.
  meta_hooks_spy::Reset();
  const std::vector<std::string>& notices = meta_hooks_spy::Record().notices;
  std::vector<std::string> order;
  engine::SimulatedStore::Get().QueueAnswer({StoreResult::Failed, 0.1, false});
  // The callback copies the notices that exist when it runs. Had the notice come first, its text
  // would appear twice, giving three entries and not two.
  PurchaseService::Request(EPurchase::Gem3, 1, [&](StoreResult) {
    order.push_back("done");
    order.insert(order.end(), notices.begin(), notices.end());
  });
  engine::World::Get().StepFrames(10, 1.0f / 30);
  order.insert(order.end(), notices.begin(), notices.end());
  EXPECT_EQ(order, (std::vector<std::string>{"done", "The purchase failed. Please try again later."}));
}

TEST_F(ShopTest, EveryPackOfTheCatalogueHasATitleAPriceAndSomethingToGive) {
  const ShopData& d = ShopData::Get();
  EXPECT_EQ(d.packs.size(), 12u) << "one per pack value";
  for (const auto& [sku, p] : d.packs) {
    EXPECT_FALSE(p.title.empty()) << p.key;
    EXPECT_FALSE(p.price.empty()) << p.key;
    EXPECT_FALSE(p.entries.empty()) << p.key;
  }
  for (const char* key : {"starter_pack", "support_vip_pack", "support_pack", "removeads"})
    EXPECT_NE(d.Offer(key), nullptr) << key;
  // Each entry of the rotation needs an offer under the same id, or the popup would have nothing
  // to show for it.
  for (const PackPopup& p : d.rotation) EXPECT_NE(d.Offer(p.skuid), nullptr) << p.skuid;
  EXPECT_THROW(ShopData::Parse("shop.json", nlohmann::json::parse(R"({"packs":[{"sku":"Gem9","entries":[]}]})")),
               engine::DataError);
}

// Normalize cuts spaces and tabs at both ends and turns letters to capitals. Blank text and text
// of 33 characters both give nullopt, while exactly 32 passes.
TEST_F(ShopTest, GiftCodesAreTrimmedComparedWholeInAnyCaseAndAtMost32Characters) {
  EXPECT_EQ(GiftCodePopup::Normalize("  welcome2026\t"), "WELCOME2026");
  EXPECT_EQ(GiftCodePopup::Normalize("   "), std::nullopt);
  EXPECT_EQ(GiftCodePopup::Normalize(std::string(32, 'a')), std::string(32, 'A'));
  EXPECT_EQ(GiftCodePopup::Normalize(std::string(33, 'a')), std::nullopt);
  const auto codes = GiftCodePopup::ValidCodes();
  EXPECT_EQ(codes.count("WELCOME2026"), 1u) << "the shipped code";
  // Redeemed codes are whole entries of a list, never found inside another text.
  GiftCodePopup::AddGiftCodeReceived("WELCOME2026X");
  const auto list = GiftCodePopup::GiftCodeReceived();
  // The stored code begins with the shipped one. A search inside the joined text would find
  // WELCOME2026 there and refuse a code that was never redeemed.
  EXPECT_EQ(list, std::vector<std::string>{"WELCOME2026X"});
  EXPECT_EQ(std::count(list.begin(), list.end(), "WELCOME2026"), 0);
}

TEST_F(ShopTest, TheLockOutCountsRealSecondsAndNeitherABackwardClockNorABadStoreBypassesIt) {
  GiftCodePopup::SaveTime();
  clock->ShiftWallClock(15);
  EXPECT_EQ(GiftCodePopup::SecondsSinceLock(), 15);
  // Across a minute: 12:00:50 to 12:01:05 is 15 s, not the digits' 55.
  clock->ShiftWallClock(-15 - 10);
  // The clock went forward 15 s and then back 25 s, so it stands 10 s before the saved time.
  EXPECT_EQ(GiftCodePopup::SecondsSinceLock(), -10) << "a clock set back";
  auto* go = engine::GameObject::Create("gift");
  auto* popup = go->AddComponent<GiftCodePopup>();
  // Three wrong codes are what the lock-out needs; without them the popup would have nothing to
  // lock.
  GiftCodePopup::SetCountGiftCodeWrong(3);
  popup->onShowPopup();
  EXPECT_FALSE(popup->isEnableReceive) << "set back: still locked";
  // The wait starts over in full. Using -10 as elapsed time would otherwise make it longer than
  // the normal lock-out.
  EXPECT_NEAR(popup->timeDown, 59, 0.01);
  PlayerPrefs::SetString("time_wrong_giftcode", "2026-01-01 00:00");
  popup->onShowPopup();
  EXPECT_FALSE(popup->isEnableReceive) << "an unreadable time starts the lock-out again";
  EXPECT_TRUE(GiftCodePopup::SecondsSinceLock().has_value()) << "now stored in its form";
  // One second past a full day clears the count as well as the lock, so the player starts again
  // with all tries.
  clock->ShiftWallClock(24 * 3600 + 1);
  popup->onShowPopup();
  EXPECT_TRUE(popup->isEnableReceive);
  EXPECT_EQ(GiftCodePopup::CountGiftCodeWrong(), 0) << "more than a day later";
}

// A code that gives nothing says which it was (none typed, not a code, already
// redeemed), in the picked language; one that pays clears the message.
TEST_F(ShopTest, AGiftCodeThatGivesNothingSaysWhichItWasInThePickedLanguage) {
  auto* go = engine::GameObject::Create("gift");
  // Kept inactive until the field and the message text are attached, so the popup wakes with both
  // in place.
  go->SetActive(false);
  auto* popup = go->AddComponent<GiftCodePopup>();
  auto* field = engine::ui::CreateRect("inputField", go)->AddComponent<engine::ui::InputField>();
  popup->inputField = field;
  popup->messageTxt = engine::ui::CreateText("messageTxt", go, "");
  go->SetActive(true);
  struct Case {
    const char* lang;
    const char* typed;
    const char* says;  // "": no message
  };
  // Too long and blank are the same to Normalize, yet the player must read different messages: one
  // code isn't valid, the other was never typed.
  const std::string tooLong(33, 'A');
  // The rows depend on their order. The second redeems the code, and later rows expect it to be
  // used already, in whichever language and letter case it is typed.
  const Case cases[] = {
      {"us", "NOPE", "This gift code is not valid."},
      {"us", " welcome2026 ", ""},
      {"us", "WELCOME2026", "This gift code has already been used."},
      {"us", "   ", "Type a gift code first."},
      {"us", tooLong.c_str(), "This gift code is not valid."},
      {"fr", "NOPE", "Ce code cadeau n'est pas valide."},
      {"fr", "welcome2026", "Ce code cadeau a déjà été utilisé."},
      {"fr", "", "Saisissez d'abord un code cadeau."},
      {"cn", "welcome2026", "此礼包码已被使用。"},
  };
  for (const Case& c : cases) {
    MyFramework::SetLang(c.lang);
    // Choosing a language isn't enough: the texts have to be loaded again before the popup looks
    // one up.
    MutilLanguage::Instance()->initRes();
    // Wrong codes are counted across rows, so without a reset the lock-out would step in and hide
    // the message under test.
    GiftCodePopup::SetCountGiftCodeWrong(0);
    popup->isEnableReceive = true;
    field->SetTextWithoutNotify(c.typed);
    popup->ReceiveReward();
    EXPECT_EQ(popup->messageTxt->gameObject()->activeSelf(), *c.says != '\0') << c.lang << " '" << c.typed << "'";
    if (*c.says) {
      EXPECT_EQ(popup->messageTxt->text(), c.says) << c.lang << " '" << c.typed << "'";
    }
  }
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 100) << "paid once";
  // The language is static and the fixture doesn't reset it, so a later test would otherwise run
  // in Chinese.
  MyFramework::SetLang("us");
  MutilLanguage::Instance()->initRes();
}

TEST_F(ShopTest, AddGiftChecksItsAmountsAndRemovesAdsForGood) {
  auto* popup = engine::GameObject::Create("gift")->AddComponent<GiftCodePopup>();
  // One amount missing, a negative first or third amount, and a fifth amount of 6. A refused gift
  // is refused whole: the first row carries 10 gems, and none of them may be paid.
  for (const std::vector<int>& bad : std::vector<std::vector<int>>{
           {10, 0, 0, 0, 0}, {-5, 0, 0, 0, 0, 0}, {0, 0, -1, 0, 0, 0}, {0, 0, 0, 0, 6, 0}}) {
    EXPECT_FALSE(popup->AddGift(bad));
  }
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 0);
  EXPECT_TRUE(popup->AddGift({5, 1, 6, 2, 4, 1}));
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 5);
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::BurnBosses), 1);
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::DoorShield), 3) << "6 - 3 * (6 / 4)";
  EXPECT_TRUE(GameData::GetCurrentSkinUnlockState(ESkinType::DoorHealth));
  EXPECT_EQ(PlayerPrefs::GetInt("tv_remove_ad"), 1);
  // A skin or ad removal decides the panel before the count does: one item plus either of them
  // gives SKIN. Otherwise 0 is NONE, 1 is ONEGIFT, 2 and 3 are STARTER, and from 4 on it is
  // MANYGIFT.
  const std::vector<std::tuple<int, int, bool, TypePanel>> panels = {
      {0, 0, false, TypePanel::NONE},    {1, 0, false, TypePanel::ONEGIFT}, {2, 0, false, TypePanel::STARTER},
      {3, 0, false, TypePanel::STARTER}, {4, 0, false, TypePanel::MANYGIFT}, {5, 0, false, TypePanel::MANYGIFT},
      {1, 2, false, TypePanel::SKIN},    {1, 0, true, TypePanel::SKIN}};
  for (auto [count, skin, ads, want] : panels)
    EXPECT_EQ(GiftCodePopup::GetTypePanel(count, skin, ads), want) << count << " " << skin << " " << ads;
}

TEST_F(ShopTest, TheReceivedItemsPanelShowsOnlyTheLayoutsOfItsKind) {
  auto* root = engine::GameObject::Create("root");
  ReceivePanel* panel = ReceivePanel::Build(root);
  panel->ShowGiftCode(0, 3, 0, 0, 0, false, TypePanel::ONEGIFT);
  // Layouts are found by their position in receives: 1 is the single item, 2 the skin and 3 the
  // starter. The cast gives null if that order changes.
  auto* one = dynamic_cast<ReceiveOneItem*>(panel->receives[1]);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->gameObject()->activeSelf());
  EXPECT_FALSE(panel->receives[0]->gameObject()->activeSelf());
  EXPECT_EQ(one->curSprite->sprite(), "icon_ticket");
  EXPECT_EQ(one->value->text(), "x3");
  panel->ShowGiftCode(5, 0, 0, 2, 0, false, TypePanel::STARTER);
  auto* starter = dynamic_cast<ReceiveStarter*>(panel->receives[3]);
  // Each amount sits in a row object of its own, so visibility is read from the text's parent: a
  // zero hides icon and number together.
  EXPECT_TRUE(starter->gemText->transform().parent()->gameObject()->activeSelf());
  EXPECT_FALSE(starter->ticketText->transform().parent()->gameObject()->activeSelf()) << "no tickets: row hidden";
  // A skin gift shows its own amounts and skin.
  panel->ShowGiftCode(7, 0, 0, 0, 2, true, TypePanel::SKIN);
  auto* skin = dynamic_cast<ReceiveSkin*>(panel->receives[2]);
  EXPECT_EQ(skin->gemText->text(), "x7");
  // The skin argument, 2, is used as an index into the skin list.
  EXPECT_EQ(skin->skin->sprite(), DataManager::Assets().skinDataSO->listSkin[2]._sprite);
  EXPECT_TRUE(skin->removeAdsText->gameObject()->activeSelf());
  // A kind without a layout still opens the panel, but no layout of the earlier calls may stay
  // visible in it.
  panel->ShowGiftCode(1, 0, 0, 0, 0, false, TypePanel::SUPPORTVIP);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  for (ReceiveBase* r : panel->receives) EXPECT_FALSE(r->gameObject()->activeSelf()) << "no layout of that kind";
}

}  // namespace

namespace {

TEST_F(ShopTest, ABoosterPurchaseLogsBothEventsPaysAtOnceAndTooFewGemsLogsOnlyTheClick) {
  auto* go = engine::GameObject::Create("page");
  // The page wakes only after its four slots are in the list, so that it can pick a current
  // booster from them.
  go->SetActive(false);
  auto* page = go->AddComponent<PurchaseBoosterPopup>();
  for (int i = 0; i < 4; ++i)
    page->itemBoosters.push_back(engine::GameObject::Create("slot", go)->AddComponent<ItemBooster>());
  go->SetActive(true);
  engine::World::Get().StepFrame(0.02f);
  ASSERT_NE(page->currentBoostItem, nullptr);
  // The amount starts at 1, so two presses make it 3, which costs 30 gems in all.
  page->PlusBooster();
  page->PlusBooster();
  analytics_spy::Build();
  // One gem short of the price: the click is logged, but nothing is spent or granted.
  GameRes::AddRes(RES_type::GEM, 29);
  page->PurchaseItem();
  engine::World::Get().StepFrame(0.02f);
  EXPECT_EQ(analytics_spy::Count("booster_buy_click"), 1);
  EXPECT_EQ(analytics_spy::Count("booster_buy_success"), 0);
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 29);
  GameRes::AddRes(RES_type::GEM, 1);
  page->PurchaseItem();
  engine::World::Get().StepFrame(0.02f);
  const auto success = analytics_spy::Events("booster_buy_success");
  ASSERT_EQ(success.size(), 1u);
  EXPECT_EQ(success[0]["params"].value("name", ""), "burnbosses");
  EXPECT_EQ(success[0]["params"].value("level_id", ""), TrackingData::FormatLevel(1));
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 0);
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::BurnBosses), 3) << "stored before the machine runs";
  EXPECT_EQ(GameData::GetMissionProgress(EMission::UseGem), 30);
  EXPECT_TRUE(page->running());
  page->PurchaseItem();
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::BurnBosses), 3) << "no second purchase while it runs";
  // Switched away and back in the middle: usable again.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(page->running());
}

}  // namespace

namespace {

TEST_F(ShopTest, TheOlderBoosterButtonsBuyOneAtItsPriceOrShowTheShortfall) {
  auto* root = engine::GameObject::Create("root");
  NotEnoughGemPopup* panel = NotEnoughGemPopup::Build(root, "notEnoughGemPopup", {0, 0});
  auto* go = engine::ui::CreateButton("buy", root, {100, 100})->gameObject();
  // The older button sells a single item per press and reads its price from the chosen booster.
  // The first press takes 12 of 20 gems, and the 8 left can't pay for another.
  auto* buy = go->AddComponent<PurchaseItemButton>();
  buy->choseBoostItem = EBoostItem::StunBosses;  // 12 gems
  buy->notEnoughGemPopup = panel;
  buy->numTxt = engine::ui::CreateText("num", go, "");
  engine::World::Get().StepFrame(0.02f);
  GameRes::AddRes(RES_type::GEM, 20);
  buy->PurchaseItem();
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 8);
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::StunBosses), 1);
  EXPECT_EQ(buy->numTxt->text(), "1");
  EXPECT_EQ(GameData::GetMissionProgress(EMission::UseGem), 12);
  buy->PurchaseItem();
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  // The panel shows how many gems are missing, not the price and not the balance.
  EXPECT_EQ(panel->txtGem->text(), "4") << "12 - 8 missing";
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 8) << "nothing spent";
}

}  // namespace
