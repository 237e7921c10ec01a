#pragma once

#include <QString>

// The test program's QApplication (offscreen), private settings and data folders and a
// session bus of its own, so that no test touches the user's own or another test's.
namespace QtTestEnvironment {
QString DataHome();
QString ConfigHome();
// A copy of the font file at path of this test program's own, which a test may change
// and save.
QString OwnCopyOf(const QString &path);
} // namespace QtTestEnvironment
