#pragma once

#include <filesystem>

// The debug log "LOG.txt": off unless start-up switches it on. While on, every line is
// appended to the log file, which is opened (never created) and closed for each line so
// that a crash loses nothing; a line that cannot be written is dropped silently.

// Sets the process-wide switch and log path; when logging, also creates or empties the file.
void InitLog(bool logging, const std::filesystem::path &logPath);
bool IsLogging();

// Appends the printf-formatted text (at most 511 bytes); callers put "\n" in the format.
void WriteLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Appends "ファイル：<source> 行：<line> ", then "<function>() " and the text when given,
// then a line end.
void WriteLogAt(const char *sourceName, int lineNumber, const char *text = nullptr,
                const char *functionName = nullptr);

// Logs text with the current source position and function.
#define KALMIO_LOG_HERE(text) WriteLogAt(__FILE__, __LINE__, (text), __func__)
