// The window program. On a machine without a display it hands over to the command-line
// front-end with the options it was given; with none, that runs with the window's defaults.

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/program_folder.h"
#include "platform/terminal.h"
#include "platform/tone.h"
#include "trap/error_report.h"
#include "window/folder_chooser.h"
#include "window/form_main.h"
#include "window/message_box_prompt.h"
#include "window/qt_translations.h"

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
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
    if (!QFileInfo::exists(beside)) {
        const QString built = QStringLiteral(TOLVARIN_CLI_BUILD_PATH);
        if (QFileInfo::exists(built)) return built;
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
    const int exitCode = QProcess::execute(cli, arguments);
    // -2: the front-end could not be started; -1: it was started but crashed.
    if (exitCode == -2) {
        std::fprintf(stderr, "tolvarin: не удалось запустить %s.\n", cli.toLocal8Bit().constData());
        return 127;
    }
    if (exitCode < 0) {
        std::fprintf(stderr, "tolvarin: %s завершилась аварийно.\n", cli.toLocal8Bit().constData());
        return 134;
    }
    return exitCode;
}

// --help and --version, answered without opening a window; every other argument is left to Qt
// (-platform, -style and the like). Empty when the window is to open.
std::optional<int> answerOnTheCommandLine(int argc, char** argv) {
    bool version = false;
    CLI::App app{
        "tolvarin: the window of Tolvarin, which measures how fast a file system creates many "
        "small files.\n"
        "Without a display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset) it runs "
        "tolvarin-cli with the options given here instead; see tolvarin-cli --help."};
    app.allow_extras();
    app.add_flag("--version", version, "print the version and exit");
    bool help = false;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        help = true;
    } catch (const CLI::ParseError&) {
        return std::nullopt;
    }
    if (!help && !version) return std::nullopt;
    tolvarin::ignoreBrokenPipe();
    std::cout << (help ? app.help() : tolvarin::kApplicationTitle.toStdString() + "\n");
    const int outputErrno = tolvarin::flushStandardOutput();
    // A reader that went away (`tolvarin --help | head -1`) chose to stop reading.
    if (outputErrno == 0 || outputErrno == EPIPE) return 0;
    std::fprintf(stderr, "tolvarin: не удалось записать в стандартный вывод: %s\n",
                 std::strerror(outputErrno));
    return 5;
}

}  // namespace

int main(int argc, char** argv) {
    tolvarin::openClosedStandardStreams();
    if (!displayAvailable()) return runCommandLineFrontEnd(argc, argv);
    try {
        if (const std::optional<int> exitCode = answerOnTheCommandLine(argc, argv)) {
            return *exitCode;
        }
    } catch (...) {
        // Reading the options fails only when memory has run out: no window can open then.
        std::fputs("tolvarin: не удалось разобрать параметры.\n", stderr);
        return 2;
    }

    QApplication application(argc, argv);
    tolvarin::installQtRussianTranslations(application);
    tolvarin::PosixFileSystem fileSystem;
    tolvarin::WholeSecondClock clock;
    tolvarin::AlsaTone tone;
    tolvarin::MessageBoxPrompt messages;
    tolvarin::FolderDialogChooser folderChooser;
    const tolvarin::FormMainServices services{
        fileSystem, clock, tone, messages, folderChooser, tolvarin::executableFolder()};
    tolvarin::Form_Main window(services);
    window.show();
    return application.exec();
}
