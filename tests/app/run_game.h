#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// Runs the game's executable with `args`, after the environment assignments in `env`
// (by default SDL's dummy video and audio drivers, so no window or sound reaches the
// machine). Returns what it printed, its log included unless `withLog` is false;
// `code` gets its exit code (-1 when it could not run or did not exit).
inline std::string RunGame(const std::string& args, int& code,
                           const std::string& env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                           bool withLog = true) {
  const std::string cmd = env + " " + std::string(GAME_EXECUTABLE) + " " + args + (withLog ? " 2>&1" : " 2>/dev/null");
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    code = -1;
    return out;
  }
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  const int status = pclose(p);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}
