#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/boot.h"

namespace app {

int StartWindowFrontEnd(char** argv) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string path = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "game_window";
  execv(path.c_str(), argv);
  std::fprintf(stderr, "game: cannot start the window front end %s: %s (use --headless)\n", path.c_str(),
               std::strerror(errno));
  return 2;
}

}  // namespace app
