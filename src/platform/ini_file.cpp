// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/full_read.h"
#include "platform/unique_fd.h"

namespace tolvarin {

namespace {

// A profile or the like is a few hundred bytes; a MiB is room enough and keeps a mistaken name
// (a disk image) from being read whole.
constexpr qsizetype kMostBytes = 1 << 20;

QString systemReason(int errnoValue) { return QString::fromUtf8(std::strerror(errnoValue)); }

std::optional<QByteArray> readRegularFile(const QString& path, IniProblem* problem) {
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is refused below.
    const UniqueFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "не читается: %1"), systemReason(errno)};
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "не читается: %1"), systemReason(errno)};
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "не обычный файл"), {}};
        return std::nullopt;
    }
    QByteArray bytes(kMostBytes + 1, Qt::Uninitialized);
    const ssize_t count =
        readFully(fd.get(), bytes.data(), static_cast<std::size_t>(bytes.size()), 0);
    if (count < 0) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "не читается: %1"), systemReason(errno)};
        return std::nullopt;
    }
    if (count > kMostBytes) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "длиннее мебибайта"), {}};
        return std::nullopt;
    }
    bytes.truncate(static_cast<qsizetype>(count));
    return bytes;
}

// The file's lines as written, and where each key stands: QSettings tells neither, nor does it
// mind a line that is no key, no part's heading and no comment, which it passes over.
struct LineScan {
    int strayLine = 0;  // the first line that is none of these, 0 when there is none
    std::vector<std::pair<QString, int>> keyLines;  // "part/name" or "name", and its line
};

LineScan scanLines(const QByteArray& bytes) {
    LineScan scan;
    QString part;
    bool continued = false;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        const bool continues = line.endsWith(QLatin1Char('\\'));
        if (std::exchange(continued, continues)) continue;
        const int number = static_cast<int>(i) + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            part = line.mid(1, line.size() - 2).trimmed();
            if (part.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) part.clear();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            if (scan.strayLine == 0) scan.strayLine = number;
            continue;
        }
        const QString name = line.left(equals).trimmed();
        scan.keyLines.emplace_back(part.isEmpty() ? name : part + QLatin1Char('/') + name, number);
    }
    return scan;
}

int lineOf(const LineScan& scan, const QString& key) {
    for (const auto& [name, line] : scan.keyLines) {
        if (name == key) return line;
    }
    return 0;
}

QString valueText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

// QSettings reads and writes files by name only; it is given one of the program's own, in a
// folder of its own (0700), never the user's.
struct ScratchIni {
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("profile.ini")); }
};

}  // namespace

std::optional<std::vector<IniEntry>> readIniFile(const QString& path, IniProblem* problem) {
    const std::optional<QByteArray> bytes = readRegularFile(path, problem);
    if (!bytes) return std::nullopt;
    const LineScan scan = scanLines(*bytes);
    if (scan.strayLine != 0) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "строка не вида ключ=значение"),
                    {},
                    scan.strayLine};
        return std::nullopt;
    }
    ScratchIni scratch;
    QFile copy(scratch.path());
    if (!scratch.folder.isValid() || !copy.open(QIODevice::WriteOnly) ||
        copy.write(*bytes) != bytes->size() || !copy.flush()) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "не читается: %1"), copy.errorString()};
        return std::nullopt;
    }
    copy.close();
    QSettings settings(scratch.path(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        *problem = {QT_TRANSLATE_NOOP("tolvarin::IniFile", "не файл INI"), {}};
        return std::nullopt;
    }
    std::vector<IniEntry> entries;
    for (const QString& key : settings.allKeys()) {
        entries.push_back({key, valueText(settings.value(key)), lineOf(scan, key)});
    }
    // Keys whose line is not known (a name QSettings wrote escaped) come last.
    std::stable_sort(entries.begin(), entries.end(), [](const IniEntry& a, const IniEntry& b) {
        return (a.line == 0 ? INT_MAX : a.line) < (b.line == 0 ? INT_MAX : b.line);
    });
    return entries;
}

std::optional<QByteArray> iniFileBytes(const std::vector<std::pair<QString, QString>>& entries) {
    ScratchIni scratch;
    if (!scratch.folder.isValid()) return std::nullopt;
    {
        QSettings settings(scratch.path(), QSettings::IniFormat);
        for (const auto& [key, value] : entries) settings.setValue(key, value);
        settings.sync();
    }
    QFile written(scratch.path());
    if (!written.open(QIODevice::ReadOnly)) return std::nullopt;
    return written.readAll();
}

}  // namespace tolvarin
