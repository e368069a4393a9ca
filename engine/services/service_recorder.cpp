/*
 * Stamps each service line with a number and a time, appends it to a file and keeps it in memory
 * for lookups. One mutex covers numbering, writing and storing, so the file and the memory hold
 * lines in the same order.
 */
#include "engine/services/service_recorder.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

ServiceRecorder& ServiceRecorder::Get() {
  static auto* recorder = new ServiceRecorder();  // outlives static destructors
  return *recorder;
}

void ServiceRecorder::Record(Line line) {
  Line out;
  // Wall-clock time: lines come from any thread, which must not read the frame clock.
  const double t = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string folder = Application::persistentDataPath();
  std::lock_guard lock(mutex_);
  out["seq"] = ++seq_;
  // Keeps milliseconds: 12.34567 becomes 12.346.
  out["time"] = std::round(t * 1000.0) / 1000.0;
  // Copied after the stamps, so "seq" and "time" lead the line, and a caller's field of the same
  // name would replace the stamp.
  for (auto& [k, v] : line.items()) out[k] = v;
  // The file follows the data folder, which tests and the executable set.
  const std::string path = folder.empty() ? std::string() : (std::filesystem::path(folder) / kFileName).string();
  // The path is remembered even when opening fails, so the warning comes once for each change of
  // folder and not for every line.
  if (path != filePath_) {
    if (file_.is_open()) file_.close();
    filePath_ = path;
    if (!path.empty()) {
      file_.open(path, std::ios::app);
      if (!file_) Log::Warning("ServiceRecorder: '{}' cannot be written; the services' lines stay in memory", path);
    }
  }
  if (file_.is_open()) {
    file_ << out.dump() << '\n';
    // Flushed line by line, so the file can be read while the session still runs.
    file_.flush();
  }
  lines_.push_back(std::move(out));
}

std::vector<ServiceRecorder::Line> ServiceRecorder::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<ServiceRecorder::Line> ServiceRecorder::Find(const std::string& service, const std::string& type,
                                                         const std::string& name) const {
  std::lock_guard lock(mutex_);
  std::vector<Line> r;
  for (const auto& l : lines_) {
    if (!service.empty() && l.value("service", "") != service) continue;
    if (!type.empty() && l.value("type", "") != type) continue;
    if (!name.empty() && l.value("name", "") != name) continue;
    r.push_back(l);
  }
  return r;
}

void ServiceRecorder::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
