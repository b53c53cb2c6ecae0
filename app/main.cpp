// SPDX-License-Identifier: GPL-3.0-or-later
// The window program. On a machine without a display it hands over to the command-line
// front-end with the options it was given; with none, that runs with the window's defaults.

#include "frontend/help_formatter.h"
#include "frontend/option_values.h"
#include "frontend/profile.h"
#include "frontend/usage_error.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/real_path.h"
#include "platform/terminal.h"
#include "platform/tone.h"
#include "trap/error_report.h"
#include "window/folder_chooser.h"
#include "window/form_main.h"
#include "window/message_box_prompt.h"
#include "window/qt_translations.h"
#include "window/window_history.h"

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The front-end beside this program, or where the build put it.
QString commandLineFrontEnd() {
    const QString beside = tolvarin::executableFolder() + QStringLiteral("/tolvarin-cli");
#ifdef TOLVARIN_CLI_BUILD_PATH
    if (!tolvarin::pathExists(beside)) {
        const QString built = QStringLiteral(TOLVARIN_CLI_BUILD_PATH);
        if (tolvarin::pathExists(built)) return built;
    }
#endif
    return beside;
}

int runCommandLineFrontEnd(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString cli = commandLineFrontEnd();
    // Every option goes on as given: `tolvarin --help` is the front-end's help, and a run
    // takes the settings the user typed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    std::fprintf(
        stderr,
        arguments.isEmpty()
            ? "tolvarin: нет дисплея (DISPLAY и WAYLAND_DISPLAY не заданы), запускается %s "
              "с настройками окна по умолчанию.\n"
            : "tolvarin: нет дисплея (DISPLAY и WAYLAND_DISPLAY не заданы), запускается %s "
              "с заданными параметрами.\n",
        cli.toLocal8Bit().constData());
    std::fflush(stderr);
    // The front-end shares this program's standard input, output and error.
    std::optional<tolvarin::ChildProcess> child = tolvarin::ChildProcess::start(cli, arguments);
    if (!child) {
        std::fprintf(stderr, "tolvarin: не удалось запустить %s.\n", cli.toLocal8Bit().constData());
        return 127;
    }
    // Empty when a signal ended it.
    const std::optional<int> exitCode = child->wait();
    if (!exitCode) {
        std::fprintf(stderr, "tolvarin: %s завершилась аварийно.\n", cli.toLocal8Bit().constData());
        return 134;
    }
    return *exitCode;
}

// What the window program's own options said.
struct WindowOptions {
    std::optional<QString> programFolder;  // a folder the user named; resolved
    std::optional<QString> drive;          // a folder to measure, chosen at start; resolved
};

using tolvarin::uiText;

// --help and --version are answered without opening a window, and a usage error is reported;
// every other argument is left to Qt (-platform, -style and the like). The exit code to leave
// with, or the options for the window.
struct CommandLineAnswer {
    std::optional<int> exitCode;
    WindowOptions options;
};

