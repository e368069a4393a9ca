#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/net/EncryptionUtils.h"
#include "sdk/net/ImageUtils.h"
#include "sdk/support/net_fixture.h"

using namespace sdk_test;
using Status = DownloadManager::Status;
using FileType = DownloadManager::FileType;

namespace {

// Builds image options with a size limit in pixels. Limits of 0 by 0 leave the size alone, and
// optimize turns on the rounding up to multiples of four.
DownloadManager::DownloadImageOptions Limits(int w, int h, bool optimize = true) {
  DownloadManager::DownloadImageOptions o;
  o.MaxWidth = w;
  o.MaxHeight = h;
  o.IsOptimize = optimize;
  return o;
}

class DownloadTest : public NetFixture {};

// Cache file names start with this hash, so a change in its digits or letter case would make
// stored files unreachable.
TEST(EncryptionUtilsTest, Md5IsLowerCaseHexOfTheBytes) {
  EXPECT_EQ(EncryptionUtils::GenerateMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(EncryptionUtils::GenerateMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(DownloadTest, ARepeatFetchComesFromTheCacheWithNoRequestAndARefreshOverwritesIt) {
  server.Set("/icon.jpg", {200, Jpg(1000, 500)});
  const std::string url = server.Url("/icon.jpg");
  auto o = Limits(128, 128);
  Answer first;
  DownloadManager::GetJpg(url, &o, first.Callback());
  ASSERT_TRUE(Until([&] { return first.calls > 0; }));
  EXPECT_EQ(first.status, Status::OK);
  EXPECT_EQ(first.message, "download");
  ASSERT_TRUE(first.image());
  // The scale is the smaller of 128 / 1000 and 128 / 500, that is 0.128, which gives 128 x 64.
  // Both are multiples of four already, so nothing is rounded up.
  EXPECT_EQ(first.image()->width, 128);
  EXPECT_EQ(first.image()->height, 64);
  EXPECT_TRUE(first.image()->compressed);
  const std::string file = CacheFile(url, FileType::ImageJpg, o);
  EXPECT_EQ(std::filesystem::path(file).filename().string(), EncryptionUtils::GenerateMD5(url) + "_128_128.jpg");
  EXPECT_TRUE(std::filesystem::is_regular_file(file));

  Answer second;
  DownloadManager::GetJpg(url, &o, second.Callback());
  ASSERT_TRUE(Until([&] { return second.calls > 0; }));
  EXPECT_EQ(second.status, Status::OK);
  EXPECT_EQ(second.message, "cached");
  ASSERT_TRUE(second.image());
  EXPECT_EQ(second.image()->width, 128);
  EXPECT_EQ(second.image()->height, 64);
  EXPECT_EQ(server.Hits("/icon.jpg"), 1) << "the cache answered without the network";

  // The new picture is square, so the cached height tells the two apart: 64 for the old one, 128
  // for the new one.
  server.Set("/icon.jpg", {200, Jpg(600, 600)});
  auto refresh = o;
  // The limits stay the same, so the refresh writes to the file that the fourth request, made
  // without IsRefresh, then reads.
  refresh.IsRefresh = true;
  Answer third;
  DownloadManager::GetJpg(url, &refresh, third.Callback());
  ASSERT_TRUE(Until([&] { return third.calls > 0; }));
  EXPECT_EQ(third.message, "download");
  EXPECT_EQ(server.Hits("/icon.jpg"), 2);
  Answer fourth;
  DownloadManager::GetJpg(url, &o, fourth.Callback());
  ASSERT_TRUE(Until([&] { return fourth.calls > 0; }));
  EXPECT_EQ(fourth.message, "cached");
  ASSERT_TRUE(fourth.image());
  EXPECT_EQ(fourth.image()->width, 128) << "the refresh overwrote the cached file";
  EXPECT_EQ(fourth.image()->height, 128);
}

// Wraps the installed codec and notes the threads it decodes and encodes on, and
// holds each decode until released, as a slow picture would.
class ThreadSpyCodec final : public engine::gfx::ImageCodec {
 public:
  explicit ThreadSpyCodec(std::shared_ptr<engine::gfx::ImageCodec> real) : real_(std::move(real)) {}
  std::optional<engine::gfx::Image> Decode(std::string_view bytes) override {
    Note();
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return real_->Decode(bytes);
  }
  std::optional<std::string> EncodePng(const engine::gfx::Image& image) override {
    Note();
    return real_->EncodePng(image);
  }
  std::optional<std::string> EncodeJpg(const engine::gfx::Image& image) override {
    Note();
    return real_->EncodeJpg(image);
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  std::atomic<bool> release{false};

 private:
  void Note() {
    std::lock_guard lock(mutex_);
    threads_.push_back(std::this_thread::get_id());
  }
  std::shared_ptr<engine::gfx::ImageCodec> real_;
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

TEST_F(DownloadTest, PicturesAreDecodedOffTheMainThreadWhileFramesGoOn) {
  server.Set("/icon.png", {200, Png(300, 200)});
  const std::string url = server.Url("/icon.png");
  auto spy = std::make_shared<ThreadSpyCodec>(engine::gfx::ImageCodec::Current());
  engine::gfx::ImageCodec::Install(spy);
  auto o = Limits(128, 128);
  for (const char* from : {"download", "cached"}) {
    SCOPED_TRACE(from);
    spy->release = false;
    Answer a;
    DownloadManager::GetPng(url, &o, a.Callback());
    ASSERT_TRUE(Until([&] { return !spy->threads().empty(); }));
    // The decode is held: the frames go on without an answer.
    engine::World::Get().StepFrames(20, 1.0f / 30.0f);
    EXPECT_EQ(a.calls, 0);
    spy->release = true;
    ASSERT_TRUE(Until([&] { return a.calls > 0; }));
    EXPECT_EQ(a.status, Status::OK);
    EXPECT_EQ(a.message, from);
    ASSERT_TRUE(a.image());
    EXPECT_EQ(a.image()->width, 128);
    for (std::thread::id t : spy->threads()) EXPECT_NE(t, std::this_thread::get_id());
  }
  engine::codec::InstallImageCodec();
}

TEST_F(DownloadTest, PicturesFitTheSmallerRatioHalfToEvenThenUpToMultiplesOfFour) {
  struct Case {
    int w, h, maxW, maxH;
    bool optimize;
    int wantW, wantH;
  };
  // The smaller ratio decides: for 300 x 200 it is 128 / 300, about 0.427, and not 128 / 200. A
  // picture that already fits is not enlarged, as the 100 x 50 case shows.
  const Case cases[] = {
      {1000, 500, 128, 128, true, 128, 64},
      {300, 200, 128, 128, true, 128, 88},   // 85.33 -> 85 -> 88
      {300, 200, 128, 128, false, 128, 85},  // no rounding up without IsOptimize
      {100, 50, 128, 128, true, 100, 52},    // small enough: only the multiple of 4
      {250, 10, 100, 100, false, 100, 4},    // 10 x 0.4 = 4
      {50, 30, 0, 0, false, 50, 30},         // no limits
  };
  int i = 0;
  for (const Case& c : cases) {
    // A fresh path for each case keeps an earlier case's cached file from answering. The 300 x 200
    // picture comes twice with the same limits and differs only in the optimize flag.
    const std::string path = "/fit" + std::to_string(i++) + ".png";
    server.Set(path, {200, Png(c.w, c.h)});
    auto o = Limits(c.maxW, c.maxH, c.optimize);
    Answer a;
    DownloadManager::GetPng(server.Url(path), &o, a.Callback());
    ASSERT_TRUE(Until([&] { return a.calls > 0; }));
    ASSERT_EQ(a.status, Status::OK) << path;
    ASSERT_TRUE(a.image());
    EXPECT_EQ(a.image()->width, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(a.image()->height, c.wantH) << c.w << "x" << c.h;
  }
  // Rounding is half to even: 2.5 -> 2, 3.5 -> 4.
  EXPECT_EQ(ImageUtils::GetNewSize(10, 5, 0, 0, 5, 5, false).height, 2);
  // The width sets the scale, 5 / 10 = 0.5, so heights of 5 and 7 become exactly 2.5 and 3.5, the
  // halves this check needs.
  EXPECT_EQ(ImageUtils::GetNewSize(10, 7, 0, 0, 5, 5, false).height, 4);
}

TEST_F(DownloadTest, AStalledServerEndsInErrorWithinTheTimeOutAndTheQueueGoesOn) {
  // The settings are shared by the transfers and are shortened before the first request is queued,
  // so the stalled one ends after about a second.
  DownloadManager::HttpSettings().connectTimeoutSeconds = 1;
  DownloadManager::HttpSettings().totalTimeoutSeconds = 1;
  // The third value makes the server leave this request hanging.
  server.Set("/stall.txt", {200, "", true});
  server.Set("/next.txt", {200, "hello"});
  DownloadManager::DownloadOptions o;
  Answer stalled, next;
  DownloadManager::GetText(server.Url("/stall.txt"), &o, stalled.Callback());
  DownloadManager::GetText(server.Url("/next.txt"), &o, next.Callback());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Until([&] { return stalled.calls > 0; }, 8));
  // Four seconds leave slack over the one-second limits on a slow machine and still catch a
  // time-out that was not applied.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(stalled.status, Status::Error);
  EXPECT_FALSE(stalled.message.empty());
  // The second request was queued before the first ended, so an answer by now would mean that both
  // transfers ran together.
  EXPECT_EQ(next.calls, 0) << "one at a time";
  ASSERT_TRUE(Until([&] { return next.calls > 0; }));
  EXPECT_EQ(next.status, Status::OK);
  EXPECT_EQ(next.text(), "hello");
}

TEST_F(DownloadTest, GarbageForAPictureIsInvalidTypeAndAnUnreadableCacheFileGoesToTheNetwork) {
  // The reply is a normal 200, so the fault shows up only when the bytes are decoded. That is why
  // the status is InValidType and not Error.
  server.Set("/bad.jpg", {200, "<html>not a picture</html>"});
  auto o = Limits(128, 128);
  Answer bad;
  DownloadManager::GetJpg(server.Url("/bad.jpg"), &o, bad.Callback());
  ASSERT_TRUE(Until([&] { return bad.calls > 0; }));
  EXPECT_EQ(bad.status, Status::InValidType);
  EXPECT_FALSE(bad.image());
  // Bytes that do not decode must not be stored, or later requests would find a broken file first.
  EXPECT_FALSE(std::filesystem::exists(CacheFile(server.Url("/bad.jpg"), FileType::ImageJpg, o)));

  server.Set("/good.jpg", {200, Jpg(64, 64)});
  const std::string url = server.Url("/good.jpg");
  // The folder may not exist yet. Without it the stream would fail silently, no broken file would
  // be there, and the test would pass without testing anything.
  std::filesystem::create_directories(DownloadManager::PathCached());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // request looks for it.
  std::ofstream(CacheFile(url, FileType::ImageJpg, o)) << "broken";
  Answer good;
  DownloadManager::GetJpg(url, &o, good.Callback());
  ASSERT_TRUE(Until([&] { return good.calls > 0; }));
  EXPECT_EQ(good.status, Status::OK);
  EXPECT_EQ(good.message, "download");
  EXPECT_EQ(server.Hits("/good.jpg"), 1);
}

TEST_F(DownloadTest, OfflineWithoutACacheIsNoInternetAndWithOneIsCached) {
  server.Set("/t.txt", {200, "text"});
  DownloadManager::DownloadOptions o;
  // The first request is made offline with nothing cached for this address. The online request
  // after it fills the cache that the last one reads.
  engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
  Answer offline;
  DownloadManager::GetText(server.Url("/t.txt"), &o, offline.Callback());
  ASSERT_TRUE(Until([&] { return offline.calls > 0; }));
  EXPECT_EQ(offline.status, Status::NoInternet);
  // The offline check comes before any connection: the server saw no request.
  EXPECT_EQ(server.Total(), 0);

  engine::Application::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Answer online;
  DownloadManager::GetText(server.Url("/t.txt"), &o, online.Callback());
  ASSERT_TRUE(Until([&] { return online.calls > 0; }));
  EXPECT_EQ(online.message, "download");
  engine::Application::setInternetReachability(engine::NetworkReachability::NotReachable);
  Answer cached;
  DownloadManager::GetText(server.Url("/t.txt"), &o, cached.Callback());
  ASSERT_TRUE(Until([&] { return cached.calls > 0; }));
  EXPECT_EQ(cached.status, Status::OK);
  EXPECT_EQ(cached.message, "cached");
  EXPECT_EQ(cached.text(), "text");
}

TEST_F(DownloadTest, AnHttpErrorIsErrorAndNotCachedAndIsCacheOffWritesNothing) {
  DownloadManager::DownloadOptions o;
  Answer missing;
  DownloadManager::GetText(server.Url("/missing.txt"), &o, missing.Callback());
  ASSERT_TRUE(Until([&] { return missing.calls > 0; }));
  EXPECT_EQ(missing.status, Status::Error);
  EXPECT_EQ(missing.message, "HTTP/1.1 404");
  // Text files are named without limits, so default options give the same path the request would
  // have used.
  EXPECT_FALSE(std::filesystem::exists(CacheFile(server.Url("/missing.txt"), FileType::Text, {})));

  server.Set("/nocache.txt", {200, "x"});
  DownloadManager::DownloadOptions off;
  off.IsCache = false;
  Answer a;
  DownloadManager::GetText(server.Url("/nocache.txt"), &off, a.Callback());
  ASSERT_TRUE(Until([&] { return a.calls > 0; }));
  EXPECT_EQ(a.status, Status::OK);
  EXPECT_FALSE(std::filesystem::exists(CacheFile(server.Url("/nocache.txt"), FileType::Text, {})));
}

TEST_F(DownloadTest, NullOptionsAreRefusedAtOnceAndTypesAndLimitsUseTheirOwnFiles) {
  // The exception is caught by hand because its text is checked too; EXPECT_THROW checks just the
  // type.
  try {
    DownloadManager::GetText("http://127.0.0.1/", nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "DownloaOptions is null");
  }
  EXPECT_THROW(DownloadManager::GetPng("http://127.0.0.1/", nullptr, nullptr), std::invalid_argument);
  // The refusal comes before queueing, so the two failed calls leave nothing pending.
  EXPECT_EQ(DownloadManager::PendingCount(), 0u);

  const std::string url = "http://127.0.0.1/x";
  const std::string md5 = EncryptionUtils::GenerateMD5(url);
  EXPECT_EQ(DownloadManager::CachedFileName(url, FileType::ImagePng, {}), md5 + ".png");
  EXPECT_EQ(DownloadManager::CachedFileName(url, FileType::ImageJpg, {}), md5 + ".jpg");
  // The limits enter the name when both are set and the file is a picture. With 64 x 0, or for
  // text, the plain hash is used, so differently sized copies of one picture do not overwrite each
  // other.
  EXPECT_EQ(DownloadManager::CachedFileName(url, FileType::ImageJpg, Limits(64, 32)), md5 + "_64_32.jpg");
  EXPECT_EQ(DownloadManager::CachedFileName(url, FileType::ImageJpg, Limits(64, 0)), md5 + ".jpg");
  EXPECT_EQ(DownloadManager::CachedFileName(url, FileType::Text, Limits(64, 32)), md5 + ".txt");
}

// Requests from several threads at once: one transfer at a time, every answer exactly
// once and on the main thread, and each thread's requests in the order it made them.
TEST_F(DownloadTest, RequestsFromManyThreadsRunOneAtATimeInOrderOnTheMainThread) {
  constexpr int kThreads = 4, kEach = 5;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i)
      server.Set("/t" + std::to_string(t) + "_" + std::to_string(i), {200, std::to_string(t * 100 + i)});
  const auto mainThread = std::this_thread::get_id();
  // Guards answered and offMain. The callbacks take it as well, so that one arriving on a wrong
  // thread is counted and does not corrupt the list.
  std::mutex m;
  std::vector<std::string> answered;
  int offMain = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      DownloadManager::DownloadOptions o;
      o.IsCache = false;
      for (int i = 0; i < kEach; ++i) {
        const std::string path = "/t" + std::to_string(t) + "_" + std::to_string(i);
        // The path is captured by value because it ends with the loop pass, long before the answer
        // may come. The locals taken by reference outlive the requests, since the test waits for
        // the 20 answers.
        DownloadManager::GetText(server.Url(path), &o,
                                 [&, path](Status s, const std::string&, const DownloadManager::Data&) {
                                   std::lock_guard lock(m);
                                   if (std::this_thread::get_id() != mainThread) ++offMain;
                                   // A failed request is stored under a changed name, so it breaks
                                   // the comparison with the server's order below.
                                   answered.push_back(s == Status::OK ? path : "failed " + path);
                                 });
      }
    });
  // Frames run while the threads are still queueing.
  Until([&] {
    std::lock_guard lock(m);
    return answered.size() >= 1;
  });
  // The threads are joined before the final wait, so by then the 20 requests have been queued.
  for (auto& th : threads) th.join();
  ASSERT_TRUE(Until([&] {
    std::lock_guard lock(m);
    return answered.size() == kThreads * kEach;
  }));
  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(server.Order(), answered) << "answers in the order the server was asked: one at a time";
  for (int t = 0; t < kThreads; ++t) {
    // Starting at -1 makes the first number expected 0. A gap, a repeat or a swap breaks the last
    // + 1 step, and the check after the loop catches missing answers at the end.
    int last = -1;
    for (size_t k = 0; k < answered.size(); ++k) {
      // With position 0, rfind matches at the start of the text and nowhere else, so this keeps
      // one thread's answers.
      if (answered[k].rfind("/t" + std::to_string(t) + "_", 0) != 0) continue;
      int i = std::stoi(answered[k].substr(answered[k].find('_') + 1));
      EXPECT_EQ(i, last + 1);
      last = i;
    }
    EXPECT_EQ(last, kEach - 1);
  }
  EXPECT_FALSE(DownloadManager::IsDownloading());
}

TEST_F(DownloadTest, RequestsMadeBeforeTheManagerIsEnabledWaitForIt) {
  server.Set("/w.txt", {200, "w"});
  // Disabling the component stops its frame work, while the static call can still add to the
  // queue.
  downloads->setEnabled(false);
  DownloadManager::DownloadOptions o;
  Answer a;
  DownloadManager::GetText(server.Url("/w.txt"), &o, a.Callback());
  engine::World::Get().StepFrames(3, 1.0f / 30.0f);
  EXPECT_EQ(a.calls, 0);
  // The request is held and not dropped: it still counts as pending after three frames.
  EXPECT_EQ(DownloadManager::PendingCount(), 1u);
  downloads->setEnabled(true);
  ASSERT_TRUE(Until([&] { return a.calls > 0; }));
  EXPECT_EQ(a.status, Status::OK);
}

}  // namespace
