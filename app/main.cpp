// The window program. On a machine without a display it hands over to the command-line
// front-end, which runs with the window's default settings.

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/program_folder.h"
#include "platform/terminal.h"
#include "platform/tone.h"
#include "window/folder_chooser.h"
#include "window/form_main.h"
#include "window/message_box_prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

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
    std::fprintf(stderr,
                 "tolvarin: нет дисплея (DISPLAY и WAYLAND_DISPLAY не заданы), запускается %s с "
                 "настройками окна по умолчанию.\n",
                 cli.toLocal8Bit().constData());
    std::fflush(stderr);
    // The front-end shares this program's standard input, output and error.
    const int exitCode = QProcess::execute(cli, {});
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

}  // namespace

int main(int argc, char** argv) {
    tolvarin::openClosedStandardStreams();
    if (!displayAvailable()) return runCommandLineFrontEnd(argc, argv);

    QApplication application(argc, argv);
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
