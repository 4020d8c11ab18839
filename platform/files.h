// The few current-directory file operations the screens need, so that they never reach for the
// operating system directly.
#pragma once

#include <cstdint>
#include <cstdio>

// Create a new empty file; fails (result 1) if it already exists, with *exists set to 1, or for
// any other reason with *exists set to 0. On success the file is created and closed: result 0.
int file_create_new(const char* name, int* exists);
int file_exists(const char* name);                    // 1 when an entry of that name exists, else 0
int file_remove(const char* name);                    // 0 removed, 1 not removed
FILE* file_open(const char* name, const char* mode);  // fopen in the current directory

// Current directory, at most size - 1 characters; 0 ok, 1 failed or too long.
int current_directory(char* buf, int size);
// 1 when two names are the same but for the case of their letters (as DOS names compare), else 0.
int file_names_same(const char* a, const char* b);

// Directory search of the current directory, every kind of entry included.
enum { FA_RDONLY = 0x01, FA_HIDDEN = 0x02, FA_SYSTEM = 0x04, FA_DIREC = 0x10, FA_ARCH = 0x20 };
struct dir_entry {
    char name[256];
    uint8_t attrib;  // FA_DIREC for a directory, FA_ARCH for a file, FA_RDONLY when not writable
    uint32_t size;
};
// Start a search of the current directory: 0 and the first entry, 1 when there is none.
// Entries come in the directory's order; "." and ".." are included, as a DOS search gives them.
int dir_first(struct dir_entry* entry);
int dir_next(struct dir_entry* entry);  // 0 and the next entry, 1 at the end (search released)
void dir_end(void);                     // release a search left before its end

// ---- Files written whole: parameter files and the password file ----
// A file is written under a temporary name of its own beside it (".ovi27-PID-N.tmp": hidden, and
// never a name the browser lists) and put in place in one step once every byte is on the disk: a
// reader, or a program killed half way, finds the old file or the new one whole, never a part,
// and a new name appears only with its whole content. A file that exists but may not be written
// (read-only: the way a workshop locks a file, honoured even for the superuser, as the read-only
// attribute always was) or is not a regular file is never replaced.

// Starts writing the file `name` of the current directory: the temporary file opened for binary
// writing, its name in temp (size characters, 32 are plenty). nullptr when `name` may not be
// replaced or the temporary file cannot be made (a read-only directory); nothing is left behind.
FILE* file_replace_begin(const char* name, char* temp, int size);
// Flushes, syncs and closes f, then puts temp in place of `name`, which keeps the permissions of
// the file it replaces. With only_new set, a `name` that exists by then is left as it is and the
// result is 1. 0 done; 1 not done: temp is removed and `name` is as it was.
int file_replace_end(FILE* f, const char* temp, const char* name, int only_new);
// Gives up a file begun with file_replace_begin: f closed (when not null), temp removed.
void file_replace_abandon(FILE* f, const char* temp);
// Writes the n bytes of data as the new file `name`, which may be in a folder of the current
// directory ("restore/x.ovi"): written under a temporary name, synced, then put in place in one
// step, never over an existing entry. 0 written whole; 1 not written, nothing left behind, with
// *exists set to 1 when the name was taken and the reason (e.g. "permission denied") in why.
int file_write_new(const char* name, const void* data, int n, int* exists, char* why, int why_size);
// Removes the temporary files of the kind above whose program is gone (killed, a power cut):
// only names of exactly that form, whose process no longer runs and which no program holds.
void file_remove_stale_temps(void);

// 1 when the entry is a regular file or a link to one, else 0.
int file_is_regular(const char* name);

// A file name as the screens draw it: each character of the name (UTF-8, as the file system
// gives it) as its code page 437 glyph, '?' for one the code page lacks or a malformed byte; at
// most size - 1 characters.
void file_name_shown(const char* name, char* shown, int size);

// ---- DOS text files (the password file) ----
// Written with every 0x0A stored as 0x0D 0x0A; read with every 0x0D skipped and a 0x1A ending the
// file, so that a file from a DOS installation reads back as it was written.

// Reads the file as a DOS text file: at most size bytes into buf, *n set to the number read.
// 0 read (an empty file too), 1 the file cannot be opened or a read error occurred.
int text_file_read(const char* name, uint8_t* buf, int size, int* n);

// Replaces (or creates) the file with the n bytes of data written as a DOS text file, whole, as
// file_replace_begin and file_replace_end do. 0 done; 1 any step failed or the file may not be
// replaced, and the old file, if any, is left untouched.
int text_file_replace(const char* name, const uint8_t* data, int n);

// Tests: make the next text_file_replace fail at one step, as a read-only directory, a full disk
// or a failing rename would. TEXT_FAULT_WRITE stores after_bytes bytes and then fails.
enum {
    TEXT_FAULT_NONE,
    TEXT_FAULT_CREATE,
    TEXT_FAULT_WRITE,
    TEXT_FAULT_SYNC,
    TEXT_FAULT_CLOSE,
    TEXT_FAULT_RENAME
};
void text_file_fault(int step, int after_bytes);
