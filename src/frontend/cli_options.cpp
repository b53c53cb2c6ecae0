// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/cli_options.h"
#include "platform/terminal.h"

#include "frontend/verify_options.h"
#include "frontend/workload_options.h"

#include "frontend/cli_run.h"
#include "frontend/help_formatter.h"
#include "frontend/option_values.h"
#include "frontend/profile.h"
#include "frontend/usage_error.h"

#include "engine/settings_table.h"
#include "language/user_language.h"
#include "platform/mounts.h"
#include "platform/paths.h"
#include "platform/program_folder.h"
#include "platform/real_path.h"
#include "platform/whole_file.h"
#include "trap/error_report.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace tolvarin::frontend {

namespace {

// Turns a command line into CliOptions, or into an exit code when there is nothing to run. CLI11
// first fills the raw option values; a named profile then causes one more parse with its options
// merged in. After that the texts are checked, folders resolved, and the workload, verify and
// result options finished, with the calling program's own check last. The first refusal ends the
// parse with one message. ExtraOptions says which program is asking, where its output goes and
// whether this process writes files.
QString fromLocal(const std::string& text) { return QString::fromStdString(text); }

std::string str(const QString& text) { return text.toStdString(); }

// A carriage return or line feed in a setting's text would split a log record, and the log's
// readers take one record a line; no text of a setting or folder needs a control character.
bool holdsControlCharacter(const QString& text) {
    // The category takes in tabs and the delete character as well as line breaks, so a tab inside
    // a setting is refused too.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) return true;
    }
    return false;
}

std::string controlCharacterError(const char* option) {
    return uiText("tolvarin::cli::Options", "%1 не должен содержать управляющих знаков")
        .arg(QString::fromLatin1(option))
        .toStdString();
}

std::string noSuchFolderError(const char* source, const std::string& folder) {
    return uiText("tolvarin::cli::Options", "%1: нет такой папки: %2")
        .arg(QString::fromLatin1(source), fromLocal(folder))
        .toStdString();
}

// Of the rows of the other command line that were given, the first: that program's option, which
// this one does not know.
std::optional<std::string> otherProgramsOption(const OptionValues& values, Programs program) {
    // Both programs' rows are registered with the parser, so CLI11 accepts an option of the other
    // program and the refusal has to be made from the values afterwards.
    const std::vector<const OptionRow*> given = values.givenOutside(program);
    if (given.empty()) return std::nullopt;
    return uiText("tolvarin::CommandLine", "нет такого параметра: %1")
        .arg(QString::fromUtf8(given.front()->longName().data(),
                               static_cast<int>(given.front()->longName().size())))
        .toStdString();
}

// Writes the profile --save-profile names, on the process that writes files; the exit code.
int saveProfile(const QString& path, const OptionValues& values, const ExtraOptions& extra,
                std::ostream& err, const std::string& program) {
    // A process that writes no files reports success, and the outcome of the save is known only to
    // the one that does write.
    if (!extra.writesFiles) return kExitCompleted;
    const std::optional<QByteArray> bytes =
        profileBytes(values, extra.program, values.given("with-drive"));
    // This text stands when profileBytes gives nothing, since only writeWholeFile is handed
    // `error` to fill.
    QString error = uiText("tolvarin::cli::ProfileOptions", "нет временного файла");
    if (!bytes || !writeWholeFile(path, *bytes, &error)) {
        err << program << ": --save-profile: " << error.toStdString() << "\n";
        return kExitOutputFailed;
    }
    return kExitCompleted;
}

