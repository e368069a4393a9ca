/*
 * Holds an exclusive flock by keeping its descriptor open in fd_ until Release.
 */
#include "engine/prefs/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace engine {

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::Take(const std::string& folder) {
  // Our own earlier descriptor would otherwise make the flock below report HeldElsewhere.
  Release();
  const std::string path = folder + "/game.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Result::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may overwrite errno.
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Result::HeldElsewhere : Result::Unavailable;
  }
  fd_ = fd;
  return Result::Taken;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing drops the lock
  // Lets the destructor run after an explicit Release without closing twice.
  fd_ = -1;
}

}  // namespace engine
