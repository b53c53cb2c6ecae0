/*
 * Turns the command line into a ParseResult, which carries either the options of a run or the exit
 * code left after help, the version or an error message was written. CLI11 first fills plain
 * locals; the settings loop and the folder steps then check them and copy them into CliOptions;
 * the result options and the caller's own check come last. One settings table drives both the
 * declaring loop and the reading loop, so values[i] belongs to row i in each. The options enter
 * the result only after the last check, so a refused command line yields none.
 */
#include "cli/cli_options.h"

#include "engine/settings_table.h"
#include "platform/mounts.h"
#include "platform/program_folder.h"
#include "platform/real_path.h"
#include "trap/error_report.h"

#include <CLI/CLI.hpp>
#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <vector>

namespace tolvarin::cli {

namespace {

QString fromLocal(const std::string& text) { return QString::fromStdString(text); }

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

// The folder the kernel found for the check above: "a/link/.." is the parent of the link's
// target, where Qt's absolute path would cut it to "a".
QString resolvedFolder(const QString& path) {
    // When realPath gives nothing, Qt's textual absolute path stands in, so a folder that passed
    // isFolder still yields a path.
    return realPath(path).value_or(QFileInfo(path).absoluteFilePath());
}

// A carriage return or line feed in a setting's text would split a log record, and the log's
// readers take one record a line; no text of a setting or folder needs a control character.
bool holdsControlCharacter(const QString& text) {
    for (const QChar c : text) {
        // This is Unicode's control category, so a tab or a delete character is refused as well as
        // a line break.
        if (c.category() == QChar::Other_Control) return true;
    }
    return false;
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
    // Sized once, before any option is declared: CLI11 keeps references to these elements until
    // parse fills them, so the vector must not grow or be reallocated in between.
    std::vector<SettingValue> values(settingsTable().size());
    std::string drive;
    std::string programFolder;
    std::string preset;
    bool preciseClock = false;
    bool beep = false;
    bool version = false;

    CLI::App app{program +
                 ": measures how fast a file system creates many small files.\n"
                 "Every text is taken as typed and read in the user's locale, as the window "
                 "reads it."};
    app.get_formatter()->column_width(34);
    for (std::size_t i = 0; i < settingsTable().size(); ++i) {
        const SettingRow& row = settingsTable()[i];
        if (row.isCheckBox()) {
            app.add_flag(row.option, values[i].flagGiven, row.help);
        } else {
            // The default goes in before add_option because capture_default_str reads the
            // variable's current value for the help. An option not given leaves it there for the
            // reading loop below.
            values[i].text = row.defaultText;
            app.add_option(row.option, values[i].text, row.help)->capture_default_str();
        }
    }
    app.add_option("--drive", drive,
                   "folder that receives the destination folders "
                   "(default: the mount that holds the current folder)");
    app.add_option("--program-folder", programFolder,
                   "folder of File.tmp and Лог.txt (default: the executable's folder)");
    // A word outside this set fails inside parse and ends as a usage error, so the comparisons
    // with preset further down need no branch for an unknown one.
    app.add_option("--preset", preset, "run a preset chain instead of one run")
        ->check(CLI::IsMember({"series", "large-file"}));
    app.add_flag("--precise-clock", preciseClock,
                 "time portions with a monotonic high-resolution clock");
    app.add_flag("--beep", beep, "sound the end tone");
    app.add_flag("--version", version, "print the version and exit");
    ResultOptionValues resultValues;
    addResultOptions(app, resultValues);
    // The caller's options must be declared before parse, which refuses options it does not know.
    if (extra.add) extra.add(app);

    std::ostream& out = extra.out ? *extra.out : std::cout;
    std::ostream& err = extra.err ? *extra.err : std::cerr;
    ParseResult result;
    try {
        // CallForHelp derives from ParseError, so its handler has to stand first; otherwise a
        // request for help would end with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& error) {
        err << program << ": " << error.what() << " (see --help)\n";
        result.exitCode = 2;
        return result;
    }
    // Looked at after parse but before the value checks: a mistyped option beside --version is
    // still an error, while a missing --drive folder is not.
    if (version) {
        out << kApplicationTitle.toStdString() << "\n";
        result.exitCode = 0;
        return result;
    }

    // Returns a copy of the result with code 2 and no options, so each check below can refuse in
    // one return statement.
    const auto usageError = [&](const std::string& message) {
        err << program << ": " << message << "\n";
        result.exitCode = 2;
        return result;
    };

    CliOptions options;
    RunSettings& s = options.settings;
    for (std::size_t i = 0; i < settingsTable().size(); ++i) {
        const SettingRow& row = settingsTable()[i];
        if (row.isCheckBox()) {
            // A given flag means the opposite of the box's default: default 1 becomes 0, default 0
            // becomes 1. This needs defaultCheck to be 0 or 1.
            s.*row.checkField = values[i].flagGiven ? 1 - row.defaultCheck : row.defaultCheck;
            continue;
        }
        const QString text = fromLocal(values[i].text);
        if (holdsControlCharacter(text)) {
            return usageError(std::string(row.option) + " must not hold control characters");
        }
        // The window refuses a character past the limit; the command line says so instead of
        // cutting the text.
        if (row.maxLength > 0 && text.size() > row.maxLength) {
            // A maxLength of 0 means no limit. With a limit of 10, a text of 10 passes and one of
            // 11 is refused; QString counts UTF-16 units, so a character beyond the basic plane
            // counts as two.
            return usageError(std::string(row.option) + " takes at most " +
                              std::to_string(row.maxLength) + " characters");
        }
        s.*row.textField = text;
    }

    // Both folder texts are checked before either reaches the file system or an error message; an
    // empty one passes and gets its default below.
    for (const auto& [option, text] :
         {std::pair{"--drive", &drive}, std::pair{"--program-folder", &programFolder}}) {
        if (holdsControlCharacter(fromLocal(*text))) {
            return usageError(std::string(option) + " must not hold control characters");
        }
    }
    if (drive.empty()) {
        s.Drive = mountPointHolding(QDir::currentPath());
    } else {
        const QString path = fromLocal(drive);
        if (!isFolder(path)) return usageError("--drive: no such folder: " + drive);
        s.Drive = resolvedFolder(path);
    }
    // Needs the final s.Drive, so it must stay after both branches above.
    options.driveMount = mountIdentityOf(s.Drive);
    if (programFolder.empty()) {
        options.programFolder = executableFolder();
    } else {
        const QString path = fromLocal(programFolder);
        if (!isFolder(path))
            return usageError("--program-folder: no such folder: " + programFolder);
        options.programFolder = resolvedFolder(path);
    }
    // Trailing slashes go, so "/data/out//" becomes "/data/out"; the size test keeps a lone "/"
    // from being cut here.
    while (options.programFolder.size() > 1 && options.programFolder.endsWith(QLatin1Char('/'))) {
        options.programFolder.chop(1);
    }
    // The root folder is held as empty text, so appending "/" and a file name gives one leading
    // slash, not two.
    if (options.programFolder == QStringLiteral("/")) options.programFolder.clear();

    if (preset == "series") options.preset = Preset::Series;
    if (preset == "large-file") options.preset = Preset::LargeFile;
    options.preciseClock = preciseClock;
    options.beep = beep;
    // Fills options.results and options.command, so it has to run before the caller's check, which
    // is handed the finished options.
    if (const auto error =
            finishResultOptions(app, resultValues, options.results, options.command)) {
        return usageError(*error);
    }
    if (extra.check) {
        if (const std::optional<std::string> message = extra.check(options)) {
            return usageError(*message);
        }
    }
    result.options = options;
    return result;
}

}  // namespace tolvarin::cli
