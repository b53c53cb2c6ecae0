// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/cli_options.h"
#include "platform/terminal.h"

#include "frontend/verify_options.h"
#include "frontend/workload_options.h"

#include "frontend/help_formatter.h"
#include "frontend/usage_error.h"

#include "engine/settings_table.h"
#include "language/user_language.h"
#include "platform/mounts.h"
#include "platform/paths.h"
#include "platform/program_folder.h"
#include "platform/real_path.h"
#include "trap/error_report.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <vector>

namespace tolvarin::frontend {

namespace {

QString fromLocal(const std::string& text) { return QString::fromStdString(text); }

std::string str(const QString& text) { return text.toStdString(); }

// A carriage return or line feed in a setting's text would split a log record, and the log's
// readers take one record a line; no text of a setting or folder needs a control character.
bool holdsControlCharacter(const QString& text) {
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

// What the command line said of one setting: a text option's text, or whether a check box's
// flag was given.
struct SettingValue {
    std::string text;
    bool flagGiven = false;
};

}  // namespace

ParseResult parseCommandLine(int argc, char** argv, const std::string& program,
                             const ExtraOptions& extra) {
    std::vector<SettingValue> values(settingsTable().size());
    std::string drive;
    std::string programFolder;
    std::string preset;
    bool preciseClock = false;
    bool beep = false;
    bool version = false;
    std::string plot;
    bool plotFilesPerSecond = false;
    bool quiet = false;
    std::string language;

    CLI::App app{str(uiText("tolvarin::cli::Options",
                            "%1: измеряет, как быстро файловая система создаёт много "
                            "маленьких файлов.\n"
                            "Каждый текст берётся как набран и читается в локали пользователя, как "
                            "его читает окно.")
                         .arg(QString::fromStdString(program)))};
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->column_width(34);
    app.option_defaults()->group(str(uiText("tolvarin::cli::Options", "Параметры")));
    app.set_help_flag("-h,--help",
                      str(uiText("tolvarin::cli::Options", "показать эту справку и выйти")));
    for (std::size_t i = 0; i < settingsTable().size(); ++i) {
        const SettingRow& row = settingsTable()[i];
        const std::string help = uiText(kSettingsTableContext, row.help).toStdString();
        if (row.isCheckBox()) {
            app.add_flag(row.option, values[i].flagGiven, help);
        } else {
            values[i].text = row.defaultText;
            app.add_option(row.option, values[i].text, help)->capture_default_str();
        }
    }
    app.add_option("--drive", drive,
                   str(uiText("tolvarin::cli::Options",
                              "папка, в которой создаются папки результатов (по умолчанию: "
                              "точка монтирования, на которой лежит текущая папка)")));
    app.add_option("--program-folder", programFolder,
                   str(uiText("tolvarin::cli::Options",
                              "папка Лог.txt, File.20GB и File.tmp (по умолчанию: "
                              "TOLVARIN_PROGRAM_FOLDER, иначе папка программы, пока в неё можно "
                              "писать, иначе $XDG_DATA_HOME/tolvarin и, для File.tmp, "
                              "$XDG_CACHE_HOME/tolvarin)")));
    app.add_option("--preset", preset,
                   str(uiText("tolvarin::cli::Options",
                              "запустить цепочку предустановок вместо одного теста")))
        ->check(CLI::IsMember({"series", "large-file"}));
    app.add_flag("--precise-clock", preciseClock,
                 str(uiText("tolvarin::cli::Options",
                            "отмерять порции монотонными часами высокого разрешения")));
    app.add_flag("--beep", beep, str(uiText("tolvarin::cli::Options", "подать звук по окончании")));
    app.add_flag(
        "-q,--quiet", quiet,
        str(uiText("tolvarin::cli::Options",
                   "для сценариев: без строки о папке программы и без строки хода теста")));
    app.add_option("--language", language,
                   str(uiText("tolvarin::cli::Options",
                              "язык справки и строки хода теста: ru (по умолчанию) или en; также "
                              "TOLVARIN_LANGUAGE")))
        ->check(CLI::IsMember({"ru", "en"}));
    app.add_flag("-V,--version", version,
                 str(uiText("tolvarin::cli::Options", "показать версию и выйти")));
    app.add_option("--plot", plot,
                   str(uiText("tolvarin::cli::Options",
                              "после прогона нарисовать его порции в FILE.svg или FILE.png")))
        ->type_name("FILE");
    app.add_flag("--plot-files-per-second", plotFilesPerSecond,
                 str(uiText("tolvarin::cli::Options",
                            "--plot рисует файлы в секунду вместо секунд на порцию")));
    WorkloadOptionValues workloadValues;
    addWorkloadOptions(app, workloadValues);
    VerifyOptionValues verifyValues;
    addVerifyOptions(app, verifyValues);
    ResultOptionValues resultValues;
    addResultOptions(app, resultValues);
    app.footer(str(uiText("tolvarin::cli::Options",
                          "Прошлые запуски: tolvarin-cli plot ID|FILE.json ... -o FILE.svg рисует "
                          "запуски истории или документов результатов\nв одном графике (см. "
                          "tolvarin-cli plot --help).")));
    if (extra.add) extra.add(app);

    std::ostream& err = extra.err ? *extra.err : std::cerr;
    ParseResult result;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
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
    if (version) {
        const std::string versionLine = program + " " TOLVARIN_VERSION "\n";
        if (extra.out != nullptr) {
            *extra.out << versionLine;
        } else {
            result.outputErrno = writeStandardOutput(versionLine);
        }
        result.exitCode = 0;
        return result;
    }

    const auto usageError = [&](const std::string& message) {
        err << program << ": " << message << "\n";
        result.exitCode = 2;
        return result;
    };
    // Before any folder is made: a file that cannot be written is said now, not after the runs.
    if (extra.writesFiles) {
        if (const auto error = outputFilesRefused(app, resultValues, plot)) {
            return usageError(*error);
        }
    }

    CliOptions options;
    RunSettings& s = options.settings;
    for (std::size_t i = 0; i < settingsTable().size(); ++i) {
        const SettingRow& row = settingsTable()[i];
        if (row.isCheckBox()) {
            s.*row.checkField = values[i].flagGiven ? 1 - row.defaultCheck : row.defaultCheck;
            continue;
        }
        const QString text = fromLocal(values[i].text);
        if (holdsControlCharacter(text)) {
            return usageError(controlCharacterError(row.option));
        }
        // The window refuses a character past the limit; the command line says so instead of
        // cutting the text.
        if (row.maxLength > 0 && text.size() > row.maxLength) {
            return usageError(uiText("tolvarin::cli::Options", "%1 принимает не более %2 знаков")
                                  .arg(QString::fromLatin1(row.option))
                                  .arg(row.maxLength)
                                  .toStdString());
        }
        s.*row.textField = text;
    }

    for (const auto& [option, text] :
         {std::pair{"--drive", &drive}, std::pair{"--program-folder", &programFolder},
          std::pair{"--plot", &plot}}) {
        if (holdsControlCharacter(fromLocal(*text))) {
            return usageError(controlCharacterError(option));
        }
    }
    if (drive.empty()) {
        s.Drive = mountPointHolding(currentFolder());
    } else {
        const std::optional<QString> folder = folderRealPath(fromLocal(drive));
        if (!folder) return usageError(noSuchFolderError("--drive", drive));
        s.Drive = *folder;
    }
    options.driveMount = mountIdentityOf(s.Drive);
    // The variable chooses as the option does; the option, given, wins.
    const char* programFolderSource = "--program-folder";
    if (programFolder.empty()) {
        programFolder = programFolderVariable().toStdString();
        programFolderSource = "TOLVARIN_PROGRAM_FOLDER";
    }
    if (programFolder.empty()) {
        const ProgramFolders folders = programFoldersInUse(std::nullopt);
        options.programFolder = folders.folder;
        if (folders.scratchFolder != folders.folder) options.scratchFolder = folders.scratchFolder;
    } else {
        const std::optional<QString> folder = folderRealPath(fromLocal(programFolder));
        if (!folder) return usageError(noSuchFolderError(programFolderSource, programFolder));
        options.programFolder = *folder;
    }
    while (options.programFolder.size() > 1 && options.programFolder.endsWith(QLatin1Char('/'))) {
        options.programFolder.chop(1);
    }
    if (options.programFolder == QStringLiteral("/")) options.programFolder.clear();

    if (preset == "series") options.preset = Preset::Series;
    if (preset == "large-file") options.preset = Preset::LargeFile;
    options.preciseClock = preciseClock;
    options.beep = beep;
    if (!plot.empty()) {
        const QString path = fromLocal(plot);
        const bool image = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
                           path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
        if (!image) {
            return usageError(uiText("tolvarin::cli::Options",
                                     "--plot: имя должно кончаться на .svg или .png: %1")
                                  .arg(path)
                                  .toStdString());
        }
        options.plotFile = absolutePath(path);
    }
    options.plotFilesPerSecond = plotFilesPerSecond;
    if (const auto error = finishWorkloadOptions(app, workloadValues, options.workload)) {
        return usageError(*error);
    }
    if (const auto error = finishVerifyOptions(verifyValues, options.workload, options.readBack)) {
        return usageError(*error);
    }
    options.quiet = quiet;
    if (const auto error =
            finishResultOptions(app, resultValues, options.results, options.command)) {
        return usageError(*error);
    }
    if (extra.check) {
        if (const std::optional<std::string> message = extra.check(options)) {
            return usageError(*message);
        }
    }
    // After the program's own checks: one that has no --latency says so first.
    if (const auto error = latencyWithWorkloadRefused(options.workload, options.results.latency)) {
        return usageError(*error);
    }
    result.options = options;
    return result;
}

}  // namespace tolvarin::frontend
