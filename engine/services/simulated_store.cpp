#include "engine/services/simulated_store.h"

#include <fmt/format.h>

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
  return "?";
}

SimulatedStore& SimulatedStore::Get() {
  static SimulatedStore store;
  return store;
}

void SimulatedStore::SetCatalogue(std::vector<StoreProduct> products) { catalogue_ = std::move(products); }

const StoreProduct* SimulatedStore::Find(const std::string& sku) const {
  for (const StoreProduct& p : catalogue_)
    if (p.sku == sku) return &p;
  return nullptr;
}

uint64_t SimulatedStore::Request(const std::string& sku, int quantity, Done onDone) {
  const double now = Time::realtimeSinceStartup();
  StoreAnswer answer = default_;
  if (!queued_.empty()) {
    answer = queued_.front();
    queued_.pop_front();
  }
  Pending p;
  p.id = nextId_++;
  p.done = std::move(onDone);
  p.deadline = now + timeout_;
  p.result = answer.result;
  p.answerAt = answer.never || sheet_ ? -1 : now + answer.delay;
  made_.push_back({sku, quantity});
  Log::Info("store: request {} x{} ({})", sku, quantity, sheet_ ? "sheet" : answer.never ? "never answered" : StoreResultName(answer.result));
  if (sheet_) OpenSheet(p, sku, quantity);
  // A world reset drops the frame hooks: the hook is made again with the first open request.
  if (pending_.empty()) hook_ = World::Get().ConnectPhaseHook(FramePhase::Input, [this] { Tick(); });
  pending_.push_back(std::move(p));
  return pending_.back().id;
}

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
    if (p.answerAt >= 0 && now >= p.answerAt) Finish(i, p.result);
    else if (now >= p.deadline) Finish(i, StoreResult::TimedOut);
    else ++i;
  }
  if (pending_.empty()) hook_.Disconnect();
}

void SimulatedStore::Finish(size_t index, StoreResult result) {
  Pending p = std::move(pending_[index]);
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
  if (p.sheet) Destroy(p.sheet.get());
  Log::Info("store: request {} ended: {}", p.id, StoreResultName(result));
  if (p.done) p.done(result);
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
  label("storeTitle", product ? product->title : sku, 120, 56);
  label("storeQuantity", fmt::format("x{}", quantity), 40, 40);
  label("storePrice", product ? product->price : "", -40, 52);
  const uint64_t id = p.id;
  ui::Button* buy = ui::CreateButton("storeBuyBtn", panel, {320, 120}, "Buy", "btn_green");
  buy->GetComponent<ui::RectTransform>()->setAnchoredPosition({-180, -210});
  p.clicks += buy->onClick.AddListener([id] { Get().Answer(id, StoreResult::Granted); });
  ui::Button* cancel = ui::CreateButton("storeCancelBtn", panel, {320, 120}, "Cancel", "btn_red");
  cancel->GetComponent<ui::RectTransform>()->setAnchoredPosition({180, -210});
  p.clicks += cancel->onClick.AddListener([id] { Get().Answer(id, StoreResult::Cancelled); });
  p.sheet = root;
}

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
  hook_.Disconnect();
}

}  // namespace engine
