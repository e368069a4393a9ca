#pragma once
#include <string>

namespace engine {

// One running game per data folder: an advisory lock on a file in the folder, held
// for as long as the object lives and dropped by the system when the process ends,
// however it ends.
class InstanceLock {
 public:
  enum class Result { Taken, HeldElsewhere, NotALockFile, Unavailable };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // NotALockFile: "game.lock" is there but is no plain file (a directory, a fifo, a
  // link); the game must not start on the folder. Unavailable: the lock file cannot be
  // made (a read-only folder); the caller goes on without it, since nothing there can
  // be written anyway.
  Result Take(const std::string& folder);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace engine
