#pragma once

#include <QString>

#include <string>
#include <string_view>

class QUrl;

// File names on Linux are bytes, and need not be UTF-8. Qt decodes them lossily (every
// byte that is not UTF-8 becomes U+FFFD, so the file can no longer be found); these keep
// such a byte in a QString as a lone surrogate U+DC80..U+DCFF, the way Python's
// "surrogateescape" does, so that a path keeps its bytes from the command line, a drop or
// the bus through the widgets to the system call. Valid UTF-8 reads as usual.
QString PathToQString(std::string_view bytes);
std::string PathFromQString(const QString &text);

// The local file a file: URL names, with its bytes kept; empty for any other URL.
QString LocalPathOfUrl(const QUrl &url);
