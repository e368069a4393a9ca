#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "engine/core/task.h"
#include "engine/gfx/image.h"
#include "engine/net/http.h"
#include "engine/core/singleton.h"

// Fetches texts and pictures by URL one at a time, in request order, and keeps a copy of
// each in a file cache under the persistent data folder that is never expired. Requests
// may come from any thread; the requests themselves and every answer run on the main
// thread, while reading the cache, decoding and resizing run on a worker: a frame never
// waits for a picture.
class DownloadManager : public engine::MonoSingleton<DownloadManager> {
 public:
  enum class Status { OK = 0, Error = 1, NoInternet = 2, InValidType = 3, Exception = 4 };
  enum class FileType { Text = 0, ImagePng = 1, ImageJpg = 2 };

  struct DownloadOptions {
    bool IsCache = true;     // write the result to the cache
    bool IsRefresh = false;  // skip reading the cache
  };
  struct DownloadImageOptions : DownloadOptions {
    int MaxWidth = 0, MaxHeight = 0;  // 0: no limit
    bool IsOptimize = true;           // sides up to multiples of 4, ready for compression
  };

  // The text for Text, the picture for the image types, or nothing.
  using Data = std::variant<std::monostate, std::string, std::shared_ptr<engine::gfx::Image>>;
  using OnDownloadDone = std::function<void(Status status, const std::string& message, const Data& data)>;

  // A null `options` is the caller's error: std::invalid_argument("DownloaOptions is null").
  static void GetText(const std::string& url, const DownloadOptions* options, OnDownloadDone onDownloadDone);
  static void GetPng(const std::string& url, const DownloadImageOptions* options, OnDownloadDone onDownloadDone);
  static void GetJpg(const std::string& url, const DownloadImageOptions* options, OnDownloadDone onDownloadDone);

  // The cache folder: the persistent data folder + "cached"; empty when there is none.
  static std::string PathCached();
  // MD5 of the URL, "_W_H" for pictures with both limits, then the type's extension.
  static std::string CachedFileName(const std::string& url, FileType type, const DownloadImageOptions& options);
  static const char* Extension(FileType type);

  // Time-outs of each GET: a stalled server ends in Error and the queue goes on.
  static engine::HttpOptions& HttpSettings();

  // Requests waiting (not counting the one in progress).
  static size_t PendingCount();
  static bool IsDownloading();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct DownloadItem {
    std::string Url;
    FileType Type = FileType::Text;
    DownloadImageOptions Options;
    DownloadManager::OnDownloadDone OnDownloadDone;
  };
  struct Result {
    Status status = Status::Error;
    std::string message;
    Data data;
  };

  static void Enqueue(DownloadItem item);
  // Posts the start of the queue's pump to the main thread unless one runs.
  static void Kick();
  static void StartOnMainThread();
  engine::Task Pump();
  // Cache folder check and read; true when it answered.
  static bool ReadCache(const DownloadItem& item, const std::string& path, Result& result);
  static void HandleResponse(const DownloadItem& item, const std::string& path, bool cacheUsable,
                             const std::string& body, Result& result);
  static void Deliver(DownloadItem& item, Result& result);

  // What the download worker hands back: the answer once `done` is set.
  struct Work {
    std::atomic<bool> done{false};
    bool answered = false;
    Result result;
  };

  // The request in progress (main thread only).
  bool TakeNext();
  // Finds its cache file.
  void BeginCurrent();
  // Starts the GET (true), or answers NoInternet at once (false).
  bool StartRequest();
  // Reading the cache, decoding, resizing and encoding run on the worker, off the frame.
  void RunOnWorker(std::function<bool(Result&)> job);
  static DownloadItem Plain(const DownloadItem& item);
  // The worker's answer into the current result; false when it had none.
  bool TakeWork();
  void EndCurrent();

  std::shared_ptr<engine::HttpRequest> request_;
  std::shared_ptr<Work> work_;
  std::shared_ptr<DownloadItem> current_;
  Result result_;
  std::string path_;
  bool cacheUsable_ = false;

  static inline std::mutex _objLock;
  static inline std::deque<DownloadItem> _downloadList;
  static inline bool _isDownloading = false;
};

const char* EnumName(DownloadManager::Status status);
