// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatting/formatting_launcher.h"
#include "formatting/module_process.h"
#include "platform/file_system.h"
#include "support/expected_texts.h"
#include "support/stub_utility.h"
#include "trap/prompt.h"
#include "trap/vb_error.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace tolvarin;
using tolvarin::testing::markerLines;
using tolvarin::testing::writeStubUtility;

namespace {

// Checks, with Qt Test, how the formatting utility is chosen by the system's major version, how it
// is run to its end, and how a check box locks or opens two lists. Stub programs in a temporary
// folder leave marker lines that show what was started and whether it finished. Hand-written
// doubles record the message boxes and the list calls, so each test calls the handler and then
// compares the recorded text. Each test makes its own doubles and folders, so no state passes
// between rows.
class RecordingPrompt final : public Prompt {
public:
    void showMessage(const QString& text, const QString& title) override {
        messages.append(title + QStringLiteral(": ") + text);
    }
    QStringList messages;
};

// Records what the launcher does to the two lists, in order; can fail at a chosen call.
class RecordingLists final : public FormatLists {
public:
    void setListLocked(FormatList list, bool locked) override {
        record(QStringLiteral("%1 %2").arg(locked ? "lock" : "unlock", name(list)));
    }
    void setListEnabled(FormatList list, bool enabled) override {
        record(QStringLiteral("%1 %2").arg(enabled ? "enable" : "disable", name(list)));
    }
    QStringList calls;
    // The default of -1 equals no list size, so nothing fails unless a test sets it.
    int failAtCall = -1;  // 0-based

private:
    static QString name(FormatList list) {
        return list == FormatList::Combo_File_System ? QStringLiteral("Combo_File_System")
                                                     : QStringLiteral("Combo_Cluster_Size");
    }
    // The size before appending is the 0-based index of the current call. The throw comes before
    // the append, so a failing call leaves no entry: with failAtCall 2, calls ends up holding the
    // two that succeeded.
    void record(const QString& call) {
        if (calls.size() == failAtCall) throw VbError(kErrInvalidCall);
        calls.append(call);
    }
};

// The braces zero the remaining fields, so a test varies the major version alone.
OSVERSIONINFO versionWithMajor(std::uint32_t major) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    info.dwMajorVersion = major;
    return info;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data only supplies the rows for the
// slot it is named after.
class FormattingLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void utilityFollowsMajorVersion_data() {
        QTest::addColumn<uint>("major");
        QTest::addColumn<QString>("expected");
        // A failed query counts as major 0 and so falls on the old side; the choice changes
        // between 5 and 6.
        QTest::newRow("failed query") << 0u << "/prog/format_xp.com";
        QTest::newRow("5") << 5u << "/prog/format_xp.com";
        QTest::newRow("6") << 6u << "/prog/format_7.com";
        QTest::newRow("10") << 10u << "/prog/format_7.com";
    }
    void utilityFollowsMajorVersion() {
        QFETCH(uint, major);
        QFETCH(QString, expected);
        QCOMPARE(formatUtilityPath(QStringLiteral("/prog"), major), expected);
    }

    // The button starts the utility that suits the version, only that one, and returns after
    // it has ended.
    void formatRunsTheSuitingUtilityToItsEnd_data() {
        QTest::addColumn<uint>("major");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("started");  // empty: nothing may start
        // With both utilities there, only the version can decide which one starts.
        QTest::newRow("new system, both there")
            << 10u << QStringList{"format_xp.com", "format_7.com"} << "format_7.com";
        QTest::newRow("old system, both there")
            << 5u << QStringList{"format_xp.com", "format_7.com"} << "format_xp.com";
        // The other utility is no substitute: when the suiting one is missing, nothing starts and
        // no message appears.
        QTest::newRow("new system, only the old one")
            << 6u << QStringList{"format_xp.com"} << QString();
        QTest::newRow("old system, only the new one")
            << 0u << QStringList{"format_7.com"} << QString();
        QTest::newRow("none there") << 6u << QStringList{} << QString();
    }
    void formatRunsTheSuitingUtilityToItsEnd() {
        QFETCH(uint, major);
        QFETCH(QStringList, present);
        QFETCH(QString, started);
        QTemporaryDir programFolder;
        QVERIFY(programFolder.isValid());
        for (const QString& name : present) QVERIFY(writeStubUtility(programFolder.filePath(name)));

        PosixFileSystem fileSystem;
        RecordingPrompt prompt;
        Command_Format_Click(versionWithMajor(major), programFolder.path(), fileSystem, prompt);

        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
        const QStringList lines = markerLines(programFolder.path());
        if (started.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
            return;
        }
        // One utility leaves two lines, so this count also rules out a second one having run. It
        // must precede the indexing below.
        QCOMPARE(lines.size(), 2);
        // The utility gets no arguments and inherits the caller's working directory, not the
        // program folder.
        QCOMPARE(lines[0],
                 QStringLiteral("started %1 args=0 pwd=%2").arg(started, QDir::currentPath()));
        // The marker is read right after the handler returns, with no waiting here, so this line
        // is present only if the handler waited for the utility.
        QCOMPARE(lines[1], QStringLiteral("ended"));
    }

