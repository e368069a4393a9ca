/*
 * Runs scripted or hand-answered purchase requests and keeps granted ones on disk until they are
 * acknowledged. Request queues an entry in pending_ and hooks Tick into the input phase; Tick, or
 * a sheet button through Answer, ends it in Finish. Finish removes the entry, records a grant in
 * unacked_ and the ledger, then calls the game back. SetLedger loads earlier grants, replacing the
 * list in memory, so it belongs before the first request.
 */
#include "engine/services/simulated_store.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"

namespace engine {

const char* StoreResultName(StoreResult result) {
  switch (result) {
    case StoreResult::Granted: return "granted";
    case StoreResult::Cancelled: return "cancelled";
    case StoreResult::Failed: return "failed";
    case StoreResult::TimedOut: return "timed out";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

SimulatedStore& SimulatedStore::Get() {
  static SimulatedStore store;
  return store;
}

void SimulatedStore::SetCatalogue(std::vector<StoreProduct> products) { catalogue_ = std::move(products); }

// The pointer aims into catalogue_, so it is good only until SetCatalogue or Reset changes the
// list.
const StoreProduct* SimulatedStore::Find(const std::string& sku) const {
  for (const StoreProduct& p : catalogue_)
    if (p.sku == sku) return &p;
  return nullptr;
}

uint64_t SimulatedStore::Request(const std::string& sku, int quantity, Done onDone) {
  const double now = Time::realtimeSinceStartup();
  StoreAnswer answer = default_;
  // A queued answer is used up even when the sheet is on and its result will not be used.
  if (!queued_.empty()) {
    answer = queued_.front();
    queued_.pop_front();
  }
  Pending p;
  p.id = nextId_++;
  p.sku = sku;
  p.quantity = quantity;
  p.done = std::move(onDone);
  // Fixed at request time, so a later SetTimeout does not move the deadline of an open request.
  p.deadline = now + timeout_;
  p.result = answer.result;
  // With now at 10 and a delay of 0.3 the answer is due at 10.3. The -1 leaves only a button or
  // the deadline to end the request.
  p.answerAt = answer.never || sheet_ ? -1 : now + answer.delay;
  made_.push_back({sku, quantity});
  Log::Info("store: request {} x{} ({})", sku, quantity, sheet_ ? "sheet" : answer.never ? "never answered" : StoreResultName(answer.result));
  // Must come before the move into pending_, since it stores the sheet and the button connections
  // in p.
  if (sheet_) OpenSheet(p, sku, quantity);
  // A world reset drops the frame hooks: the hook is made again with the first open request.
  if (pending_.empty()) hook_ = World::Get().ConnectPhaseHook(FramePhase::Input, [this] { Tick(); });
  pending_.push_back(std::move(p));
  return pending_.back().id;
}

// An ended request is no longer in pending_, so a second answer for the same id finds nothing and
// runs no callback.
bool SimulatedStore::Answer(uint64_t id, StoreResult result) {
  for (size_t i = 0; i < pending_.size(); ++i)
    if (pending_[i].id == id) {
      Finish(i, result);
      return true;
    }
  return false;
}

void SimulatedStore::Tick() {
  const double now = Time::realtimeSinceStartup();
  // Finishing may make new requests: take the due ones first.
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = pending_[i];
    // Finish erases entry i and the next one slides into its place, so i advances only when
    // nothing ended. The scripted answer is tested first and wins over a timeout due in the same
    // frame.
    if (p.answerAt >= 0 && now >= p.answerAt) Finish(i, p.result);
    else if (now >= p.deadline) Finish(i, StoreResult::TimedOut);
    else ++i;
  }
  if (pending_.empty()) hook_.Disconnect();
}

void SimulatedStore::Finish(size_t index, StoreResult result) {
  // Taken out of the list before the callback runs, because the callback may call Request or
  // Answer and change pending_.
  Pending p = std::move(pending_[index]);
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
  if (p.sheet) Destroy(p.sheet.get());
  Log::Info("store: request {} ended: {}", p.id, StoreResultName(result));
  if (result != StoreResult::Granted) {
    if (p.done) p.done(result);
    return;
  }
  // The grant is on record before the game hears of it.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // Request ids start at 1 in each process, so the clock part tells runs apart: request 3 at 5000
  // ms becomes "5000.3".
  unacked_.push_back({fmt::format("{}.{}", ms, p.id), p.sku, p.quantity});
  WriteLedger();
  // A copy, because the callback may acknowledge this very order, which erases it from unacked_
  // while granting_ still points at it.
  const StorePurchase grant = unacked_.back();
  granting_ = &grant;
  if (p.done) p.done(result);
  granting_ = nullptr;
}

void SimulatedStore::SetLedger(const std::string& path) {
  ledger_ = path;
  unacked_.clear();
  std::ifstream in(path);
  std::string line;
  int bad = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    StorePurchase p;
    // Fields are split at whitespace: "5000.3 gems 2" loads, while "5000.3 gems 0" or a line with
    // a field missing counts as bad. Bad lines are not kept, so the next WriteLedger drops them
    // from the file.
    if (fields >> p.order >> p.sku >> p.quantity && p.quantity > 0) {
      unacked_.push_back(std::move(p));
    } else if (!line.empty()) {
      ++bad;
    }
  }
  if (bad > 0) Log::Warning("store: ignoring {} unreadable line(s) of {}", bad, path);
  if (!unacked_.empty()) Log::Info("store: {} purchase(s) not yet acknowledged", unacked_.size());
}

// An unknown or already acknowledged order changes nothing and does not touch the file.
void SimulatedStore::Acknowledge(const std::string& order) {
  for (size_t i = 0; i < unacked_.size(); ++i)
    if (unacked_[i].order == order) {
      unacked_.erase(unacked_.begin() + static_cast<std::ptrdiff_t>(i));
      WriteLedger();
      Log::Info("store: purchase {} acknowledged", order);
      return;
    }
}

// A whole new file, synced, then renamed over the old one: a kill leaves one or the other.
void SimulatedStore::WriteLedger() const {
  // Without a ledger path, grants live in memory only.
  if (ledger_.empty()) return;
  std::string text;
  for (const StorePurchase& p : unacked_) text += fmt::format("{} {} {}\n", p.order, p.sku, p.quantity);
  const std::string tmp = ledger_ + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  // write may take only part of the text: if 60 of 100 bytes go out, the next pass sends the other
  // 40. With no grants left the loop is skipped and an empty file replaces the old one.
  for (size_t at = 0; ok && at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    ok = n > 0;
    if (ok) at += static_cast<size_t>(n);
  }
  // The sync has to precede the rename, or the new name could point at data not yet on disk.
  ok = ok && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && std::rename(tmp.c_str(), ledger_.c_str()) == 0;
  if (!ok) Log::Error("store: could not write {}", ledger_);
}

void SimulatedStore::OpenSheet(Pending& p, const std::string& sku, int quantity) {
  const StoreProduct* product = Find(sku);
  ui::Canvas* canvas = ui::CreateCanvas("storeSheet", nullptr, 900);
  GameObject* root = canvas->gameObject();
  DontDestroyOnLoad(root);
  ui::CreateImage("Dim", root, {0, 0}, "", {0, 0, 0, 0.7f})->GetComponent<ui::RectTransform>()->Stretch();
  GameObject* panel = ui::CreateImage("Panel", root, {900, 640}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
  auto label = [panel](const std::string& name, const std::string& text, float y, int size) {
    ui::Text* t = ui::CreateText(name, panel, text, size, {840, 90});
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->setColor({1, 1, 1, 1});
    t->GetComponent<ui::RectTransform>()->setAnchoredPosition({0, y});
  };
  label("storeName", "Store (simulated)", 240, 40);
  // A sku missing from the catalogue still gets a sheet, titled with the sku and showing no price.
  label("storeTitle", product ? product->title : sku, 120, 56);
  label("storeQuantity", fmt::format("x{}", quantity), 40, 40);
  label("storePrice", product ? product->price : "", -40, 52);
  // The buttons capture the id, not p, because the entry moves into pending_ and shifts as others
  // are erased.
  const uint64_t id = p.id;
  ui::Button* buy = ui::CreateButton("storeBuyBtn", panel, {320, 120}, "Buy", "btn_green");
  buy->GetComponent<ui::RectTransform>()->setAnchoredPosition({-180, -210});
  p.clicks += buy->onClick.AddListener([id] { Get().Answer(id, StoreResult::Granted); });
  ui::Button* cancel = ui::CreateButton("storeCancelBtn", panel, {320, 120}, "Cancel", "btn_red");
  cancel->GetComponent<ui::RectTransform>()->setAnchoredPosition({180, -210});
  p.clicks += cancel->onClick.AddListener([id] { Get().Answer(id, StoreResult::Cancelled); });
  p.sheet = root;
}

// nextId_ is kept, so an id from before the reset cannot match a later request.
void SimulatedStore::Reset() {
  for (Pending& p : pending_)
    if (p.sheet) Destroy(p.sheet.get());
  pending_.clear();
  queued_.clear();
  made_.clear();
  catalogue_.clear();
  default_ = {};
  timeout_ = kDefaultTimeout;
  sheet_ = false;
  ledger_.clear();
  unacked_.clear();
  hook_.Disconnect();
}

}  // namespace engine
