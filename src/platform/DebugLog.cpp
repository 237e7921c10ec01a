/*
 * Appends lines to a log file under a process-wide switch and path, both guarded by one mutex.
 * WriteLog and WriteLogAt check the switch first, so that text is not formatted while logging is
 * off, then hand the finished line to AppendToLog. InitLog has to run first, as logging starts out
 * off.
 */
#include "platform/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

struct LogState {
    std::mutex mutex;
    bool logging = false;
    std::string path;
};

LogState &State()
{
    static LogState state;
    return state;
}

void AppendToLog(const std::string &text)
{
    LogState &state = State();
    // Held until the file is closed, so lines from several threads do not mix. The mutex is not
    // recursive: IsLogging must not be called from here.
    std::lock_guard lock(state.mutex);
    // The switch is tested again because InitLog may have changed it since the caller's IsLogging
    // released the lock.
    if (!state.logging || state.path.empty())
        return;
    int fd = ::open(state.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;  // a line that cannot be written is dropped
    ::close(fd);
}

}  // namespace

void InitLog(bool logging, const std::filesystem::path &logPath)
{
    LogState &state = State();
    std::lock_guard lock(state.mutex);
    state.logging = logging;
    state.path = logPath.string();
    if (logging && !state.path.empty()) {
        int fd = ::open(state.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
    }
}

bool IsLogging()
{
    LogState &state = State();
    std::lock_guard lock(state.mutex);
    return state.logging;
}

void WriteLog(const char *format, ...)
{
    if (!IsLogging())
        return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return;
    // vsnprintf returns the length the whole text would need: for 600 bytes it returns 600, but
    // the buffer holds 511 and the terminator.
    AppendToLog(std::string(buffer, std::min<size_t>(size_t(length), sizeof buffer - 1)));
}

void WriteLogAt(const char *sourceName, int lineNumber, const char *text, const char *functionName)
{
    if (!IsLogging())
        return;
    std::string line = "ファイル：" + std::string(sourceName ? sourceName : "") + " 行："
                       + std::to_string(lineNumber) + " ";
    if (functionName)
        line += std::string(functionName) + "() ";
    if (text)
        line += text;
    line += "\n";
    AppendToLog(line);
}
