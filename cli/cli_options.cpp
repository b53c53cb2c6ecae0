#include "cli/cli_options.h"

#include "platform/mounts.h"
#include "platform/program_folder.h"
#include "trap/error_report.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QFileInfo>

#include <iostream>

namespace tolvarin::cli {

namespace {

QString fromLocal(const std::string& text) { return QString::fromStdString(text); }

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

}  // namespace

ParseResult parseCommandLine(int argc, char** argv) {
    const RunSettings defaults;
    std::string combination = defaults.Text_Combination.toStdString();
    std::string size = defaults.Text_Size.toStdString();
    std::string filesPortion = defaults.Text_Files_Portion.toStdString();
    std::string portionCount = defaults.Text_Portion_Count.toStdString();
    std::string passes = defaults.Text_Measurement_Count.toStdString();
    std::string maxDifference = defaults.Text_Portion_Difference_Max.toStdString();
    bool folderConst = false;
    bool noFolderErase = false;
    bool logErase = false;
    bool noLogFull = false;
    std::string drive;
    std::string programFolder;
    std::string preset;
    bool preciseClock = false;
    bool beep = false;
    bool version = false;

    CLI::App app{
        "tolvarin-cli: measures how fast a file system creates many small files.\n"
        "Every text is taken as typed and read in the user's locale, as the window reads it."};
    app.get_formatter()->column_width(34);
    app.add_option("--combination", combination, "bits of the fill byte (at most 8 characters)")
        ->capture_default_str();
    app.add_option("--size", size, "size of the source file in bytes")->capture_default_str();
    app.add_option("--files-portion", filesPortion, "files per portion (>=10000 or =1)")
        ->capture_default_str();
    app.add_option("--portion-count", portionCount, "portions per pass (from 3)")
        ->capture_default_str();
    app.add_option("--passes", passes, "passes (from 10 advised)")->capture_default_str();
    app.add_option("--max-difference", maxDifference,
                   "largest tolerated difference of a portion between passes, seconds")
        ->capture_default_str();
    app.add_flag("--folder-const", folderConst, "one fixed destination folder for all passes");
    app.add_flag("--no-folder-erase", noFolderErase, "keep the destination folder after a pass");
    app.add_flag("--log-erase", logErase, "rewrite the log file instead of appending");
    app.add_flag("--no-log-full", noLogFull, "leave out the detailed lines");
    app.add_option("--drive", drive,
                   "folder that receives the destination folders "
                   "(default: the mount that holds the current folder)");
    app.add_option("--program-folder", programFolder,
                   "folder of File.tmp and Лог.txt (default: the executable's folder)");
    app.add_option("--preset", preset, "run a preset chain instead of one run")
        ->check(CLI::IsMember({"series", "large-file"}));
    app.add_flag("--precise-clock", preciseClock,
                 "time portions with a monotonic high-resolution clock");
    app.add_flag("--beep", beep, "sound the end tone");
    app.add_flag("--version", version, "print the version and exit");
    ResultOptionValues resultValues;
    addResultOptions(app, resultValues);

    ParseResult result;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& error) {
        std::cerr << "tolvarin-cli: " << error.what() << " (see --help)\n";
        result.exitCode = 2;
        return result;
    }
    if (version) {
        std::cout << kApplicationTitle.toStdString() << "\n";
        result.exitCode = 0;
        return result;
    }

    const auto usageError = [&](const std::string& message) {
        std::cerr << "tolvarin-cli: " << message << "\n";
        result.exitCode = 2;
        return result;
    };

    CliOptions options;
    RunSettings& s = options.settings;
    s.Text_Combination = fromLocal(combination);
    // The window refuses a ninth character; the command line says so instead of cutting it.
    if (s.Text_Combination.size() > 8) {
        return usageError("--combination takes at most 8 characters");
    }
    s.Text_Size = fromLocal(size);
    s.Text_Files_Portion = fromLocal(filesPortion);
    s.Text_Portion_Count = fromLocal(portionCount);
    s.Text_Measurement_Count = fromLocal(passes);
    s.Text_Portion_Difference_Max = fromLocal(maxDifference);
    s.Check_Folder_Const = folderConst ? 1 : 0;
    s.Check_Folder_Erase = noFolderErase ? 0 : 1;
    s.Check_Log_Erase = logErase ? 1 : 0;
    s.Check_Log_Full = noLogFull ? 0 : 1;

    if (drive.empty()) {
        s.Drive = mountPointHolding(QDir::currentPath());
    } else {
        const QString path = fromLocal(drive);
        if (!isFolder(path)) return usageError("--drive: no such folder: " + drive);
        s.Drive = QFileInfo(path).absoluteFilePath();
    }
    if (programFolder.empty()) {
        options.programFolder = executableFolder();
    } else {
        const QString path = fromLocal(programFolder);
        if (!isFolder(path))
            return usageError("--program-folder: no such folder: " + programFolder);
        options.programFolder = QFileInfo(path).absoluteFilePath();
    }
    while (options.programFolder.size() > 1 && options.programFolder.endsWith(QLatin1Char('/'))) {
        options.programFolder.chop(1);
    }
    if (options.programFolder == QStringLiteral("/")) options.programFolder.clear();

    if (preset == "series") options.preset = Preset::Series;
    if (preset == "large-file") options.preset = Preset::LargeFile;
    options.preciseClock = preciseClock;
    options.beep = beep;
    if (const auto error =
            finishResultOptions(app, resultValues, options.results, options.command)) {
        return usageError(*error);
    }
    result.options = options;
    return result;
}

}  // namespace tolvarin::cli
