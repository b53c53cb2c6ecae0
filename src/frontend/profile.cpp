// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/profile.h"

#include "frontend/option_values.h"
#include "frontend/usage_error.h"
#include "language/user_language.h"
#include "platform/ini_file.h"

#include <CLI/CLI.hpp>

#include <QDir>
#include <QStringList>

#include <utility>

namespace tolvarin::frontend {

namespace {

// Reads and writes profiles by way of the command line's own parser, so that a profile key takes
// what its option takes. On reading, each INI key is matched to a registry row, its value is tried
// in a throwaway CLI11 App, and the entries that pass can be turned into arguments for the real
// parse. On writing, the options given are gathered under the same keys. Functions returning an
// optional give nothing on failure, and those with an `error` parameter write it only then, so it
// must not be null.
QString text(const char* source) { return uiText("tolvarin::cli::ProfileOptions", source); }

QString fromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The command lines' rows of a run's options, as the programs read them (both programs' rows:
// a program refuses the other's by name, as it does on its command line).
bool isRunRow(const OptionRow& row) {
    // Positional words have no "--name=value" form, which is the only one argument() builds.
    return row.command == OptionCommand::Program && row.belongsTo(kCommandLines) &&
           row.kind != ValueKind::Help && row.kind != ValueKind::Many;
}

// The match is exact and case-sensitive. Null means that no run option has this name; a row that
// exists but may not stand in a profile is still returned, so that readProfile can give it a
// message of its own.
const OptionRow* rowOfKey(const QString& key) {
    for (const OptionRow& row : optionRegistry()) {
        if (isRunRow(row) && key == fromUtf8(profileKey(row))) return &row;
    }
    return nullptr;
}

std::string entryError(const QString& path, int line, const QString& key, const QString& reason) {
    if (line == 0) {
        return text(QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions", "профиль %1, ключ %2: %3"))
            .arg(path, key, reason)
            .toStdString();
    }
    return text(QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions",
                                  "профиль %1, строка %2, ключ %3: %4"))
        .arg(path)
        .arg(line)
        .arg(key, reason)
        .toStdString();
}

// Name and value make one word, "--size=512", because a flag would not take a following "true" as
// its value. Both the check and the final arguments are built here, so what was checked is what is
// passed on.
std::string argument(const OptionRow& row, const std::string& value) {
    return std::string(row.longName()) + "=" + value;
}

// What `program`'s command line says of the option given alone with `value`: nothing when it
// takes it, else the usage error's message.
std::optional<QString> refusedAlone(const OptionRow& row, const std::string& value,
                                    Programs program) {
    // A new App for each value keeps one entry's results out of the next one's check. Rows of the
    // other command line are read too, so their values are checked here and not reported as
    // unknown options.
    CLI::App app;
    OptionValues values;
    addRegistryOptions(app, program, OptionCommand::Program, values);
    // CLI11 takes a vector of arguments in reverse order; with a single word the order does not
    // matter.
    std::vector<std::string> arguments{argument(row, value)};
    try {
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        return QString::fromStdString(usageErrorText(error, app));
    }
    return std::nullopt;
}

}  // namespace

// Only leading dashes go: "--precise-clock" gives "precise-clock".
std::string profileKey(const OptionRow& row) {
    std::string_view name = row.longName();
    while (!name.empty() && name.front() == '-') name.remove_prefix(1);
    return std::string(name);
}

// A WithDrive row passes only with `withDrive` true, a Never row in neither case. readProfile
// passes true, so the folders are accepted from any profile, and the choice matters only when one
// is written.
bool isProfileRow(const OptionRow& row, bool withDrive) {
    if (!isRunRow(row) || row.profile == ProfileUse::Never) return false;
    return withDrive || row.profile != ProfileUse::WithDrive;
}

std::optional<std::vector<ProfileEntry>> readProfile(const QString& path, Programs program,
                                                     std::string* error) {
    IniProblem problem;
    const std::optional<std::vector<IniEntry>> keys = readIniFile(path, &problem);
    if (!keys) {
        // problem.text is a source text still to be translated; its placeholder is filled only
        // when there is a detail.
        QString reason = uiText(kIniFileContext, problem.text);
        if (!problem.detail.isEmpty()) reason = reason.arg(problem.detail);
        *error = problem.line == 0
                     ? text(QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions", "профиль %1: %2"))
                           .arg(path, reason)
                           .toStdString()
                     : text(QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions",
                                              "профиль %1, строка %2: %3"))
                           .arg(path)
                           .arg(problem.line)
                           .arg(reason)
                           .toStdString();
        return std::nullopt;
    }
    std::vector<ProfileEntry> entries;
    for (const IniEntry& key : *keys) {
        const OptionRow* row = rowOfKey(key.key);
        if (row == nullptr || !isProfileRow(*row, true)) {
            *error = entryError(
                path, key.line, key.key,
                row == nullptr ? text(QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions",
                                                        "нет такого параметра"))
                               : text(QT_TRANSLATE_NOOP("tolvarin::cli::ProfileOptions",
                                                        "этот параметр не хранится в профиле")));
            return std::nullopt;
        }
        // The text is kept as it stood in the file, not as parsed, so a list such as "a,b" is
        // split again by the real parse.
        ProfileEntry entry{row, key.value.toStdString(), key.line};
        if (const std::optional<QString> refused = refusedAlone(*row, entry.value, program)) {
            *error = entryError(path, key.line, key.key, *refused);
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> profileArguments(const std::vector<ProfileEntry>& entries,
                                          const OptionValues& values) {
    std::vector<std::string> arguments;
    for (const ProfileEntry& entry : entries) {
        // onCommandLine rather than given: a typed "--beep=false" must win over "beep=true" in the
        // profile, and given would call it absent.
        if (values.onCommandLine(entry.row->key)) continue;
        arguments.push_back(argument(*entry.row, entry.value));
    }
    return arguments;
}

std::optional<QByteArray> profileBytes(const OptionValues& values, Programs program,
                                       bool withDrive) {
    std::vector<std::pair<QString, QString>> keys;
    for (const OptionRow& row : optionRegistry()) {
        // isProfileRow comes before given, which throws for rows that were never read, such as
        // those of the plot command.
        if (!row.belongsTo(program) || !isProfileRow(row, withDrive) || !values.given(row.key)) {
            continue;
        }
        // given is false for a flag that is off, so "--beep=false" writes no key and "true" is the
        // only value a flag gets here.
        QString value = QStringLiteral("true");
        if (row.kind != ValueKind::Flag) {
            QStringList typed;
            for (const std::string& each : values.typed(row.key)) {
                typed.append(QString::fromStdString(each));
            }
            // CLI11 has split a list at its commas; joining "a" and "b" gives back "a,b", which
            // argument() can pass as one word.
            value = typed.join(QLatin1Char(','));
        }
        keys.emplace_back(fromUtf8(profileKey(row)), value);
    }
    return iniFileBytes(keys);
}

std::optional<std::vector<std::pair<QString, QString>>> profileKeys(const QString& path,
                                                                    QString* error) {
    std::string message;
    // The window's own command line reads no options but its own, so checking against it would
    // refuse run options as unknown.
    const std::optional<std::vector<ProfileEntry>> entries =
        readProfile(path, kCliProgram, &message);
    if (!entries) {
        *error = QString::fromStdString(message);
        return std::nullopt;
    }
    std::vector<std::pair<QString, QString>> keys;
    for (const ProfileEntry& entry : *entries) {
        keys.emplace_back(fromUtf8(profileKey(*entry.row)), QString::fromStdString(entry.value));
    }
    return keys;
}

QStringList profileFolders() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as an empty string, which is not absolute, so one test covers both
    // cases.
    if (!QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return {config + QStringLiteral("/tolvarin/profiles"),
            QStringLiteral(TOLVARIN_SHIPPED_PROFILES)};
}

}  // namespace tolvarin::frontend
