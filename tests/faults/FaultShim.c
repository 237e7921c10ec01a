// A fault shim for the save road, preloaded (LD_PRELOAD) into a program that saves a
// font. It counts the write, fsync, rename and close calls on files of one folder and
// makes the k-th call of one kind fail, below every class of the program:
//   KALMIO_FAULT_FOLDER  the folder whose files count (a path prefix)
//   KALMIO_FAULT_CALL    write, fsync, rename or close
//   KALMIO_FAULT_AT      k, from 1
//   KALMIO_FAULT_MODE    ENOSPC or EIO (the call fails with it), SHORT (a write writes
//                        half and says so) or KILL (SIGKILL instead of the call)
//   KALMIO_FAULT_COUNTS  a file that gets "<call> <count>" lines at exit
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

enum { WRITE, FSYNC, RENAME, CLOSE, KINDS };
static const char *const kNames[KINDS] = {"write", "fsync", "rename", "close"};
static long g_counts[KINDS];

static int InFolder(const char *path)
{
    const char *folder = getenv("KALMIO_FAULT_FOLDER");
    return folder && *folder && path && strncmp(path, folder, strlen(folder)) == 0;
}

static int FdInFolder(int fd)
{
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return InFolder(path);
}

// What the counted call of kind should do: 0 go on, else the fault mode's errno (-1: a
// short write).
static int Fault(int kind)
{
    long count = ++g_counts[kind];
    const char *call = getenv("KALMIO_FAULT_CALL");
    const char *at = getenv("KALMIO_FAULT_AT");
    const char *mode = getenv("KALMIO_FAULT_MODE");
    if (!call || !at || !mode || strcmp(call, kNames[kind]) != 0 || atol(at) != count)
        return 0;
    if (strcmp(mode, "KILL") == 0)
        kill(getpid(), SIGKILL);
    if (strcmp(mode, "SHORT") == 0)
        return kind == WRITE ? -1 : 0;
    return strcmp(mode, "EIO") == 0 ? EIO : ENOSPC;
}

#define REAL(name) static __typeof__(&name) real = NULL; if (!real) real = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void *buffer, size_t count)
{
    REAL(write);
    int fault = FdInFolder(fd) ? Fault(WRITE) : 0;
    if (fault == -1 && count > 1)
        count /= 2;
    else if (fault > 0)
        return errno = fault, -1;
    return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    REAL(pwrite);
    int fault = FdInFolder(fd) ? Fault(WRITE) : 0;
    if (fault == -1 && count > 1)
        count /= 2;
    else if (fault > 0)
        return errno = fault, -1;
    return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t count, off_t offset)
{
    return pwrite(fd, buffer, count, offset);
}

int fsync(int fd)
{
    REAL(fsync);
    int fault = FdInFolder(fd) ? Fault(FSYNC) : 0;
    if (fault > 0)
        return errno = fault, -1;
    return real(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    int fault = FdInFolder(fd) ? Fault(FSYNC) : 0;
    if (fault > 0)
        return errno = fault, -1;
    return real(fd);
}

int rename(const char *from, const char *to)
{
    REAL(rename);
    int fault = InFolder(to) ? Fault(RENAME) : 0;
    if (fault > 0)
        return errno = fault, -1;
    return real(from, to);
}

int close(int fd)
{
    REAL(close);
    int fault = FdInFolder(fd) ? Fault(CLOSE) : 0;
    int result = real(fd);
    // Linux releases the descriptor also when close reports a late write error.
    if (fault > 0)
        return errno = fault, -1;
    return result;
}

__attribute__((destructor)) static void WriteCounts(void)
{
    const char *path = getenv("KALMIO_FAULT_COUNTS");
    FILE *file = path ? fopen(path, "w") : NULL;
    if (!file)
        return;
    for (int kind = 0; kind < KINDS; ++kind)
        fprintf(file, "%s %ld\n", kNames[kind], g_counts[kind]);
    fclose(file);
}
