/*
 * Finds text and JSON assets under one root folder and decodes them with errors that say where the
 * data is wrong. A name is checked, tried with several extensions and read as text; LoadJson
 * answers a failure with none, while LoadDataAsset throws DataError. DataReader then walks the
 * parsed document: it looks up a field, checks its type, checks its range where one is given, and
 * throws through Fail at the first mismatch. A reader refers to its JSON node without copying it,
 * so the parsed document must outlive the readers made from it.
 */
#include "engine/resources/resources.h"

#include <nlohmann/json.hpp>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {
// $GAME_ASSETS_DIR, else `assets` beside the executable (a build tree links the
// source tree's there), else the installed data folder named after the executable.
std::string FindRoot() {
  // A variable that is set but empty counts as unset. The folder it names is not checked here; a
  // wrong one shows up later as missing assets.
  if (const char* env = std::getenv("GAME_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
    // For /usr/bin/game this is /usr/share/game/assets.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / exe.filename() / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
  }
  return "assets";
}

// The search runs once, on first use. The reference is writable, which is how SetRoot replaces the
// result.
std::string& RootRef() {
  static std::string root = FindRoot();
  return root;
}


std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file puts no characters into the stream, yet str() still returns an empty string, so
  // an empty file stays distinct from one that cannot be opened.
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

bool Resources::IsSafeName(std::string_view name) {
  // The length 3 is spelled out because the set itself contains a NUL; built from the bare
  // literal, the view would end before it and NUL would go unchecked.
  if (name.empty() || name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
  const std::filesystem::path p(name);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Resolves inner dots first: "a/../b" becomes "b" and passes, "a/.." becomes "." and is refused,
  // "a/../../b" becomes "../b" and is refused below.
  const std::filesystem::path normal = p.lexically_normal();
  if (normal.empty() || normal == ".") return false;
  // In a normalized relative path ".." can only stand at the front, so the first element decides.
  // A name like "..a" is an ordinary element and passes.
  return *normal.begin() != "..";
}

void Resources::SetRoot(const std::string& folder) { RootRef() = folder; }
const std::string& Resources::Root() { return RootRef(); }

std::optional<std::string> Resources::LoadText(const std::string& name) {
  if (!IsSafeName(name)) {
    Log::Warning("Resources: refused asset name '{}'", name);
    return std::nullopt;
  }
  // The first file that opens wins, so us.json hides us.txt. The empty extension comes last and
  // lets a name carry its own.
  for (const char* ext : {".json", ".txt", ""}) {
    if (auto text = ReadFile(RootRef() + "/" + name + ext)) return text;
  }
  return std::nullopt;
}

namespace {
std::atomic<int> gUnloadRequests{0};
}
void Resources::UnloadUnusedAssets() { ++gUnloadRequests; }
int Resources::UnloadRequests() { return gUnloadRequests.load(); }

std::optional<nlohmann::json> Resources::LoadJson(const std::string& name) {
  auto text = LoadText(name);
  if (!text) return std::nullopt;
  // The last argument turns exceptions off; a failed parse then comes back as a discarded value.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    Log::Error("Resources: '{}' is not valid JSON", name);
    return std::nullopt;
  }
  return j;
}

namespace {

// Where a parse of `text` stops: the field being read, as "a.b[2].c"; empty at the top.
std::string FieldWhereParseFails(const std::string& text) {
  struct Frame {
    bool array;
    std::string key;
    int count = 0;  // elements of an array started so far
  };
  // The containers open at this point of the parse. Starts push and ends pop, so when the parser
  // throws, what remains is the path to the failure.
  std::vector<Frame> frames;
  auto started = [&] {
    if (!frames.empty() && frames.back().array) ++frames.back().count;
  };
  using Event = nlohmann::json::parse_event_t;
  auto track = [&](int, Event event, nlohmann::json& parsed) {
    switch (event) {
      // The element is counted before the push, because the count belongs to the enclosing array
      // and not to the new frame.
      case Event::object_start: started(); frames.push_back({false, {}}); break;
      case Event::array_start: started(); frames.push_back({true, {}}); break;
      case Event::object_end:
      case Event::array_end: frames.pop_back(); break;
      // The key stays after its value is read, so an error at the comma behind a value still names
      // that field.
      case Event::key: frames.back().key = parsed.get<std::string>(); break;
      case Event::value: started(); break;
    }
    return true;
  };
  // The exception is expected; it only has to stop the parse with the frames as they stand.
  try {
    nlohmann::json ignored = nlohmann::json::parse(text, track);
  } catch (const nlohmann::json::exception&) {
  }
  // For {"a": {"b": [1, 2, {"c": 1e999}]}} the frames are key a, key b, an array with 3 elements
  // started, and key c, which gives "a.b[2].c". For a bad third element in [1, 2, x] the count is
  // 2, which gives "[2]".
  std::string path;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    const bool innermost = i + 1 == frames.size();
    if (f.array) {
      // An inner frame is the element being read; the innermost one is the next element.
      path += fmt::format("[{}]", innermost ? f.count : f.count - 1);
    } else if (!f.key.empty()) {
      path += (path.empty() ? "" : ".") + f.key;
    }
  }
  return path;
}

}  // namespace