// The command line `arguments` of the program started as `invokedAs`, and, once: when they
// name a profile, the profile's options before them, for those they do not give.
ParseResult parseArguments(const std::string& invokedAs, const std::vector<std::string>& arguments,
                           const std::string& program, const ExtraOptions& extra,
                           bool profileRead) {
    CLI::App app{str(uiText("tolvarin::cli::Options",
                            "%1: измеряет, как быстро файловая система создаёт много "
                            "маленьких файлов.\n"
                            "Каждый текст берётся как набран и читается в локали пользователя, как "
                            "его читает окно.")
                         .arg(QString::fromStdString(program)))};
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(34);
    app.option_defaults()->group(str(uiText("tolvarin::cli::Options", "Параметры")));
    OptionValues values;
    addRegistryOptions(app, extra.program, OptionCommand::Program, values);
    // tolvarin-mpi runs only: it reads the history's commands to refuse them.
    CommandValues commands;
    addHistoryCommands(app, commands, extra.program == kCliProgram);
    app.footer(str(uiText("tolvarin::cli::Options",
                          "Прошлые запуски: tolvarin-cli plot ID|FILE.json ... -o FILE.svg рисует "
                          "запуски истории или документов результатов\nв одном графике (см. "
                          "tolvarin-cli plot --help).")) +
               "\n" +
               str(uiText("tolvarin::cli::Options",
                          "Отчёт: tolvarin-cli report ID|FILE.json ... -o FILE.html пишет их "
                          "страницу HTML с таблицами и графиками (см.\ntolvarin-cli report "
                          "--help).")));

    std::ostream& err = extra.err ? *extra.err : std::cerr;
    ParseResult result;
    // As CLI11 names the program from argv[0]: the help's usage line shows it.
    app.name(invokedAs);
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CLI11's CallForHelp is itself a ParseError, so this handler must stay ahead of the
        // general one, or --help would end as a usage error with code 2.
        if (extra.out != nullptr) {
            *extra.out << app.help();
        } else {
            result.outputErrno = writeStandardOutput(app.help());
        }
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& error) {
        err << program << ": " << usageErrorText(error, app)
            << str(uiText("tolvarin::cli::Options", " (см. --help)")) << "\n";
        result.exitCode = 2;
        return result;
    }
    // tolvarin-mpi refuses tolvarin-cli's own options in its check, each with its reason;
    // tolvarin-cli knows none of tolvarin-mpi's.
    if (extra.program == kCliProgram) {
        if (const auto unknown = otherProgramsOption(values, extra.program)) {
            err << program << ": " << *unknown
                << str(uiText("tolvarin::cli::Options", " (см. --help)")) << "\n";
            result.exitCode = 2;
            return result;
        }
    }
    // Answered before the profile, the folders and the output files are looked at, so a bad value
    // in any of those does not keep the version from being printed.
    if (values.given("version")) {
        const std::string versionLine = program + " " TOLVARIN_VERSION "\n";
        if (extra.out != nullptr) {
            *extra.out << versionLine;
        } else {
            result.outputErrno = writeStandardOutput(versionLine);
        }
        result.exitCode = 0;
        return result;
    }

    // The refusals below go through here: one line to `err`, exit code 2, and a result whose
    // options are not set.
    const auto usageError = [&](const std::string& message) {
        err << program << ": " << message << "\n";
        result.exitCode = 2;
        return result;
    };
    // --profile is still among the arguments in the second parse; `profileRead` is what keeps it
    // from being read again and ends the recursion after one step.
    if (!profileRead && values.given("profile")) {
        std::string error;
        const auto entries = readProfile(fromLocal(values.text("profile")), extra.program, &error);
        if (!entries) return usageError(error);
        // The values of this first parse tell profileArguments what the user has typed, so that
        // the profile adds only the rest.
        std::vector<std::string> merged = profileArguments(*entries, values);
        merged.insert(merged.end(), arguments.begin(), arguments.end());
        return parseArguments(invokedAs, merged, program, extra, true);
    }
    // From here on the values include those a profile brought in, so its texts pass the same
    // checks as typed ones.
    const std::string& profileFile = values.text("save-profile");
    if (values.given("with-drive") && profileFile.empty()) {
        return usageError(
            uiText("tolvarin::cli::ProfileOptions", "--with-drive нужен только с --save-profile")
                .toStdString());
    }
    // Before any folder is made: a file that cannot be written is said now, not after the runs.
    if (extra.writesFiles) {
        if (const auto error = outputFilesRefused(app, values, commands)) {
            return usageError(*error);
        }
        if (!profileFile.empty()) {
            if (auto refused =
                    outputFileRefused(QStringLiteral("--save-profile"), fromLocal(profileFile))) {
                return usageError(*refused);
            }
        }
    }

    CliOptions options;
    RunSettings& s = options.settings;
    for (const SettingRow& row : settingsTable()) {
        if (row.isCheckBox()) {
            // Giving the option flips the box from its default: a box that starts at 1 becomes 0,
            // and one that starts at 0 becomes 1.
            s.*row.checkField =
                values.given(row.documentKey) ? 1 - row.defaultCheck : row.defaultCheck;
            continue;
        }
        const QString text = fromLocal(values.text(row.documentKey));
        if (holdsControlCharacter(text)) {
            return usageError(controlCharacterError(row.option));
        }
        // The window refuses a character past the limit; the command line says so instead of
        // cutting the text.
        if (row.maxLength > 0 && text.size() > row.maxLength) {
            // The size counts UTF-16 units, so a character outside the basic plane uses up two of
            // the limit. A maxLength of 0 sets no limit.
            return usageError(uiText("tolvarin::cli::Options", "%1 принимает не более %2 знаков")
                                  .arg(QString::fromLatin1(row.option))
                                  .arg(row.maxLength)
                                  .toStdString());
        }
        // Kept as typed: no number is read from the text at this point, so a text that is not a
        // number gets past this loop.
        s.*row.textField = text;
    }

    for (const auto& [option, key] :
         {std::pair{"--drive", "drive"}, std::pair{"--program-folder", "program-folder"},
          std::pair{"--plot", "plot"}}) {
        // Checked before the folders are resolved, because a folder that is not found is quoted in
        // the error message.
        if (holdsControlCharacter(fromLocal(values.text(key)))) {
            return usageError(controlCharacterError(option));
        }
    }
    const std::string& drive = values.text("drive");
    if (drive.empty()) {
        // Without --drive the target is the mount point above the current folder: started in
        // /data/src with /data mounted, it is /data. A folder that was given stays itself and is
        // not raised to its mount point.
        s.Drive = mountPointHolding(currentFolder());
    } else {
        const std::optional<QString> folder = folderRealPath(fromLocal(drive));
        if (!folder) return usageError(noSuchFolderError("--drive", drive));
        s.Drive = *folder;
    }
    // Has to follow both branches, as it describes the final, resolved Drive.
    options.driveMount = mountIdentityOf(s.Drive);
    // The variable chooses as the option does; the option, given, wins.
    std::string programFolder = values.text("program-folder");
    const char* programFolderSource = "--program-folder";
    if (programFolder.empty()) {
        programFolder = programFolderVariable().toStdString();
        // Remembered so that a missing folder is blamed on the variable and not on an option the
        // user never typed.
        programFolderSource = "TOLVARIN_PROGRAM_FOLDER";
    }
    if (programFolder.empty()) {
        const ProgramFolders folders = programFoldersInUse(std::nullopt);
        options.programFolder = folders.folder;
        // Set only when it differs from the program folder; a folder chosen by option or variable
        // leaves it untouched.
        if (folders.scratchFolder != folders.folder) options.scratchFolder = folders.scratchFolder;
    } else {
        const std::optional<QString> folder = folderRealPath(fromLocal(programFolder));
        if (!folder) return usageError(noSuchFolderError(programFolderSource, programFolder));
        options.programFolder = *folder;
    }
    // File names are appended with their own leading slash, as in "/format_7.com", so "/opt/t/" is
    // cut to "/opt/t". The size test leaves a lone "/" for the next step, which empties it, and
    // the root then gives "/format_7.com" with a single slash.
    while (options.programFolder.size() > 1 && options.programFolder.endsWith(QLatin1Char('/'))) {
        options.programFolder.chop(1);
    }
    if (options.programFolder == QStringLiteral("/")) options.programFolder.clear();

    const std::string& preset = values.text("preset");
    // Any other text, the empty one included, leaves the preset at the default of CliOptions.
    if (preset == "series") options.preset = Preset::Series;
    if (preset == "large-file") options.preset = Preset::LargeFile;
    options.preciseClock = values.given("precise-clock");
    options.beep = values.given("beep");
    if (const std::string& plot = values.text("plot"); !plot.empty()) {
        const QString path = fromLocal(plot);
        // Case does not matter, so "run.SVG" is accepted as well.
        const bool image = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
                           path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
        if (!image) {
            return usageError(uiText("tolvarin::cli::Options",
                                     "--plot: имя должно кончаться на .svg или .png: %1")
                                  .arg(path)
                                  .toStdString());
        }
        // Made absolute now, so a later change of the current folder cannot move the chart.
        options.plotFile = absolutePath(path);
    }
    options.plotFilesPerSecond = values.given("plot-files-per-second");
    // Comes before the verify options, which are handed the workload filled in here.
    if (const auto error = finishWorkloadOptions(values, options.workload)) {
        return usageError(*error);
    }
    if (const auto error = finishVerifyOptions(values, options.workload, options.readBack)) {
        return usageError(*error);
    }
    options.quiet = values.given("quiet");
    if (const auto error =
            finishResultOptions(app, values, commands, options.results, options.command)) {
        return usageError(*error);
    }
    // Runs once the options are complete, so the calling program can judge them as a whole; the
    // message it returns is treated like any other usage error.
    if (extra.check) {
        if (const std::optional<std::string> message = extra.check(options, values)) {
            return usageError(*message);
        }
    }
    // Reached only after every check has passed, so a refused command line leaves no profile
    // behind. The result carries an exit code and no options, so saving a profile starts no run.
    if (!profileFile.empty()) {
        result.exitCode = saveProfile(fromLocal(profileFile), values, extra, err, program);
        return result;
    }
    // The one place where options are set; their presence tells the caller that there is something
    // to carry out.
    result.options = options;
    return result;
}

}  // namespace

ParseResult parseCommandLine(int argc, char** argv, const std::string& program,
                             const ExtraOptions& extra) {
    // With an argc of 0 there is no argv[0] to read, so the program's own name is used, and
    // std::min below keeps the argument range empty instead of starting past its end.
    const std::string invokedAs = argc > 0 ? argv[0] : program;
    return parseArguments(invokedAs,
                          std::vector<std::string>(argv + std::min(argc, 1), argv + argc), program,
                          extra, false);
}

}  // namespace tolvarin::frontend
