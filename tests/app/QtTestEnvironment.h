#pragma once

#include <QString>

// The test program's QApplication (offscreen) and private settings and data folders, so
// that no test touches the user's own.
namespace QtTestEnvironment {
QString DataHome();
QString ConfigHome();
// A copy of the font file at path of this test program's own: a file is open in one
// instance only, and the tests running at the same time are instances on one bus.
QString OwnCopyOf(const QString &path);
} // namespace QtTestEnvironment
