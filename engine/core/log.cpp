/*
 * Sends each line to standard error, an optional file and the registered sinks, with all state
 * behind one mutex. Write shortens a long message, writes both outputs under the lock, copies the
 * sinks and calls them after unlocking. Both SetFile and a file that has grown full go through
 * OpenFile, which moves an oversized file aside before opening for append.
 */
#include "engine/core/log.h"

#include <sys/stat.h>

#include <memory>

#include <cstdio>
#include <string>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  FILE* file = nullptr;
  std::string path;
  // A running estimate: the size found on opening plus an allowance for each line written since.
  long fileBytes = 0;
  bool toStderr = true;
  LogLevel minStderr = LogLevel::Log;
};

LogState& State() {
  static LogState* state = new LogState();  // lives past static destructors
  return *state;
}

// Opens `path` for appending, first moving a file that is already too long aside.
void OpenFile(LogState& s) {
  // Callers hold the mutex and have already closed the old file, because the handle is overwritten
  // here.
  s.file = nullptr;
  s.fileBytes = 0;
  if (s.path.empty()) return;
  struct stat st {};
  // Only a plain file is measured and moved; anything else fails to open below.
  if (::stat(s.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) s.fileBytes = static_cast<long>(st.st_size);
  if (s.fileBytes >= Log::kRotateBytes) {
    const std::string old = s.path + ".1";
    std::remove(old.c_str());
    // If the rename fails, the size stays over the limit and the same file is appended to; the
    // next write then tries again.
    s.fileBytes = std::rename(s.path.c_str(), old.c_str()) == 0 ? 0 : s.fileBytes;
  }
  s.file = std::fopen(s.path.c_str(), "a");
  // Printed directly because Log::Write would lock the mutex the caller already holds.
  if (!s.file) fmt::print(stderr, "[warning] log: cannot write {}; logging to standard error only\n", s.path);
}

}  // namespace

// The limit applies to the quoted bytes, not the marker: 100 bytes with a max of 80 give the first
// 80 and "... (20 more bytes)".
std::string Log::Prefix(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  return fmt::format("{}... ({} more bytes)", text.substr(0, max), text.size() - max);
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "log";
}

void Log::Write(LogLevel level, std::string_view full) {
  std::string cut;
  if (full.size() > kMaxLineBytes) cut = Prefix(full, kMaxLineBytes);
  const std::string_view message = cut.empty() ? full : std::string_view(cut);
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(State().mutex);
    auto& s = State();
    if (s.toStderr && level >= s.minStderr) {
      fmt::print(stderr, "[{}] {}\n", LogLevelName(level), message);
    }
    if (s.file) {
      fmt::print(s.file, "[{}] {}\n", LogLevelName(level), message);
      // Flushed per line so that a message logged just before an abort, as in DeadRefFailure, is
      // not lost in the buffer.
      std::fflush(s.file);
      // The 16 covers the level tag, space and newline, at most 13 bytes, so the count runs
      // slightly high.
      s.fileBytes += static_cast<long>(message.size()) + 16;
      if (s.fileBytes >= kRotateBytes) {
        std::fclose(s.file);
        // The real size is measured again here: if the estimate ran ahead, the file is just
        // reopened and the count corrected, with no rename.
        OpenFile(s);
      }
    }
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that a sink may log or remove itself.
  for (auto& sink : sinks) sink(level, message);
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->first == id) {
      sinks.erase(it);
      return;
    }
  }
}

Connection Log::Listen(Sink sink) {
  // The log lives for the process: the connection's source never expires.
  static const auto forever = std::make_shared<int>(0);
  const int id = AddSink(std::move(sink));
  return Connection(forever, [id] { RemoveSink(id); });
}

void Log::SetFile(const std::string& path) {
  std::lock_guard lock(State().mutex);
  auto& s = State();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  s.path = path;
  OpenFile(s);
}

void Log::SetStderr(bool on) {
  std::lock_guard lock(State().mutex);
  State().toStderr = on;
}

// Filters standard error only; the file and the sinks still receive every level.
void Log::SetMinimumStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minStderr = level;
}

}  // namespace engine
