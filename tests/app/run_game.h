#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

// Runs the game's executable through the shell and collects what it prints.
struct RunResult {
  int code;
  std::string output;
};

inline RunResult RunGame(const std::string& args, const std::string& env = "", bool withLog = true) {
  std::string cmd = env + " " + std::string(GAME_EXECUTABLE) + " " + args + (withLog ? " 2>&1" : " 2>/dev/null");
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The same with SDL's dummy video and audio drivers by default, so no window or sound
// reaches the machine; `code` gets the exit code (-1 when it could not run or did not exit).
inline std::string RunGame(const std::string& args, int& code,
                           const std::string& env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                           bool withLog = true) {
  RunResult r = RunGame(args, env, withLog);
  code = r.code;
  return r.output;
}

// A fresh, empty path under the temporary folder for one test (not created).
inline std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("game_app_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  return dir.string();
}