    void startThatFailsReturnsSilently_data() {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("no such program") << false;
        QTest::newRow("not executable") << true;
    }
    void startThatFailsReturnsSilently() {
        QFETCH(bool, fileThere);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("format_7.com"));
        // QFile creates the file without execute permission, which makes the start fail. The block
        // closes the file before the launch, so its content is complete on disk.
        if (fileThere) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // If the script did run, it would leave a marker beside itself.
            file.write("#!/bin/sh\necho ran > \"$(dirname \"$0\")/marker\"\n");
        }
        RecordingPrompt prompt;
        Run_Process_And_Wait(path, QString(), prompt);
        QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join('\n')));
        QVERIFY(markerLines(folder.path()).isEmpty());
    }

    void checkBoxSetsTheListsInOrder_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("calls");
        const QStringList open = {"unlock Combo_File_System", "unlock Combo_Cluster_Size",
                                  "enable Combo_File_System", "enable Combo_Cluster_Size"};
        const QStringList shut = {"lock Combo_File_System", "lock Combo_Cluster_Size",
                                  "disable Combo_File_System", "disable Combo_Cluster_Size"};
        QTest::newRow("checked") << 1 << open;
        QTest::newRow("unchecked") << 0 << shut;
        // Only 1 opens the lists; 2 shuts them just as 0 does.
        QTest::newRow("any other value") << 2 << shut;
    }
    void checkBoxSetsTheListsInOrder() {
        QFETCH(int, value);
        QFETCH(QStringList, calls);
        RecordingLists lists;
        RecordingPrompt prompt;
        Check_Drive_Format_Click(value, lists, prompt);
        QCOMPARE(lists.calls, calls);
        QVERIFY(prompt.messages.isEmpty());
    }

    // A failing step is reported with the label of that step and ends the handler.
    void checkBoxReportsTheFailedLine_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("failAtCall");
        QTest::addColumn<int>("line");
        QTest::newRow("unlock of the second list") << 1 << 1 << 4;
        QTest::newRow("enable of the first list") << 1 << 2 << 5;
        QTest::newRow("lock of the first list") << 0 << 0 << 8;
        QTest::newRow("disable of the second list") << 0 << 3 << 11;
    }
    void checkBoxReportsTheFailedLine() {
        QFETCH(int, value);
        QFETCH(int, failAtCall);
        QFETCH(int, line);
        RecordingLists lists;
        lists.failAtCall = failAtCall;
        RecordingPrompt prompt;
        Check_Drive_Format_Click(value, lists, prompt);
        // Equals the number of calls that succeeded before the failing one.
        QCOMPARE(lists.calls.size(), failAtCall);
        const QString report =
            expected::kApplicationTitle + QStringLiteral(": ") +
            expected::errorReport(QStringLiteral("Check_Drive_Format_Click"), 5,
                                  QStringLiteral("Неверный вызов процедуры или неверный аргумент"),
                                  line);
        // Comparing the whole list also requires that the failure is reported exactly once.
        QCOMPARE(prompt.messages, QStringList{report});
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(FormattingLauncherTest)
#include "formatting_launcher_test.moc"
