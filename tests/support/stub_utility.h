// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace tolvarin::testing {

// Writes an executable shell script that stands in for a formatting utility. When it runs it
// appends "started <its file name> args=<argument count> pwd=<its working folder>" to the file
// "marker" beside it, pauses 0.3 s and appends "ended": so the marker tells which utility ran,
// how it was started, and whether the caller waited for its end. False when it cannot be
// written.
bool writeStubUtility(const QString& path);

// The lines of the marker in `folder`; none when no stand-in has run there.
QStringList markerLines(const QString& folder);

}  // namespace tolvarin::testing
