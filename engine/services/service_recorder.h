#pragma once
#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// What the simulated services were sent, one JSON object a line, in
// "analytics.jsonl" beside the preferences (the persistent data folder), so a tester
// reads a session with jq. Tests read the same lines from memory. Any thread.
class ServiceRecorder {
 public:
  using Line = nlohmann::ordered_json;

  static ServiceRecorder& Get();
  static constexpr const char* kFileName = "analytics.jsonl";

  // Adds "seq" and "time" (UTC seconds since 1970) and writes the line.
  void Record(Line line);
  std::vector<Line> Lines() const;
  // Lines whose "service" and "type" match (empty matches any).
  std::vector<Line> Find(const std::string& service, const std::string& type, const std::string& name = "") const;
  // Forgets the lines in memory (the file is left as it is).
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  std::ofstream file_;
  std::string filePath_;
  long long seq_ = 0;
};

}  // namespace engine
