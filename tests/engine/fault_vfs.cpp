/*
 * Puts a SQLite VFS in front of the platform's default one, forwarding calls to it but failing
 * some of them when the shared Faults flags say so. Once Install has made it the default, a
 * database opened without naming a VFS goes through Open, which wraps the real file; SQLite then
 * reaches that file through kMethods. The flags are read at each call, so a fault can be switched
 * on while a connection is open. Uninstall makes the real VFS the default again.
 */
#include "fault_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace fault_vfs {
namespace {

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs{};
bool gInstalled = false;

// SQLite allocates szOsFile bytes and passes them around as a sqlite3_file*, so base must stay the
// first member for the casts to hold. SQLite owns that memory, which is why Close frees nothing.
struct File {
  sqlite3_file base;
  sqlite3_file* real;  // lives right after this struct
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  // A full disk can still be read, so only ioError matters here.
  if (Get().ioError) return SQLITE_IOERR_READ;
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // Tested before ioError, so with both flags set a write reports a full disk.
  if (Get().full) return SQLITE_FULL;
  if (Get().ioError) return SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  // Counted before the fault check, so failed syncs count too.
  ++Get().syncs;
  if (Get().ioError) return SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  // A full disk cannot give the -shm file its pages, as on a real one.
  if (Get().full && extend) return SQLITE_IOERR_SHMSIZE;
  if (Get().ioError) return SQLITE_IOERR_SHMOPEN;
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  // No memory-mapped reads: every read goes through Read, where the faults are.
  (void)f;
  (void)off;
  (void)n;
  *out = nullptr;
  // A null page with SQLITE_OK is not an error: it tells SQLite to fall back to xRead.
  return SQLITE_OK;
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  return p ? Real(f)->pMethods->xUnfetch(Real(f), off, p) : SQLITE_OK;
}

// Filled by position, so the order must match sqlite3_io_methods. Version 3 is the one that
// includes xFetch and xUnfetch.
const sqlite3_io_methods kMethods = {3,         Close,    Read,     Write,        Truncate,   Sync,
                                     FileSize,  Lock,     Unlock,   CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics,
                                     ShmMap,    ShmLock,  ShmBarrier, ShmUnmap,   Fetch,      Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  // SQLite calls xClose after a failed open only if pMethods is set, so it must be null before the
  // early return below.
  file->base.pMethods = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  std::memset(file->real, 0, static_cast<size_t>(gReal->szOsFile));
  if (Get().readOnly && (flags & SQLITE_OPEN_READWRITE)) {
    // A read-only file in a read-only folder: the database opens for reading, its
    // journals not at all.
    if (!(flags & SQLITE_OPEN_MAIN_DB)) return SQLITE_CANTOPEN;
    // Both the write and create bits must go, since SQLite allows create only together with
    // read-write.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
  // Follows the real file's pMethods and not rc: a real open that fails but sets its methods still
  // needs its xClose.
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return gReal->xDelete(gReal, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  int rc = gReal->xAccess(gReal, name, flags, out);
  // Makes the answer agree with Open, which gives no writable file in this mode. Existence checks
  // keep the real result.
  if (rc == SQLITE_OK && Get().readOnly && flags == SQLITE_ACCESS_READWRITE) *out = 0;
  return rc;
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return gReal->xFullPathname(gReal, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int n, char* out) { gReal->xDlError(gReal, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gReal->xDlSym(gReal, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }

void Clear() {
  Get().full = false;
  Get().ioError = false;
  Get().readOnly = false;
  Get().syncs = 0;
}

}  // namespace

Faults& Get() {
  static Faults faults;
  return faults;
}

void Install() {
  Clear();
  // A second pass would find this VFS as the default and store it in gReal, and every forwarded
  // call would then call itself without end. The flags and the sync count are cleared even so.
  if (gInstalled) return;
  sqlite3_initialize();
  gReal = sqlite3_vfs_find(nullptr);
  gVfs = sqlite3_vfs{};
  gVfs.iVersion = 2;
  // Room for the wrapper and, right behind it, the real VFS's own file object, which Open places
  // at file + 1.
  gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
  gVfs.mxPathname = gReal->mxPathname;
  gVfs.zName = "fault";
  gVfs.xOpen = Open;
  gVfs.xDelete = Delete;
  gVfs.xAccess = Access;
  gVfs.xFullPathname = FullPathname;
  gVfs.xDlOpen = DlOpen;
  gVfs.xDlError = DlError;
  gVfs.xDlSym = DlSym;
  gVfs.xDlClose = DlClose;
  gVfs.xRandomness = Randomness;
  gVfs.xSleep = Sleep;
  gVfs.xCurrentTime = CurrentTime;
  gVfs.xGetLastError = GetLastError;
  gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&gVfs, /*makeDflt=*/1);
  gInstalled = true;
}

void Uninstall() {
  Clear();
  if (!gInstalled) return;
  sqlite3_vfs_unregister(&gVfs);
  // Registering a VFS that is already known is allowed and here just makes it the default.
  sqlite3_vfs_register(gReal, 1);
  gInstalled = false;
}

}  // namespace fault_vfs
