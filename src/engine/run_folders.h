// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/run_settings.h"

#include <QString>

namespace tolvarin {

// The folders one run works in, read once when the run starts as the kernel reads their paths.
// Every step of the run uses these and never the texts again, so that "a/link/.." means the
// same folder to the step that checks it and to the steps that write and delete in it.
struct RunFolders {
    QString drive;          // the drive's folder; its text as given when it cannot be resolved
    QString programFolder;  // without a trailing separator, "" for the root; likewise
    QString scratchFolder;  // the source file's, written as the program folder is
};

RunFolders resolveRunFolders(const QString& drive, const QString& programFolder,
                             const QString& scratchFolder);

// True when `folder` is `container` or lies somewhere inside it, by their real paths ("" is
// the root, as a program folder names it); false when either is not there, as nothing can lie
// inside a folder that does not exist.
bool folderLiesWithin(const QString& folder, const QString& container);

// Whether a run with `settings` can create its destination folder on its drive, found before the
// run starts, so that a front-end can say so and offer a folder that works: 0 when it can, or
// need not (a fixed folder that is kept and is there already); else EACCES, EPERM or EROFS.
// Other failures (a drive that is not there) are the run's to report, as it always has.
int destinationCreationError(const RunSettings& settings);

}  // namespace tolvarin
