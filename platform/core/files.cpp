// Current-directory file operations on top of POSIX: create only if new, existence, removal,
// fopen, the directory's name and a DOS-like directory search.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

int file_create_new(const char* name, int* exists) {
    if (exists) *exists = 0;
    if (!name || !*name) return 1;
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST && exists) *exists = 1;
        return 1;
    }
    return ::close(fd) == 0 ? 0 : 1;
}

int file_exists(const char* name) {
    struct stat sb;
    return name && *name && ::lstat(name, &sb) == 0 ? 1 : 0;
}

int file_remove(const char* name) { return name && *name && ::unlink(name) == 0 ? 0 : 1; }

FILE* file_open(const char* name, const char* mode) {
    if (!name || !*name || !mode) return nullptr;
    return std::fopen(name, mode);
}

int current_directory(char* buf, int size) {
    if (!buf || size <= 0) return 1;
    if (::getcwd(buf, static_cast<size_t>(size)) == nullptr) {
        buf[0] = '\0';
        return 1;
    }
    return 0;
}

namespace {

DIR* search = nullptr;
int dots_given = 0;  // "." and ".." come first, as DOS gives them

void describe(const char* name, dir_entry* entry) {
    std::memset(entry, 0, sizeof *entry);
    std::strncpy(entry->name, name, sizeof entry->name - 1);
    struct stat sb;
    if (::stat(name, &sb) != 0 && ::lstat(name, &sb) != 0) {
        entry->attrib = FA_ARCH;
        return;
    }
    entry->attrib = S_ISDIR(sb.st_mode) ? FA_DIREC : FA_ARCH;
    if (::access(name, W_OK) != 0) entry->attrib |= FA_RDONLY;
    entry->size = S_ISDIR(sb.st_mode)                           ? 0
                  : sb.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX
                                                                : static_cast<uint32_t>(sb.st_size);
}

}  // namespace

int dir_first(dir_entry* entry) {
    dir_end();
    search = ::opendir(".");
    if (!search) return 1;
    dots_given = 0;
    return dir_next(entry);
}

int dir_next(dir_entry* entry) {
    if (!search || !entry) return 1;
    if (dots_given < 2) {
        describe(dots_given == 0 ? "." : "..", entry);
        dots_given++;
        return 0;
    }
    while (struct dirent* d = ::readdir(search)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        describe(d->d_name, entry);
        return 0;
    }
    dir_end();
    return 1;
}

void dir_end(void) {
    if (search) ::closedir(search);
    search = nullptr;
}

// --- Parameter files: the atomic save, the whole-file load and the browser's listing ---

FILE* file_create_temp(char* name, int size) {
    static unsigned serie = 0;
    if (!name || size < 32) return nullptr;
    name[0] = '\0';
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        // Hidden, and its part from the first '.' is never ".ovi": the browser never lists it.
        std::snprintf(name, static_cast<size_t>(size), ".ovi27-%ld-%u.tmp",
                      static_cast<long>(::getpid()), serie++);
        int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        FILE* f = ::fdopen(fd, "w+b");
        if (f) return f;
        ::close(fd);
        ::unlink(name);
        break;
    }
    name[0] = '\0';
    return nullptr;
}

int file_commit(FILE* f) {
    if (!f) return 1;
    int esito = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 ? 0 : 1;
    if (std::fclose(f) != 0) esito = 1;
    return esito;
}

int file_rename(const char* from, const char* to) {
    if (!from || !*from || !to || !*to) return 1;
    if (std::rename(from, to) != 0) return 1;
    // The new name itself lasts once the directory is on the disk.
    int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

int file_is_regular(const char* name) {
    struct stat sb;
    return name && *name && ::stat(name, &sb) == 0 && S_ISREG(sb.st_mode) ? 1 : 0;
}

// ---- DOS text files (the password file) ----

namespace {

int text_fault = TEXT_FAULT_NONE;
int text_fault_bytes = 0;

// Writes all of data, going on after interruptions. A simulated full disk stores the bytes the
// test allows and then fails as a real one would.
bool write_all(int fd, const uint8_t* data, size_t n, int fault, int fault_bytes) {
    size_t limit = n;
    if (fault == TEXT_FAULT_WRITE)
        limit = std::min(n, static_cast<size_t>(fault_bytes < 0 ? 0 : fault_bytes));
    size_t done = 0;
    while (done < limit) {
        ssize_t w = ::write(fd, data + done, limit - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    if (fault == TEXT_FAULT_WRITE) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

}  // namespace

int text_file_read(const char* name, uint8_t* buf, int size, int* n) {
    if (n) *n = 0;
    if (!name || !*name || !buf || size < 0 || !n) return 1;
    FILE* f = std::fopen(name, "rb");
    if (!f) return 1;
    int c;
    while (*n < size && (c = std::fgetc(f)) != EOF) {
        if (c == 0x1A) break;  // end of a DOS text file
        if (c == 0x0D) continue;
        buf[(*n)++] = static_cast<uint8_t>(c);
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? 1 : 0;
}

int text_file_replace(const char* name, const uint8_t* data, int n) {
    const int fault = text_fault;
    const int fault_bytes = text_fault_bytes;
    text_fault = TEXT_FAULT_NONE;
    if (!name || !*name || n < 0 || (n > 0 && !data) || std::strchr(name, '/')) return 1;

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; i++) {
        if (data[i] == 0x0A) out.push_back(0x0D);
        out.push_back(data[i]);
    }

    // Beside the file, so that the rename stays within one directory. A leftover of an earlier
    // run that ended half way is replaced; O_EXCL never follows a link planted there.
    const std::string temp = std::string(".") + name + ".new";
    if (fault == TEXT_FAULT_CREATE) return 1;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 1;

    bool ok = write_all(fd, out.data(), out.size(), fault, fault_bytes);
    if (ok) ok = fault != TEXT_FAULT_SYNC && ::fsync(fd) == 0;
    int closed = ::close(fd);
    if (ok) ok = fault != TEXT_FAULT_CLOSE && closed == 0;
    if (ok) ok = fault != TEXT_FAULT_RENAME && ::rename(temp.c_str(), name) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return 1;
    }
    // The file is in place; syncing the directory only hastens the rename to the disk, and a
    // failure there must not report the new file as not written.
    int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

void text_file_fault(int step, int after_bytes) {
    text_fault = step;
    text_fault_bytes = after_bytes;
}

// ---- Append-only record files ----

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

int file_append_open(const char* name, char* why, int why_size) {
    if (!name || !*name) {
        give_reason(why, why_size, ENOENT);
        return -1;
    }
    int fd = ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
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
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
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
