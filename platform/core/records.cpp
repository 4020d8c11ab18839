// The append-only records on top of POSIX (on Windows, the C runtime's POSIX calls and
// platform/core/win32_posix.h): appends whole under an advisory lock, a last line cut short taken
// out at open, syncs put off to the next key read, and the recordings' folder.
#include "platform/records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include "platform/core/win32_posix.h"
using namespace win32_posix;
#else
#include <sys/file.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void give_reason(char* why, int why_size, int err) {
    if (!why || why_size <= 0) return;
    const char* text = err == EACCES || err == EPERM ? "permission denied"
                       : err == EISDIR               ? "is a directory"
                       : err == ENOSPC               ? "no space left on the disk"
                       : err == EROFS                ? "read-only file system"
                       : err == ENOENT               ? "no such folder"
                                                     : std::strerror(err);
    std::snprintf(why, static_cast<size_t>(why_size), "%s", text);
}

}  // namespace

namespace {

// Where the file's last whole line ends: after its last newline that is not inside double quotes
// (a CSV field may hold a line end). The file is read from its start, once per open.
off_t whole_lines_end(int fd, off_t size) {
    char buf[65536];
    off_t at = 0, end = 0;
    bool quoted = false;
    while (at < size) {
        const ssize_t r = ::pread(fd, buf, sizeof buf, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return size;  // cannot be read: left as it is
        for (ssize_t k = 0; k < r; ++k) {
            if (buf[k] == '"')
                quoted = !quoted;
            else if (buf[k] == '\n' && !quoted)
                end = at + k + 1;
        }
        at += r;
    }
    return end;
}

}  // namespace

int file_append_open(const char* name, char* why, int why_size) {
    if (!name || !*name) {
        give_reason(why, why_size, ENOENT);
        return -1;
    }
    // Opened for reading too where it may be, to find a line a killed program left cut short.
    const int flags = O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(name, O_RDWR | flags, 0666);
    const bool readable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::open(name, O_WRONLY | flags, 0666);
    if (fd < 0) {
        give_reason(why, why_size, errno);
        return -1;
    }
    struct stat sb;
    if (::fstat(fd, &sb) != 0) {
        give_reason(why, why_size, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(sb.st_mode)) {
        ::close(fd);
        if (why && why_size > 0)
            std::snprintf(why, static_cast<size_t>(why_size), "not a regular file");
        return -1;
    }
    // A program killed in the middle of an append can leave the start of a line: the kernel may
    // stop a write between two pages when the process is killed. It is taken out now, under the
    // lock, so that the next line never runs into it.
    if (readable && sb.st_size > 0) {
        while (::flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) break;
        if (::fstat(fd, &sb) == 0) {
            const off_t end = whole_lines_end(fd, sb.st_size);
            if (end < sb.st_size) (void)!::ftruncate(fd, end);
        }
        ::flock(fd, LOCK_UN);
    }
    return fd;
}

namespace {

// One piece appended under the lock; header (when not null) goes first if the file is empty.
int append_locked(int handle, const char* header, const char* data, int n, int* was_empty,
                  char* why, int why_size) {
    if (was_empty) *was_empty = 0;
    if (handle < 0 || !data || n < 0) {
        give_reason(why, why_size, EBADF);
        return 1;
    }
    while (::flock(handle, LOCK_EX) != 0)
        if (errno != EINTR) break;  // no lock to be had (some network folders): append anyway
    struct stat sb;
    off_t before = ::fstat(handle, &sb) == 0 ? sb.st_size : -1;
    if (was_empty) *was_empty = before == 0 ? 1 : 0;
    std::string piece;
    if (header && before == 0) {
        piece.assign(header);
        piece.append(data, static_cast<size_t>(n));
        data = piece.data();
        n = static_cast<int>(piece.size());
    }
    size_t done = 0;
    int err = 0;
    while (done < static_cast<size_t>(n)) {
        ssize_t w = ::write(handle, data + done, static_cast<size_t>(n) - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            err = w < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(w);
    }
    // A piece cut short (a full disk) is taken out again: the file ends on a whole line.
    if (err && done > 0 && before >= 0) (void)!::ftruncate(handle, before);
    ::flock(handle, LOCK_UN);
    if (err) give_reason(why, why_size, err);
    return err ? 1 : 0;
}

// Handles whose appends wait for the next key read to be synced.
std::vector<int> sync_pending;

}  // namespace

int file_append(int handle, const char* data, int n, int* was_empty, char* why, int why_size) {
    return append_locked(handle, nullptr, data, n, was_empty, why, why_size);
}

int file_append_headed(int handle, const char* header, const char* data, int n, char* why,
                       int why_size) {
    return append_locked(handle, header ? header : "", data, n, nullptr, why, why_size);
}

void file_append_sync_later(int handle) {
    if (handle < 0) return;
    for (int h : sync_pending)
        if (h == handle) return;
    sync_pending.push_back(handle);
}

int file_append_sync_waiting(void) { return static_cast<int>(sync_pending.size()); }

void file_append_sync_due(void) {
    for (int h : sync_pending) ::fdatasync(h);
    sync_pending.clear();
}

int file_append_sync(int handle) { return handle >= 0 && ::fdatasync(handle) == 0 ? 0 : 1; }

void file_append_close(int handle) {
    if (handle < 0) return;
    std::erase(sync_pending, handle);
    ::close(handle);
}

int folder_make(const char* path, char* why, int why_size) {
    if (!path || !*path) {
        give_reason(why, why_size, ENOENT);
        return 1;
    }
    std::string p(path);
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        std::string part = p.substr(0, i);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            give_reason(why, why_size, errno);
            return 1;
        }
    }
    struct stat sb;
    if (::stat(path, &sb) != 0 || !S_ISDIR(sb.st_mode)) {
        give_reason(why, why_size, ENOTDIR);
        return 1;
    }
    return 0;
}

namespace {
char records_folder_name[4096] = "recordings";
}

const char* records_folder(void) { return records_folder_name; }

void records_folder_set(const char* folder) {
    std::snprintf(records_folder_name, sizeof records_folder_name, "%s", folder ? folder : "");
}
