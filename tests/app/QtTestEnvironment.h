#pragma once

#include <QString>

// The test program's QApplication (offscreen) and private settings and data folders, so
// that no test touches the user's own.
namespace QtTestEnvironment {
QString DataHome();
QString ConfigHome();
} // namespace QtTestEnvironment
