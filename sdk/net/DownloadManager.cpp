/*
 * Serves queued downloads from one main-thread coroutine. A request enters a static list, Kick
 * posts the start of Pump if none is running, and Pump takes each item through cache read, GET and
 * response handling before its callback. File and picture work goes to a detached thread that
 * reports through a shared Work block. The list and _isDownloading are guarded by _objLock, while
 * the members of the current request belong to the main thread. An empty current_ after a wait
 * tells the pump that OnDisable has already answered.
 */
#include "sdk/net/DownloadManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/core/application.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/MainThreadExecutor.h"
#include "sdk/net/EncryptionUtils.h"
#include "sdk/net/ImageUtils.h"

namespace fs = std::filesystem;

namespace {

bool IsImage(DownloadManager::FileType t) { return t != DownloadManager::FileType::Text; }

// Reads the whole file as raw bytes. An empty file gives an empty string, which differs from the
// nullopt of a file that cannot be opened or read.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

// Failures are silent on purpose of the flow: the answer is delivered from memory whether or not
// the copy was stored, and a request that finds no file downloads again.
void WriteFile(const std::string& path, const std::string& bytes) {
  // Written aside and renamed, so a crash never leaves half a picture under the name.
  const std::string tmp = path + ".part";
  {
    // The inner block closes the stream, and so flushes it, before the file is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
}

// Gives null both when no codec is installed and when the bytes are not a picture it can read, so
// callers cannot tell the two apart.
std::shared_ptr<engine::gfx::Image> Decode(const std::string& bytes) {
  auto codec = engine::gfx::ImageCodec::Current();
  if (!codec) return nullptr;
  auto img = codec->Decode(bytes);
  if (!img) return nullptr;
  return std::make_shared<engine::gfx::Image>(std::move(*img));
}

}  // namespace

const char* EnumName(DownloadManager::Status status) {
  switch (status) {
    case DownloadManager::Status::OK: return "OK";
    case DownloadManager::Status::Error: return "Error";
    case DownloadManager::Status::NoInternet: return "NoInternet";
    case DownloadManager::Status::InValidType: return "InValidType";
    case DownloadManager::Status::Exception: return "Exception";
  }
  return "";
}

const char* DownloadManager::Extension(FileType type) {
  switch (type) {
    case FileType::Text: return "txt";
    case FileType::ImagePng: return "png";
    case FileType::ImageJpg: return "jpg";
  }
  return "";
}

engine::HttpOptions& DownloadManager::HttpSettings() {
  // One shared object returned by reference: a change made through it applies to the GETs started
  // afterwards, not to one in progress.
  static engine::HttpOptions options{10, 30, 16u << 20};
  return options;
}

std::string DownloadManager::PathCached() {
  const std::string root = engine::Application::persistentDataPath();
  if (root.empty()) return "";
  return (fs::path(root) / "cached").string();
}

std::string DownloadManager::CachedFileName(const std::string& url, FileType type, const DownloadImageOptions& o) {
  std::string name = EncryptionUtils::GenerateMD5(url);
  // The limits are part of the name because the stored picture is already resized. With 128 and
  // 128 the name is the hash followed by "_128_128.jpg"; with only one limit set there is no size
  // part.
  if (IsImage(type) && o.MaxWidth > 0 && o.MaxHeight > 0)
    name += "_" + std::to_string(o.MaxWidth) + "_" + std::to_string(o.MaxHeight);
  return name + "." + Extension(type);
}

void DownloadManager::GetText(const std::string& url, const DownloadOptions* options, OnDownloadDone onDownloadDone) {
  if (!options) throw std::invalid_argument("DownloaOptions is null");
  // Text travels through the same queue item as pictures, so its two flags are copied into image
  // options and the size limits stay 0.
  DownloadImageOptions o;
  o.IsCache = options->IsCache;
  o.IsRefresh = options->IsRefresh;
  o.IsOptimize = false;
  Enqueue({url, FileType::Text, o, std::move(onDownloadDone)});
}

void DownloadManager::GetPng(const std::string& url, const DownloadImageOptions* options,
                             OnDownloadDone onDownloadDone) {
  if (!options) throw std::invalid_argument("DownloaOptions is null");
  Enqueue({url, FileType::ImagePng, *options, std::move(onDownloadDone)});
}

void DownloadManager::GetJpg(const std::string& url, const DownloadImageOptions* options,
                             OnDownloadDone onDownloadDone) {
  if (!options) throw std::invalid_argument("DownloaOptions is null");
  Enqueue({url, FileType::ImageJpg, *options, std::move(onDownloadDone)});
}

size_t DownloadManager::PendingCount() {
  std::lock_guard lock(_objLock);
  return _downloadList.size();
}

bool DownloadManager::IsDownloading() {
  std::lock_guard lock(_objLock);
  return _isDownloading;
}

// Static, so requests can be queued before a manager exists. The lock is released before Kick,
// which takes the same non-recursive mutex and would otherwise deadlock.
void DownloadManager::Enqueue(DownloadItem item) {
  {
    std::lock_guard lock(_objLock);
    _downloadList.push_back(std::move(item));
  }
  Kick();
}

void DownloadManager::Kick() {
  {
    // Tested and set under the lock: two threads asking at once start one pump.
    std::lock_guard lock(_objLock);
    // When a pump is running the new item needs no signal: TakeNext clears the flag under this
    // lock and only on an empty list, so an item is either seen by that pump or starts another.
    if (_isDownloading || _downloadList.empty()) return;
    _isDownloading = true;
  }
  MainThreadExecutor::Execute([] { StartOnMainThread(); });
}

void DownloadManager::StartOnMainThread() {
  DownloadManager* self = Instance();
  if (!self || !self->isActiveAndEnabled()) {
    // No manager to run it yet: the requests wait until one is enabled.
    std::lock_guard lock(_objLock);
    _isDownloading = false;
    return;
  }
  self->StartCoroutine(self->Pump());
}

void DownloadManager::Awake() {
  MonoSingleton::Awake();
  if (!IsInstance()) return;
  std::error_code ec;
  if (std::string dir = PathCached(); !dir.empty()) fs::create_directories(dir, ec);
}

void DownloadManager::OnEnable() {
  // Picks up what was queued while no manager was enabled, and what was left waiting when the
  // component was disabled.
  if (IsInstance()) Kick();
}

void DownloadManager::OnDisable() {
  if (!IsInstance()) return;
  // The pump stops with the component: the request in progress ends now, as failed, so
  // its caller is not left waiting.
  if (request_) request_->Cancel();
  request_.reset();
  work_.reset();
  // Moving it out leaves current_ empty, which is the sign a resumed pump checks. It also comes
  // before Deliver, so the callback finds the manager's state already cleared.
  std::shared_ptr<DownloadItem> current = std::move(current_);
  {
    std::lock_guard lock(_objLock);
    _isDownloading = false;
  }
  if (current) {
    Result r{Status::Error, "cancelled", {}};
    Deliver(*current, r);
  }
}

void DownloadManager::OnDestroy() {
  MonoSingleton::OnDestroy();
  if (!IsInstance()) return;
  // The queue ends with the run: what still waits is dropped, as the executor drops its own.
  std::lock_guard lock(_objLock);
  if (!_downloadList.empty())
    TavrikLogger::LogWarning("DownloadManager: " + std::to_string(_downloadList.size()) + " requests dropped at the end");
  _downloadList.clear();
  _isDownloading = false;
}

// Returns false for a missing, unreadable or undecodable file, which sends the request on to the
// network instead of failing it.
bool DownloadManager::ReadCache(const DownloadItem& item, const std::string& path, Result& result) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  auto bytes = ReadFile(path);
  if (!bytes) return false;
  if (item.Type == FileType::Text) {
    result = {Status::OK, "cached", std::move(*bytes)};
    return true;
  }
  auto img = Decode(*bytes);
  if (!img) return false;
  // The flag needs both sides to be multiples of 4: a cached 128x88 picture gets it, a 130x88 one
  // does not.
  if (img->width % 4 == 0 && img->height % 4 == 0 && item.Options.IsOptimize) img->compressed = true;
  result = {Status::OK, "cached", std::move(img)};
  return true;
}