nlohmann::json LoadDataAsset(const std::string& name) {
  auto text = Resources::LoadText(name);
  // A name that LoadText refused also ends here and is reported as missing.
  if (!text) throw DataError(fmt::format("{}: asset file is missing under {}", name, Resources::Root()));
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    // Every JSON error, not just syntax: 1e999 is a range error of the parser.
    std::string field = FieldWhereParseFails(*text);
    if (field.empty()) throw DataError(fmt::format("{}: broken JSON: {}", name, e.what()));
    throw DataError(fmt::format("{}: broken JSON at field '{}': {}", name, field, e.what()));
  }
}

// ---------------------------------------------------------------- DataReader

DataReader::DataReader(std::string file, const nlohmann::json& node, std::string path)
    : file_(std::move(file)), node_(node), path_(std::move(path)) {}

void DataReader::Fail(const std::string& field, const std::string& what) const {
  std::string where = path_.empty() ? field : path_ + "." + field;
  throw DataError(fmt::format("{}: field '{}' {}", file_, where, what));
}

// A field holding null counts as present, so the Or readers fail on its type and do not use their
// fallback.
bool DataReader::Has(const std::string& field) const { return node_.is_object() && node_.contains(field); }

const nlohmann::json& DataReader::Field(const std::string& field) const {
  // Checked before the lookup, which would otherwise report a field of a non-object parent as
  // merely missing.
  if (!node_.is_object()) Fail(field, "cannot be read: its parent is not an object");
  auto it = node_.find(field);
  if (it == node_.end()) Fail(field, "is missing");
  return *it;
}

namespace {

bool IsInt32(const nlohmann::json& v) {
  if (!v.is_number_integer()) return false;
  // Unsigned values are compared unsigned: 18446744073709551615 read as int64_t would turn into -1
  // and pass the range test.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
  int64_t n = v.get<int64_t>();
  return n >= INT32_MIN && n <= INT32_MAX;
}

// A JSON number that a float holds: finite and within the float range.
bool IsFloat(const nlohmann::json& v) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // The comparison is made in double: 1e39 is finite there but beyond the largest float, about
  // 3.4e38.
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

}  // namespace

int DataReader::Int(const std::string& field) const {
  const auto& v = Field(field);
  // A number written as 1.0 is stored as floating point and is refused here too.
  if (!v.is_number_integer()) Fail(field, "must be an integer");
  if (!IsInt32(v)) Fail(field, "is out of the 32-bit range");
  return static_cast<int>(v.get<int64_t>());
}


float DataReader::Float(const std::string& field) const {
  const auto& v = Field(field);
  if (!v.is_number()) Fail(field, "must be a number");
  if (!IsFloat(v)) Fail(field, fmt::format("must be a finite number a float holds, is {}", v.dump()));
  return static_cast<float>(v.get<double>());
}

int DataReader::Int(const std::string& field, int lo, int hi) const {
  int v = Int(field);
  if (v < lo || v > hi) Fail(field, fmt::format("must be from {} to {}, is {}", lo, hi, v));
  return v;
}

