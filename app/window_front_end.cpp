#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/boot.h"
#include "engine/resources/resources.h"

namespace app {

int StartWindowFrontEnd(char** argv) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string path = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "game_window";
  // Installed, the assets are found by this executable's name: the front end gets
  // the folder this one found.
  setenv("GAME_ASSETS_DIR", engine::Resources::Root().c_str(), 0);
  execv(path.c_str(), argv);
  std::fprintf(stderr, "game: cannot start the window front end %s: %s (use --headless)\n", path.c_str(),
               std::strerror(errno));
  return 2;
}

}  // namespace app
