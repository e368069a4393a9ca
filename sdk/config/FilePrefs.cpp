/*
 * Keeps each text in a file of its own. Reads and writes first go through PathFor, which turns
 * down a bad key or a missing data folder before the disk is touched. Writes fill a ".tmp" file
 * beside the target and then rename it over the old one.
 */
#include "sdk/config/FilePrefs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/application.h"
#include "sdk/analytics/TavrikLogger.h"

namespace fs = std::filesystem;

std::string FilePrefs::NewKey(const std::string& key) { return "tv_" + key; }

// Two dots in a row are refused anywhere: "a..b" fails, "a.b" passes. An empty key passes and
// names the file "tv_".
bool FilePrefs::IsValidKey(const std::string& key) {
  return key.find('/') == std::string::npos && key.find('\\') == std::string::npos &&
         key.find("..") == std::string::npos && key.find('\0') == std::string::npos;
}

namespace {
bool PathFor(const std::string& key, const char* op, fs::path& out) {
  if (!FilePrefs::IsValidKey(key)) {
    TavrikLogger::LogError(std::string("FilePrefs:") + op + ": refused a key that would leave the data folder");
    return false;
  }
  std::string folder = engine::Application::persistentDataPath();
  if (folder.empty()) {
    TavrikLogger::LogError(std::string("FilePrefs:") + op + ": no persistent data folder");
    return false;
  }
  out = fs::path(folder) / FilePrefs::NewKey(key);
  return true;
}
}  // namespace

std::string FilePrefs::GetString(const std::string& key, const std::string& defaultValue) {
  fs::path path;
  if (!PathFor(key, "GetString", path)) return defaultValue;
  std::ifstream in(path, std::ios::binary);
  if (!in) return defaultValue;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return defaultValue;
  return ss.str();
}

bool FilePrefs::SetString(const std::string& key, const std::string& value) {
  fs::path path;
  if (!PathFor(key, "SetString", path)) return false;
  fs::path tmp = path;
  tmp += ".tmp";
  {
    // The stream lives in this block so that the file is closed before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      TavrikLogger::LogError("FilePrefs:SetString: cannot write " + tmp.string());
      return false;
    }
    out.write(value.data(), static_cast<std::streamsize>(value.size()));
    // Buffered data may fail only when flushed, so the check comes after this.
    out.flush();
    if (!out) {
      TavrikLogger::LogError("FilePrefs:SetString: cannot write " + tmp.string());
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    // Logged before the clean-up, since remove overwrites ec.
    TavrikLogger::LogError("FilePrefs:SetString: cannot replace " + path.string() + ": " + ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}