float DataReader::Float(const std::string& field, float lo, float hi) const {
  float v = Float(field);
  // The value is already rounded to float, so 0.1 in the file meets a bound of 0.1f.
  if (!(v >= lo && v <= hi)) Fail(field, fmt::format("must be from {} to {}, is {}", lo, hi, v));
  return v;
}

// The fallback is returned unchecked and may lie outside [lo, hi].
int DataReader::IntOr(const std::string& field, int fallback, int lo, int hi) const {
  return Has(field) ? Int(field, lo, hi) : fallback;
}

float DataReader::FloatOr(const std::string& field, float fallback, float lo, float hi) const {
  return Has(field) ? Float(field, lo, hi) : fallback;
}

bool DataReader::Bool(const std::string& field) const {
  const auto& v = Field(field);
  if (!v.is_boolean()) Fail(field, "must be true or false");
  return v.get<bool>();
}

std::string DataReader::String(const std::string& field) const {
  const auto& v = Field(field);
  if (!v.is_string()) Fail(field, "must be a string");
  return v.get<std::string>();
}

int DataReader::IntOr(const std::string& field, int fallback) const { return Has(field) ? Int(field) : fallback; }
float DataReader::FloatOr(const std::string& field, float fallback) const {
  return Has(field) ? Float(field) : fallback;
}
std::string DataReader::StringOr(const std::string& field, const std::string& fallback) const {
  return Has(field) ? String(field) : fallback;
}

std::vector<DataReader> DataReader::Array(const std::string& field) const {
  const auto& v = Field(field);
  if (!v.is_array()) Fail(field, "must be an array");
  std::vector<DataReader> out;
  out.reserve(v.size());
  // With path "levels[2]" and field "waves", the first element is named "levels[2].waves[0]".
  // Elements may be of any type; one that is no object fails when a field of it is read.
  std::string base = path_.empty() ? field : path_ + "." + field;
  for (size_t i = 0; i < v.size(); ++i) out.emplace_back(file_, v[i], fmt::format("{}[{}]", base, i));
  return out;
}

template <typename T, typename Check>
static std::vector<T> TypedArray(const DataReader& r, const nlohmann::json& v, const std::string& field,
                                 Check check, const char* what) {
  if (!v.is_array()) r.Fail(field, "must be an array");
  std::vector<T> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    // The check must precede get, which converts between number types without complaint and would
    // turn 1.5 into 1.
    if (!check(v[i])) r.Fail(fmt::format("{}[{}]", field, i), what);
    out.push_back(v[i].get<T>());
  }
  return out;
}

std::vector<int> DataReader::IntArray(const std::string& field) const {
  return TypedArray<int>(*this, Field(field), field, IsInt32, "must be an integer of 32 bits");
}
std::vector<float> DataReader::FloatArray(const std::string& field) const {
  return TypedArray<float>(*this, Field(field), field, IsFloat, "must be a finite number a float holds");
}

std::vector<int> DataReader::IntArray(const std::string& field, int lo, int hi) const {
  // Types are checked for the whole array before any range: [500, "x"] with bounds 0 to 100 fails
  // on element 1, not element 0.
  std::vector<int> out = IntArray(field);
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] < lo || out[i] > hi) Fail(fmt::format("{}[{}]", field, i), fmt::format("must be from {} to {}, is {}", lo, hi, out[i]));
  return out;
}

std::vector<float> DataReader::FloatArray(const std::string& field, float lo, float hi) const {
  std::vector<float> out = FloatArray(field);
  for (size_t i = 0; i < out.size(); ++i)
    if (!(out[i] >= lo && out[i] <= hi))
      Fail(fmt::format("{}[{}]", field, i), fmt::format("must be from {} to {}, is {}", lo, hi, out[i]));
  return out;
}
std::vector<std::string> DataReader::StringArray(const std::string& field) const {
  return TypedArray<std::string>(*this, Field(field), field,
                                 [](const nlohmann::json& e) { return e.is_string(); }, "must be a string");
}

DataReader DataReader::Object(const std::string& field) const {
  const auto& v = Field(field);
  if (!v.is_object()) Fail(field, "must be an object");
  return DataReader(file_, v, path_.empty() ? field : path_ + "." + field);
}

}  // namespace engine
