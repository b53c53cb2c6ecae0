// SPDX-License-Identifier: GPL-3.0-or-later
// The built window program's command line: --help and --version are answered without a window,
// and without a display every option goes on to tolvarin-cli.

#include "support/folder_contents.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the window program with `arguments` in `folder`. Its files may not grow beyond empty: a
// program that wrongly started a run dies at the run's first write instead of filling a disk.
Outcome runWindowProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                         const QString& folder) {
    QProcess process;
    process.setProgram(QStringLiteral(TOLVARIN_WINDOW_PATH));
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setChildProcessModifier([] {
        const rlimit noGrowth{0, 0};
        setrlimit(RLIMIT_FSIZE, &noGrowth);
    });
    process.start();
    Outcome outcome;
    // The limit only keeps a window that opened from hanging the suite.
    outcome.finished = process.waitForFinished(60000);
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished();
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

}  // namespace

class WindowProgramTest : public QObject {
    Q_OBJECT

private slots:
    // No display: `tolvarin --help` is the front-end's help, and no run starts.
    void withoutADisplayOptionsGoToTheCommandLine() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString program = scratch.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkdir(program));
        const Outcome outcome = runWindowProgram(
            {QStringLiteral("--help"), QStringLiteral("--program-folder"), program},
            withoutDisplay(), scratch.path());
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY2(outcome.out.startsWith("tolvarin-cli: "), outcome.out.constData());
        QVERIFY(outcome.out.contains("--program-folder"));
        QVERIFY(outcome.out.contains("--drive"));
        QCOMPARE(tolvarin::testing::everythingBelow(program), QStringList());
        QCOMPARE(tolvarin::testing::everythingBelow(scratch.path()),
                 QStringList{QStringLiteral("program")});

        const Outcome version =
            runWindowProgram({QStringLiteral("--version")}, withoutDisplay(), scratch.path());
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QByteArray("tolvarin-cli " TOLVARIN_VERSION "\n"));
    }

    // No display: how the front-end ended is how the window program ends. A usage error's code
    // comes through; a front-end that a signal ended (here at its first write, past the size
    // limit) is reported and leaves 134.
    void withoutADisplayTheFrontEndsEndIsTheProgramsEnd() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString program = scratch.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkdir(program));

        const Outcome usage = runWindowProgram({QStringLiteral("--no-such-option")},
                                               withoutDisplay(), scratch.path());
        QVERIFY(usage.finished);
        QCOMPARE(usage.exitCode, 2);
        QVERIFY2(usage.err.contains("tolvarin-cli: "), usage.err.constData());

        const Outcome killed = runWindowProgram(
            {QStringLiteral("--drive"), scratch.path(), QStringLiteral("--program-folder"), program,
             QStringLiteral("--no-history")},
            withoutDisplay(), scratch.path());
        QVERIFY(killed.finished);
        QCOMPARE(killed.exitCode, 134);
        QVERIFY2(killed.err.endsWith("tolvarin-cli завершилась аварийно.\n"),
                 killed.err.constData());
    }

    // With a display the window program answers --help and --version itself and opens no
    // window.
    void withADisplayHelpAndVersionOpenNoWindow() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        const Outcome version =
            runWindowProgram({QStringLiteral("--version")}, environment, scratch.path());
        QVERIFY(version.finished);
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QByteArray("tolvarin " TOLVARIN_VERSION "\n"));
        const Outcome shortVersion =
            runWindowProgram({QStringLiteral("-V")}, environment, scratch.path());
        QCOMPARE(shortVersion.out, version.out);

        const Outcome help =
            runWindowProgram({QStringLiteral("--help")}, environment, scratch.path());
        QVERIFY(help.finished);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.startsWith("tolvarin: "), help.out.constData());
        QVERIFY(help.out.contains("--version"));
        QVERIFY(help.out.contains("tolvarin-cli --help"));
        QCOMPARE(tolvarin::testing::everythingBelow(scratch.path()), QStringList());

        // The help in English when asked for, by the option or by the variable.
        const Outcome english = runWindowProgram(
            {QStringLiteral("--help"), QStringLiteral("--language"), QStringLiteral("en")},
            environment, scratch.path());
        QVERIFY2(english.out.contains("Usage:"), english.out.constData());
        QVERIFY2(english.out.contains("show the version and exit"), english.out.constData());
        environment.insert(QStringLiteral("TOLVARIN_LANGUAGE"), QStringLiteral("en"));
        QCOMPARE(runWindowProgram({QStringLiteral("--help")}, environment, scratch.path()).out,
                 english.out);
    }

    // With a display a drive that is no folder is a usage error, said before any window opens.
    void withADisplayADriveThatIsNoFolderIsRefused() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString missing = scratch.filePath(QStringLiteral("no-such-card"));
        const Outcome refused =
            runWindowProgram({QStringLiteral("--drive"), missing}, environment, scratch.path());
        QVERIFY(refused.finished);
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.err,
                 (QStringLiteral("tolvarin: нет такой папки: ") + missing + QLatin1Char('\n'))
                     .toLocal8Bit());
        QCOMPARE(tolvarin::testing::everythingBelow(scratch.path()), QStringList());
        const Outcome help =
            runWindowProgram({QStringLiteral("--help")}, environment, scratch.path());
        QVERIFY(help.out.contains("--drive"));
    }
};

QTEST_GUILESS_MAIN(WindowProgramTest)
#include "window_program_test.moc"
