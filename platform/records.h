// The append-only records of the working folder, the workshop's job log and the live-data
// recordings: whole pieces appended under a lock, synced when the program waits for a key.
#pragma once

// Each append is one whole piece of text (one or more complete lines) written in one step under
// an advisory lock: in the file it is whole or absent, and pieces appended by two programs at
// once never interleave. Nothing here ever syncs unless asked: a caller decides when the disk may
// be waited for.

// Opens the file for appending, creating it (mode 0666 less the umask) when missing: a handle
// >= 0, or -1 when it cannot be opened for writing or is not a regular file, with the reason
// (e.g. "permission denied", "is a directory") in why when why is not null. A last line left cut
// short by a program killed while appending (a piece after the last line end that is not inside
// double quotes) is taken out first.
int file_append_open(const char* name, char* why, int why_size);
// Appends the n bytes in one write: 0 when all were written; 1 otherwise, the file cut back to
// where it was, with the reason in why. *was_empty (when not null) says whether the file was
// empty just before, so that the first writer of a new file can put its header line first.
int file_append(int handle, const char* data, int n, int* was_empty, char* why, int why_size);
// The same, with `header` put first when the file is empty (its first writer): header and data go
// in the same write, so that no other program's piece can come between them.
int file_append_headed(int handle, const char* header, const char* data, int n, char* why,
                       int why_size);
int file_append_sync(int handle);  // what was appended to the disk: 0 done, 1 failed
// Asks for the handle's appends to reach the disk when the program next waits for a key: the
// backends' key read calls file_append_sync_due before it blocks, so that a sync never falls
// between two exchanges with the unit.
void file_append_sync_later(int handle);
void file_append_sync_due(void);
int file_append_sync_waiting(void);  // how many handles wait for that sync (for tests)
void file_append_close(int handle);  // a handle of -1 is ignored
// Creates a folder (and the folders above it that are missing): 0 when it exists afterwards.
int folder_make(const char* path, char* why, int why_size);

// The folder the live-data recordings go to: "recordings" (of the working folder) unless set.
// "" records nothing: the headless backend starts so, and a test names the folder it wants.
const char* records_folder(void);
void records_folder_set(const char* folder);  // the text is copied; null is taken as ""
