#pragma once
#include <atomic>

// A SQLite VFS over the default one that fails on demand, so that tests can play a
// full disk, a failing disk or a read-only file without a mount or root. While
// installed it is the default VFS of every connection opened.
namespace fault_vfs {

struct Faults {
  std::atomic<bool> full{false};      // writes and growing the shared memory fail
  std::atomic<bool> ioError{false};   // reads fail with a disk I/O error
  std::atomic<bool> readOnly{false};  // files open only for reading
  std::atomic<int> syncs{0};          // syncs asked of any file so far
};

Faults& Get();

// Installs the VFS as the default (idempotent) and clears every fault.
void Install();
// Puts the previous default back and clears every fault.
void Uninstall();

}  // namespace fault_vfs
