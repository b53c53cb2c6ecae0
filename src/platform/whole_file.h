// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvarin {

// The context of the texts below in the translations: the platform has no translator of its
// own, so a front-end looks them up (uiText) as the writer does (QCoreApplication::translate).
inline constexpr char kOutputPathContext[] = "tolvarin::OutputPath";

// Why a file the user named cannot be written: `text` is marked for translation in
// kOutputPathContext, in Russian, and `subject` stands for its %1 (the folder, or the name).
struct OutputPathProblem {
    const char* text = nullptr;
    QString subject;
};

// What stands in the way of writing the whole file `path`, looked at before anything is made:
// a folder that is not there or cannot be written to, or a name held by a folder, a device, a
// FIFO or a socket. A regular file or a symbolic link at the name is no problem: it is replaced.
std::optional<OutputPathProblem> outputPathProblem(const QString& path);

// Writes `bytes` as the whole of the file `path`, a file the user named (a document, a picture,
// an export): the bytes go to a new file of the program's own in the same folder, which then
// takes the name. An old file of that name is replaced, never written into, so a symbolic link or
// a second name pointing elsewhere leaves its target as it was; a name held by a folder, a
// device, a FIFO or a socket is refused and left as it was, also when it turns up while the file
// is written. The new file's permission is that of any new file (0666 less the umask); the
// program's own file is gone again after any failure. False with `error` saying why
// ("run.json: No such file or directory").
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace tolvarin
