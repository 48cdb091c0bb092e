#pragma once
// Pictures a test leaves for a reader go to the build folder, whatever folder
// the test was started from, so that the source tree stays as checked out.
#include <QString>

#ifndef TOLVANE_BUILD_DIR
#error "a test program that saves pictures defines TOLVANE_BUILD_DIR"
#endif

inline QString BuildOutputPath(const QString& name) { return QStringLiteral(TOLVANE_BUILD_DIR "/") + name; }
