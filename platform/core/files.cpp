// Current-directory file operations on top of POSIX (on Windows, the C runtime's POSIX calls and
// platform/core/win32_posix.h): create only if new, existence, removal, fopen, the directory's
// name, a DOS-like directory search, files written whole and DOS text files.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include "platform/core/win32_posix.h"
using namespace win32_posix;
#else
#include <sys/file.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/cp437.h"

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

int file_names_same(const char* a, const char* b) { return ::strcasecmp(a, b) == 0 ? 1 : 0; }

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

// ---- Files written whole: parameter files and the password file ----

namespace {

int text_fault = TEXT_FAULT_NONE;
int text_fault_bytes = 0;

// Whether a file may be put in place of `name`: there is none (or a link to nothing), or it is a
// regular file this program may open for writing and that is not read-only for everyone.
bool may_replace(const char* name) {
    struct stat sb;
    if (::stat(name, &sb) != 0) return errno == ENOENT;
    if (!S_ISREG(sb.st_mode) || (sb.st_mode & 0222) == 0) return false;
    int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A temporary file of this program's own, ".ovi27-PID-N.tmp", made new (never one planted
// there), locked for as long as it is open so that no clean-up takes it while it is written.
FILE* make_temp(char* temp, int size) {
    static unsigned serie = 0;
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        std::snprintf(temp, static_cast<size_t>(size), ".ovi27-%ld-%u.tmp",
                      static_cast<long>(::getpid()), serie++);
        int fd = ::open(temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        (void)::flock(fd, LOCK_EX | LOCK_NB);
        if (FILE* f = ::fdopen(fd, "w+b")) return f;
        ::close(fd);
        ::unlink(temp);
        break;
    }
    temp[0] = '\0';
    return nullptr;
}

// The temporary name put in place of `name`; with only_new, never over an existing entry.
bool put_in_place(const char* temp, const char* name, int only_new) {
#ifdef _WIN32
    // One step either way: MoveFileEx replaces, or refuses an existing name.
    return rename_over(temp, name, !only_new) == 0;
#else
    if (!only_new) return std::rename(temp, name) == 0;
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, name, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;  // EEXIST: taken
    // A file system without that rename: a second name for the whole file, then the first goes.
    if (::link(temp, name) == 0) {
        ::unlink(temp);
        return true;
    }
    if (errno == EEXIST) return false;
    // Nor links (a FAT stick): there the test and the rename can only be two steps.
    struct stat sb;
    return ::lstat(name, &sb) != 0 && errno == ENOENT && std::rename(temp, name) == 0;
#endif
}

// The new name itself lasts once the directory is on the disk. The file is in place by then: a
// failure here must not report it as not written.
void sync_directory() {
#ifndef _WIN32  // a folder's entries need no sync of their own there
    int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
}

FILE* replace_begin(const char* name, char* temp, int size, int fault) {
    if (!temp || size < 32) return nullptr;
    temp[0] = '\0';
    // The temporary file is made in the current directory: the rename must stay within it.
    if (!name || !*name || std::strchr(name, '/') || fault == TEXT_FAULT_CREATE) return nullptr;
#ifdef _WIN32
    // There a backslash or a drive's colon leads out of the directory as well.
    if (std::strchr(name, '\\') || std::strchr(name, ':')) return nullptr;
#endif
    if (!may_replace(name)) return nullptr;
    return make_temp(temp, size);
}

int replace_end(FILE* f, const char* temp, const char* name, int only_new, int fault) {
    if (!f || !temp || !*temp || !name || !*name) {
        file_replace_abandon(f, temp);
        return 1;
    }
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    struct stat sb;
#ifndef _WIN32  // a Windows file has no permission bits beyond read-only, which may_replace saw
    if (ok && ::stat(name, &sb) == 0 && S_ISREG(sb.st_mode))
        (void)::fchmod(::fileno(f), sb.st_mode & 0777);
#endif
    if (ok) ok = fault != TEXT_FAULT_SYNC && ::fsync(::fileno(f)) == 0;
    const int closed = std::fclose(f);
    if (ok) ok = fault != TEXT_FAULT_CLOSE && closed == 0;
    // Asked again: the file may have been made read-only while this one was written.
    if (ok) ok = may_replace(name);
    if (ok) ok = fault != TEXT_FAULT_RENAME && put_in_place(temp, name, only_new);
    if (!ok) {
        ::unlink(temp);
        return 1;
    }
    sync_directory();
    return 0;
}

// The pid in a temporary file's name, when the name is exactly of that form; else 0.
long temp_owner(const char* name) {
    static const char prefix[] = ".ovi27-";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0) return 0;
    const char* p = name + sizeof prefix - 1;
    long pid = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
    if (digits == 0 || *p != '-') return 0;
    ++p;
    for (digits = 0; *p >= '0' && *p <= '9' && digits < 10; ++p) ++digits;
    if (digits == 0 || std::strcmp(p, ".tmp") != 0) return 0;
    return pid;
}

}  // namespace

