#pragma once

#include <string>
#include <sys/types.h>

// Only regular files are read or replaced: a FIFO would block the program for good, and a
// device or a socket is no document.

// Opens path with the open(2) flags, without ever blocking (a FIFO without a writer would
// block the open), and returns the descriptor. Throws CFileException: the open's failure,
// or NotRegularFile (nothing left open) when path is not a regular file.
int OpenRegularFile(const std::string &path, int flags, mode_t mode = 0666);

// Throws CFileException when a save may not replace the file at path (through symbolic
// links): it is not a regular file, or its owner may not write it (a read-only file stays
// read-only, also for root). A path that does not exist yet passes.
void CheckReplaceableFile(const std::string &path);
