// The POSIX calls the core's file code makes, on Windows: the C runtime's own where it has them,
// the rest on Win32. Every open here is binary and not inherited (O_CLOEXEC carries both), an
// advisory lock is a LockFileEx of the whole file, a sync is a flush of the file's buffers, a
// rename replaces its target in one step as POSIX's does. Included by the core's files only when
// built for Windows.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_BINARY | _O_NOINHERIT)
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0
#endif

namespace win32_posix {

// errno for the thread's last Win32 error, as the C runtime would set it.
inline int errno_of(DWORD e) {
    switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
    }
}

enum { LOCK_SH = 1, LOCK_EX = 2, LOCK_NB = 4, LOCK_UN = 8 };

inline int flock(int fd, int op) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    OVERLAPPED o = {};
    if (op & LOCK_UN) return UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &o) ? 0 : -1;
    DWORD flags = (op & LOCK_EX ? LOCKFILE_EXCLUSIVE_LOCK : 0) |
                  (op & LOCK_NB ? LOCKFILE_FAIL_IMMEDIATELY : 0);
    if (LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &o)) return 0;
    errno = GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : EIO;
    return -1;
}

inline int fsync(int fd) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) ? 0 : -1;
}
inline int fdatasync(int fd) { return fsync(fd); }

inline ssize_t pread(int fd, void* buf, size_t n, off_t at) {
    if (_lseeki64(fd, at, SEEK_SET) < 0) return -1;
    return _read(fd, buf, static_cast<unsigned>(n));
}

inline int ftruncate(int fd, off_t size) { return _chsize_s(fd, size) == 0 ? 0 : -1; }

inline int mkdir(const char* path, int) { return _mkdir(path); }

// Windows has no symbolic links the program would meet in its folders: stat says it all.
inline int lstat(const char* name, struct stat* sb) { return ::stat(name, sb); }

// A rename that replaces an existing file as POSIX's does (the C runtime's refuses), or with
// `replace` clear never does.
inline int rename_over(const char* from, const char* to, bool replace) {
    if (MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)))
        return 0;
    errno = errno_of(GetLastError());
    return -1;
}

// Whether a process of that number runs (kill(pid, 0) == 0).
inline bool process_runs(long pid) {
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (p == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's: it runs
    const bool runs = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    CloseHandle(p);
    return runs;
}

}  // namespace win32_posix

#endif
