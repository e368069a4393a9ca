#pragma once
#include <string>

// One text file per key, named "tv_" + key, in the app's persistent data folder.
// Keys that would leave the folder ("/", "\", "..") are refused.
class FilePrefs {
 public:
  static std::string NewKey(const std::string& key);
  // The whole text of the key's file; defaultValue when it is missing, unreadable or
  // the key is refused.
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  // Replaces the file's content (a new file is moved into place, so a failed write
  // keeps the old text). False on any failure.
  static bool SetString(const std::string& key, const std::string& value);
  static bool IsValidKey(const std::string& key);
};