// Runs on the worker and therefore touches nothing but its arguments. Exceptions from decoding,
// resizing or encoding become the Exception status.
void DownloadManager::HandleResponse(const DownloadItem& item, const std::string& path, bool cacheUsable,
                                     const std::string& body, Result& result) {
  try {
    if (item.Type == FileType::Text) {
      if (item.Options.IsCache && cacheUsable) WriteFile(path, body);
      result = {Status::OK, "download", body};
      return;
    }
    auto img = Decode(body);
    if (!img) {
      result = {Status::InValidType, "", {}};
      return;
    }
    const auto& o = item.Options;
    // For example, a 300x200 picture limited to 128x128 is scaled by 128/300 to 128x85, and with
    // IsOptimize the height then goes up to 88.
    img = ImageUtils::ResizeTextureMaxSize(img, o.MaxWidth, o.MaxHeight, o.IsOptimize);
    if (o.IsCache && cacheUsable) {
      auto codec = engine::gfx::ImageCodec::Current();
      // The cache stores the resized picture encoded in the requested type, not the bytes
      // received. A failed encoding skips the write and the request still succeeds.
      auto bytes = codec ? (item.Type == FileType::ImagePng ? codec->EncodePng(*img) : codec->EncodeJpg(*img))
                         : std::nullopt;
      if (bytes) WriteFile(path, *bytes);
    }
    // No test of the sides as in ReadCache: the resize above was given the same IsOptimize and has
    // already brought them to multiples of 4.
    if (o.IsOptimize) img->compressed = true;
    result = {Status::OK, "download", std::move(img)};
  } catch (const std::exception& e) {
    result = {Status::Exception, e.what(), {}};
  }
}

