// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace tolvarin {

// Writes `bytes` as the whole of the file `path`, a file the user named for a document: the
// bytes go to a new file of the program's own beside it, which then takes the name. An old file
// of that name is replaced, never written into, so a symbolic link or a second name pointing
// elsewhere leaves its target as it was; a name held by anything but a regular file or a link is
// refused. False with `error` saying why ("run.json: No such file or directory").
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace tolvarin
