#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/object.h"

namespace engine {

// How a purchase request ended.
enum class StoreResult { Granted, Cancelled, Failed, TimedOut };
const char* StoreResultName(StoreResult result);

// What the store sheet shows of a product; the game fills the catalogue.
struct StoreProduct {
  std::string sku;
  std::string title;
  std::string price;
};

// A granted purchase the game has not yet acknowledged (its order id is unique across
// runs).
struct StorePurchase {
  std::string order;
  std::string sku;
  int quantity = 0;
};

// How the store answers one request: with `result` after `delay` seconds, or never.
struct StoreAnswer {
  StoreResult result = StoreResult::Granted;
  double delay = 0.3;
  bool never = false;
};

// Stands in for the platform's billing client. A request completes exactly once, on
// the main thread (from the frame loop), with the scripted answer, or with TimedOut
// once `timeout` seconds pass without one. With the sheet on (the window), a request
// opens a small sheet (the product, its price, Buy and Cancel) and the person answers.
// Times are the engine's real seconds, so a run on a manual clock is deterministic.
class SimulatedStore {
 public:
  using Done = std::function<void(StoreResult)>;
  static constexpr double kDefaultTimeout = 60;

  static SimulatedStore& Get();

  void SetCatalogue(std::vector<StoreProduct> products);
  const StoreProduct* Find(const std::string& sku) const;

  // The answers of the next requests, in order; then the default one.
  void QueueAnswer(StoreAnswer answer) { queued_.push_back(answer); }
  void SetDefaultAnswer(StoreAnswer answer) { default_ = answer; }
  void SetTimeout(double seconds) { timeout_ = seconds; }
  double timeout() const { return timeout_; }
  void SetSheet(bool on) { sheet_ = on; }
  bool sheet() const { return sheet_; }

  // Returns the request's id. A null onDone is allowed (the answer is dropped).
  uint64_t Request(const std::string& sku, int quantity, Done onDone);
  // Like a billing client, the store keeps every grant in a ledger file until the game
  // acknowledges it, so that a grant a kill interrupted is handed out again at the next
  // start. Setting the ledger reads the grants it still holds.
  void SetLedger(const std::string& path);
  const std::vector<StorePurchase>& unacknowledged() const { return unacked_; }
  // During a granted request's onDone: the purchase being granted.
  const StorePurchase* granting() const { return granting_; }
  void Acknowledge(const std::string& order);

  // Ends an open request now (the sheet's buttons); false when it already ended.
  bool Answer(uint64_t id, StoreResult result);
  size_t pending() const { return pending_.size(); }
  // Every request ever made, oldest first (tests read it).
  struct Made {
    std::string sku;
    int quantity = 0;
  };
  const std::vector<Made>& requests() const { return made_; }

  // Drops open requests unanswered, the answers, the catalogue and the ledger (between
  // tests; the ledger file stays).
  void Reset();

 private:
  struct Pending {
    uint64_t id = 0;
    std::string sku;
    int quantity = 0;
    Done done;
    double answerAt = 0;  // negative: no scripted answer
    double deadline = 0;
    StoreResult result = StoreResult::Granted;
    Ref<GameObject> sheet;
    Connections clicks;  // its buttons' listeners
  };
  void Tick();
  void Finish(size_t index, StoreResult result);
  void OpenSheet(Pending& p, const std::string& sku, int quantity);
  void WriteLedger() const;

  std::vector<StoreProduct> catalogue_;
  std::deque<StoreAnswer> queued_;
  StoreAnswer default_;
  double timeout_ = kDefaultTimeout;
  bool sheet_ = false;
  std::vector<Pending> pending_;
  std::vector<Made> made_;
  uint64_t nextId_ = 1;
  std::string ledger_;
  std::vector<StorePurchase> unacked_;
  const StorePurchase* granting_ = nullptr;
  Connection hook_;
};

}  // namespace engine