// An exception from the caller's callback is logged and stops here, so it cannot end the pump and
// strand the requests behind it.
void DownloadManager::Deliver(DownloadItem& item, Result& result) {
  if (!item.OnDownloadDone) return;
  try {
    item.OnDownloadDone(result.status, result.message, result.data);
  } catch (const std::exception& e) {
    TavrikLogger::LogError(std::string("DownloadManager:OnDownloadDone: ") + e.what());
  }
}

bool DownloadManager::TakeNext() {
  auto item = std::make_shared<DownloadItem>();
  {
    std::lock_guard lock(_objLock);
    if (_downloadList.empty()) {
      // Cleared in the same locked step that finds the list empty; in two steps, a request added
      // in between would see a running pump and be left waiting.
      _isDownloading = false;
      return false;
    }
    *item = std::move(_downloadList.front());
    _downloadList.pop_front();
  }
  current_ = std::move(item);
  result_ = {};
  return true;
}

void DownloadManager::BeginCurrent() {
  const DownloadItem& item = *current_;
  std::string dir = PathCached();
  cacheUsable_ = !dir.empty();
  if (!cacheUsable_) {
    TavrikLogger::LogError("DownloadManager: no persistent data folder for the cache");
  } else {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      TavrikLogger::LogError("DownloadManager:" + ec.message());
      // Without a folder the request still goes to the network; it merely skips reading and
      // writing the cache.
      cacheUsable_ = false;
    }
  }
  path_ = cacheUsable_ ? (fs::path(dir) / CachedFileName(item.Url, item.Type, item.Options)).string() : std::string();
}

bool DownloadManager::StartRequest() {
  // Checked only after the cache has had its turn, so a stored file is served offline too.
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    result_ = {Status::NoInternet, "", {}};
    return false;
  }
  request_ = engine::HttpRequest::Get(current_->Url, HttpSettings());
  return true;
}

// The request without its callback, whose captures belong to the main thread.
DownloadManager::DownloadItem DownloadManager::Plain(const DownloadItem& item) {
  return {item.Url, item.Type, item.Options, nullptr};
}

void DownloadManager::RunOnWorker(std::function<bool(Result&)> job) {
  // Decoding a hostile picture can take seconds: it never runs on the main thread.
  // The thread owns its share of the job; one the pump gave up on (OnDisable) ends on
  // its own and its answer is dropped.
  work_ = std::make_shared<Work>();
  std::thread([work = work_, job = std::move(job)] {
    Result r;
    bool answered = false;
    try {
      answered = job(r);
    } catch (const std::exception& e) {
      r = {Status::Exception, e.what(), {}};
      answered = true;
    }
    // Result and answered are plain fields, written before the release store of done. The pump
    // reads them after an acquire load that sees true, so this order is what makes them visible.
    work->result = std::move(r);
    work->answered = answered;
    work->done.store(true, std::memory_order_release);
  }).detach();
}

bool DownloadManager::TakeWork() {
  std::shared_ptr<Work> work = std::move(work_);
  // An unanswered job is a cache miss. A job that threw counts as answered, with status Exception,
  // so a throwing cache read ends the request without a download.
  if (!work || !work->answered) return false;
  result_ = std::move(work->result);
  return true;
}

void DownloadManager::EndCurrent() {
  // Item and result are moved to locals before the callback runs. If the callback disables the
  // manager, OnDisable finds no current request and does not answer a second time.
  std::shared_ptr<DownloadItem> item = std::move(current_);
  Result result = std::move(result_);
  result_ = {};
  Deliver(*item, result);
}

engine::Task DownloadManager::Pump() {
  // An empty work_ also counts as done, so a wait cannot hang after OnDisable has dropped the
  // block.
  auto workDone = [this] { return !work_ || work_->done.load(std::memory_order_acquire); };
  while (TakeNext()) {
    BeginCurrent();
    std::error_code ec;
    if (cacheUsable_ && !current_->Options.IsRefresh && fs::is_regular_file(path_, ec)) {
      // The job captures copies of the item and path, because the members may already describe
      // another request while an abandoned thread is still running.
      RunOnWorker([item = Plain(*current_), path = path_](Result& r) { return ReadCache(item, path, r); });
      co_await engine::WaitUntil(workDone);
      if (!current_) co_return;  // cancelled by OnDisable, which answered it
      if (TakeWork()) {
        EndCurrent();
        continue;
      }
    }
    if (StartRequest()) {
      co_await engine::WaitUntil([this] { return !request_ || request_->Poll(); });
      if (!current_) co_return;
      std::shared_ptr<engine::HttpRequest> request = std::move(request_);
      if (request->succeeded()) {
        RunOnWorker([item = Plain(*current_), path = path_, cacheUsable = cacheUsable_,
                     body = request->body()](Result& r) {
          HandleResponse(item, path, cacheUsable, body, r);
          return true;
        });
        co_await engine::WaitUntil(workDone);
        if (!current_) co_return;
        // The return value can be ignored: this job returns true, and a throw is recorded as an
        // answer as well.
        TakeWork();
      } else {
        result_ = {Status::Error, request->error(), {}};
      }
    }
    // Reached by success, HTTP failure and NoInternet alike; each has left its answer in result_
    // by now.
    EndCurrent();
  }
}