FILE* file_replace_begin(const char* name, char* temp, int size) {
    return replace_begin(name, temp, size, TEXT_FAULT_NONE);
}

int file_replace_end(FILE* f, const char* temp, const char* name, int only_new) {
    return replace_end(f, temp, name, only_new, TEXT_FAULT_NONE);
}

void file_replace_abandon(FILE* f, const char* temp) {
    if (f) std::fclose(f);
    if (temp && *temp) ::unlink(temp);
}

namespace {

// The reason a file was not written, in a few words.
void say_why(char* why, int why_size, int err) {
    if (!why || why_size <= 0) return;
    const char* text = err == EACCES || err == EPERM ? "permission denied"
                       : err == ENOTDIR              ? "not a folder"
                       : err == ENOENT               ? "no such folder"
                       : err == ENOSPC               ? "no space left on the disk"
                       : err == EROFS                ? "read-only file system"
                       : err == EEXIST               ? "the name is taken"
                                                     : std::strerror(err);
    std::snprintf(why, static_cast<size_t>(why_size), "%s", text);
}

// The folder that holds `name` on the disk, once a new entry is in it.
void sync_folder_of(const char* name) {
    std::string folder(name);
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

int file_write_new(const char* name, const void* data, int n, int* exists, char* why,
                   int why_size) {
    if (exists) *exists = 0;
    if (why && why_size > 0) why[0] = '\0';
    if (!name || !*name || n < 0 || (n > 0 && !data)) {
        say_why(why, why_size, EINVAL);
        return 1;
    }
    char temp[32];
    FILE* f = make_temp(temp, sizeof temp);
    if (!f) {
        say_why(why, why_size, errno);
        return 1;
    }
    bool ok = std::fwrite(data, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n) &&
              std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    int err = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        if (put_in_place(temp, name, 1)) {
            sync_folder_of(name);
            return 0;
        }
        err = errno;
    }
    ::unlink(temp);
    struct stat sb;
    if (err == EEXIST || (ok && ::lstat(name, &sb) == 0)) {
        if (exists) *exists = 1;
        err = EEXIST;
    }
    say_why(why, why_size, err);
    return 1;
}

void file_remove_stale_temps(void) {
    DIR* d = ::opendir(".");
    if (!d) return;
    std::vector<std::string> gone;
    while (struct dirent* e = ::readdir(d)) {
        const long pid = temp_owner(e->d_name);
        // Only a process that no longer exists here; one of another user's still runs (EPERM).
        if (pid <= 0 || pid > INT32_MAX || pid == static_cast<long>(::getpid())) continue;
#ifdef _WIN32
        if (process_runs(pid)) continue;
#else
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
#endif
        gone.emplace_back(e->d_name);
    }
    ::closedir(d);
    for (const std::string& name : gone) {
        // Never a link or anything but a file, and never one a program (on another machine
        // sharing the folder) still holds.
        int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat sb;
#ifdef _WIN32
        // A file another program still has open cannot be removed there: no lock to ask.
        const bool regular = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
        ::close(fd);
        if (regular) ::unlink(name.c_str());
#else
        if (::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(name.c_str());
        ::close(fd);
#endif
    }
}

int file_is_regular(const char* name) {
    struct stat sb;
    return name && *name && ::stat(name, &sb) == 0 && S_ISREG(sb.st_mode) ? 1 : 0;
}

void file_name_shown(const char* name, char* shown, int size) {
    if (!shown || size <= 0) return;
    const std::string glyphs = cp437::glyphs_from_utf8(name ? name : "");
    const size_t n = std::min(glyphs.size(), static_cast<size_t>(size - 1));
    std::memcpy(shown, glyphs.data(), n);
    shown[n] = '\0';
}

// ---- DOS text files (the password file) ----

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
    if (n < 0 || (n > 0 && !data)) return 1;

    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; i++) {
        if (data[i] == 0x0A) out.push_back(0x0D);
        out.push_back(data[i]);
    }

    char temp[32];
    FILE* f = replace_begin(name, temp, static_cast<int>(sizeof temp), fault);
    if (!f) return 1;
    // A simulated full disk stores the bytes the test allows and then fails as a real one would.
    size_t limit = out.size();
    if (fault == TEXT_FAULT_WRITE)
        limit = std::min(limit, static_cast<size_t>(fault_bytes < 0 ? 0 : fault_bytes));
    if (std::fwrite(out.data(), 1, limit, f) != limit || fault == TEXT_FAULT_WRITE) {
        file_replace_abandon(f, temp);
        return 1;
    }
    if (replace_end(f, temp, name, 0, fault) != 0) return 1;
    // Earlier editions wrote the new file as ".NAME.new" beside it: one such a change left half
    // way goes with the next change, as it did then (only a file, never a link or a folder).
    const std::string earlier = std::string(".") + name + ".new";
    struct stat sb;
    if (::lstat(earlier.c_str(), &sb) == 0 && S_ISREG(sb.st_mode)) ::unlink(earlier.c_str());
    return 0;
}

void text_file_fault(int step, int after_bytes) {
    text_fault = step;
    text_fault_bytes = after_bytes;
}