CommandLineAnswer answerOnTheCommandLine(int argc, char** argv) {
    CLI::App app{
        uiText("tolvarin::WindowProgram",
               "tolvarin: окно Tolvarin, которое измеряет, как быстро файловая система создаёт "
               "много маленьких файлов.\n"
               "Без дисплея (DISPLAY, WAYLAND_DISPLAY и QT_QPA_PLATFORM не заданы) вместо окна "
               "запускается tolvarin-cli с заданными здесь параметрами; см. tolvarin-cli --help.")
            .toStdString()};
    app.allow_extras();
    app.formatter(std::make_shared<tolvarin::HelpFormatter>());
    app.option_defaults()->group(uiText("tolvarin::WindowProgram", "Параметры").toStdString());
    tolvarin::frontend::OptionValues values;
    tolvarin::frontend::addRegistryOptions(app, tolvarin::frontend::kWindowProgram,
                                           tolvarin::frontend::OptionCommand::Program, values);
    CommandLineAnswer answer;
    bool help = false;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        help = true;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "tolvarin: %s%s\n", tolvarin::usageErrorText(error, app).c_str(),
                     uiText("tolvarin::WindowProgram", " (см. --help)").toLocal8Bit().constData());
        answer.exitCode = 2;
        return answer;
    }
    const bool version = values.given("window.version");
    if (!help && !version) {
        std::string programFolder = values.text("window.program-folder");
        if (const std::string& drive = values.text("window.drive"); !drive.empty()) {
            const QString path = QString::fromStdString(drive);
            answer.options.drive = tolvarin::folderRealPath(path);
            if (!answer.options.drive) {
                std::fprintf(stderr, "%s\n",
                             uiText("tolvarin::WindowProgram", "tolvarin: нет такой папки: %1")
                                 .arg(path)
                                 .toLocal8Bit()
                                 .constData());
                answer.exitCode = 2;
                return answer;
            }
        }
        if (programFolder.empty()) programFolder = tolvarin::programFolderVariable().toStdString();
        if (!programFolder.empty()) {
            const QString path = QString::fromStdString(programFolder);
            std::optional<QString> resolved = tolvarin::folderRealPath(path);
            if (!resolved) {
                std::fprintf(
                    stderr, "%s\n",
                    uiText("tolvarin::WindowProgram", "tolvarin: нет такой папки программы: %1")
                        .arg(path)
                        .toLocal8Bit()
                        .constData());
                answer.exitCode = 2;
                return answer;
            }
            if (*resolved == QStringLiteral("/")) resolved->clear();
            answer.options.programFolder = resolved;
        }
        return answer;
    }
    tolvarin::ignoreBrokenPipe();
    const int outputErrno = tolvarin::writeStandardOutput(
        help ? app.help() : std::string("tolvarin " TOLVARIN_VERSION "\n"));
    // A reader that went away (`tolvarin --help | head -1`) chose to stop reading.
    answer.exitCode = 0;
    if (outputErrno == 0 || outputErrno == EPIPE) return answer;
    std::fprintf(stderr, "tolvarin: не удалось записать в стандартный вывод: %s\n",
                 std::strerror(outputErrno));
    answer.exitCode = 5;
    return answer;
}

}  // namespace

int main(int argc, char** argv) {
    tolvarin::openClosedStandardStreams();
    if (!displayAvailable()) return runCommandLineFrontEnd(argc, argv);
    const tolvarin::Language language =
        tolvarin::chosenLanguage(tolvarin::languageOption(argc, argv));
    tolvarin::useLanguage(language);
    WindowOptions options;
    try {
        const CommandLineAnswer answer = answerOnTheCommandLine(argc, argv);
        if (answer.exitCode) return *answer.exitCode;
        options = answer.options;
    } catch (...) {
        // Reading the options fails only when memory has run out: no window can open then.
        std::fputs("tolvarin: не удалось разобрать параметры.\n", stderr);
        return 2;
    }

    QApplication application(argc, argv);
    // Now that there is an application, its tr() speaks the language too.
    tolvarin::useLanguage(language);
    // In English Qt's own texts (the message boxes' buttons, the folder dialog) stay its own.
    if (language == tolvarin::Language::Russian) {
        tolvarin::installQtRussianTranslations(application);
    }
    const tolvarin::ProgramFolders folders = tolvarin::programFoldersInUse(options.programFolder);
    tolvarin::PosixFileSystem fileSystem;
    tolvarin::WholeSecondClock clock;
    tolvarin::AlsaTone tone;
    tolvarin::MessageBoxPrompt messages;
    tolvarin::FolderDialogChooser folderChooser;
    // Every run is recorded in the history, TOLVARIN_HISTORY or the user's data folder; Qt SQL
    // is readied here, before the runs' worker thread first uses it. A database that cannot be
    // used costs no run: the window says so once.
    tolvarin::prepareHistoryDriver();
    tolvarin::ExportFileDialogChooser exportFiles;
    tolvarin::WindowHistory history(tolvarin::historyPathFromEnvironment(),
                                    tolvarin::ClockKind::WholeSecond, exportFiles);
    tolvarin::FormMainServices services{fileSystem, clock,         tone,
                                        messages,   folderChooser, folders.folder};
    services.history = &history;
    services.folderDrive = options.drive;
    services.readProfile = tolvarin::frontend::profileKeys;
    services.profileFolders = tolvarin::frontend::profileFolders();
    if (folders.scratchFolder != folders.folder) services.scratchFolder = folders.scratchFolder;
    tolvarin::Form_Main* shown = nullptr;
    services.askYesNo = [&shown](const QString& question) {
        return QMessageBox::question(shown, tolvarin::kApplicationTitle, question) ==
               QMessageBox::Yes;
    };
    tolvarin::Form_Main window(services);
    shown = &window;
    window.show();
    return application.exec();
}
