#include "engine/prefs/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace engine {

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::Take(const std::string& folder) {
  Release();
  const std::string path = folder + "/game.lock";
  // Only a plain file can carry the lock: a directory, a fifo or a link (dangling or
  // not) would let a second game in unnoticed. Never follow one, never block on one.
  struct stat st {};
  auto notPlain = [&] { return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode); };
  if (notPlain()) return Result::NotALockFile;
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  // A lock file we may only read still locks (a read-only folder or file).
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  // A folder that cannot be reached is not the lock's fault; one swapped in meanwhile is.
  if (fd < 0) return notPlain() ? Result::NotALockFile : Result::Unavailable;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Result::NotALockFile;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
