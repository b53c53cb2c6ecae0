// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tolvarin {

// One key of an INI file as QSettings reads its IniFormat: a key of the file's general part is
// its name alone ("size"), one of a part of its own "part/name"; a list of values reads as the
// texts joined by commas.
struct IniEntry {
    QString key;
    QString value;
    int line = 0;  // the key's line in the file, from 1; 0 where it was not found
};

// The context of the problems' texts in the translations: the platform has no translator of its
// own, so a front-end looks them up (uiText).
inline constexpr char kIniFileContext[] = "tolvarin::IniFile";

// Why an INI file could not be read: `text` is marked for translation in kIniFileContext, in
// Russian, and `detail` stands for its %1 (the system's reason); `line` is the line it concerns,
// 0 for the whole file.
struct IniProblem {
    const char* text = nullptr;
    QString detail;
    int line = 0;
};

// The keys of the INI file `path`, a file the user named, in the order of their lines. Only a
// regular file is read (a FIFO or device is refused unopened, so nothing waits on it or reads
// a device), and only its first MiB; the bytes read are the ones QSettings parses. Empty with
// `problem` saying why: the file not there or not readable, no regular file, too long, or a
// line QSettings cannot read.
std::optional<std::vector<IniEntry>> readIniFile(const QString& path, IniProblem* problem);

// The bytes of an INI file that QSettings writes of `entries` (key and text, in any order):
// for writeWholeFile, which puts them in place of the file the user named; empty when the
// program's own scratch file for QSettings could not be made.
std::optional<QByteArray> iniFileBytes(const std::vector<std::pair<QString, QString>>& entries);

}  // namespace tolvarin
