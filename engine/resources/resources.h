#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Text and JSON assets by name, relative to the assets folder, without extension
// ("Langs/us" reads assets/Langs/us.json, or .txt). None when missing.
class Resources {
 public:
  static void SetRoot(const std::string& folder);
  static const std::string& Root();
  // The one rule for asset names from data: a relative path that, once normalized,
  // stays inside its folder (no root, no climbing out, no backslash, colon or NUL).
  static bool IsSafeName(std::string_view name);
  static std::optional<std::string> LoadText(const std::string& name);
  // Missing or unparsable: none, with an error line naming the file.
  static std::optional<nlohmann::json> LoadJson(const std::string& name);
  // Assets are read on demand and kept by their users: releasing the ones nobody
  // holds is only counted, so a caller's request can be checked.
  static void UnloadUnusedAssets();
  static int UnloadRequests();
};

// Raised while decoding a data asset; the message names the file and the field.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads required fields of a data asset with errors that name file and field.
class DataReader {
 public:
  DataReader(std::string file, const nlohmann::json& node, std::string path = "");

  const nlohmann::json& Node() const { return node_; }
  const std::string& File() const { return file_; }
  const std::string& PathName() const { return path_; }

  bool Has(const std::string& field) const;
  int Int(const std::string& field) const;
  float Float(const std::string& field) const;
  bool Bool(const std::string& field) const;
  std::string String(const std::string& field) const;
  int IntOr(const std::string& field, int fallback) const;
  float FloatOr(const std::string& field, float fallback) const;
  std::string StringOr(const std::string& field, const std::string& fallback) const;
  // A required array field, as readers of its elements.
  std::vector<DataReader> Array(const std::string& field) const;
  std::vector<int> IntArray(const std::string& field) const;
  std::vector<float> FloatArray(const std::string& field) const;
  std::vector<std::string> StringArray(const std::string& field) const;
  // The same, failing on a value outside [lo, hi]. Every float read is finite.
  int Int(const std::string& field, int lo, int hi) const;
  float Float(const std::string& field, float lo, float hi) const;
  int IntOr(const std::string& field, int fallback, int lo, int hi) const;
  float FloatOr(const std::string& field, float fallback, float lo, float hi) const;
  std::vector<int> IntArray(const std::string& field, int lo, int hi) const;
  std::vector<float> FloatArray(const std::string& field, float lo, float hi) const;
  DataReader Object(const std::string& field) const;
  // Throws DataError naming file, path and field.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const;

 private:
  const nlohmann::json& Field(const std::string& field) const;
  std::string file_;
  const nlohmann::json& node_;
  std::string path_;
};

// Loads a data asset by name or throws DataError (missing file, broken JSON, a number
// out of what a double holds).
nlohmann::json LoadDataAsset(const std::string& name);

}  // namespace engine
