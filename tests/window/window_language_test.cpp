// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the languages it speaks, and what assistive tools read of it.

#include "charts/run_chart_window.h"
#include "language/user_language.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window/history_dialog.h"
#include "window/window_history.h"
#include "window_test_support.h"

#include <QAbstractAxis>
#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace tolvarin {
namespace {

using testing::control;
using testing::WindowServices;

// A text box and the label that names it, as the window lays them out.
struct NamedField {
    const char* box;
    const char* label;
};
const NamedField kFields[] = {{"Text_Combination", "Label_Combination"},
                              {"Text_Size", "Label_Size"},
                              {"Text_Files_Portion", "Label_Files_Portion"},
                              {"Text_Portion_Count", "Label_Count"},
                              {"Text_Measurement_Count", "Label_Measurement_Count"},
                              {"Text_Portion_Difference_Max", "Label_Portion_Difference_Max"}};

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

// The history dialog's export goes nowhere here.
class NoExportFile final : public ExportFileChooser {
public:
    QString chooseExportFile(QWidget*, const QString&, const QString&) override { return {}; }
};

// Every label of a window names the control it is the buddy of, and every control a screen
// reader can reach has a name.
void checkLabelsAndNames(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->text().contains(QLatin1Char('&'))) continue;
        QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
    }
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window)) continue;
        if (control->parentWidget() == nullptr || qobject_cast<QLabel*>(control) != nullptr) {
            continue;
        }
        // A scroll area's frame and bars belong to the view that names itself.
        if (control->objectName().isEmpty() ||
            control->objectName().startsWith(QLatin1String("qt_"))) {
            continue;
        }
        QVERIFY2(!accessibleName(control).isEmpty(), qPrintable(control->objectName()));
    }
}

class WindowLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(useLanguage(Language::Russian)); }

    // A screen reader names each of the six text boxes by the caption of its label.
    void eachTextFieldIsNamedByItsLabel() {
        QTemporaryDir programFolder;
        WindowServices services;
        Form_Main form(services.services(programFolder.path()));
        for (const NamedField& field : kFields) {
            auto* box = control<QLineEdit>(form, field.box);
            auto* label = control<QLabel>(form, field.label);
            QCOMPARE(label->buddy(), box);
            QCOMPARE(accessibleName(box), label->text());
            QVERIFY2(!box->accessibleDescription().isEmpty(), field.box);
        }
        // Qt reads out a list's current entry; its name is there for the tools that ask for it.
        QCOMPARE(control<QWidget>(form, "Drive")->accessibleName(), QStringLiteral("Диск"));
        QCOMPARE(accessibleName(control<QWidget>(form, "List_Times")),
                 QStringLiteral("Окно результатов"));
        QCOMPARE(accessibleName(control<QWidget>(form, "Command_Test_One")),
                 QStringLiteral("Начать создание файлов"));
    }

    // In English the window's own texts change; the results list's line, the title and the run's
    // messages are the system's and stay as they are.
    void englishChangesTheChromeOnly() {
        QVERIFY(useLanguage(Language::English));
        QTemporaryDir programFolder;
        WindowServices services;
        Form_Main form(services.services(programFolder.path()));
        QCOMPARE(control<QPushButton>(form, "Command_Test_One")->text(),
                 QStringLiteral("Start creating files"));
        QCOMPARE(control<QLabel>(form, "Label_Size")->text(), QStringLiteral("File size, bytes"));
        QCOMPARE(control<QCheckBox>(form, "Check_Log_Full")->text(),
                 QStringLiteral("Detailed log"));
        QCOMPARE(accessibleName(control<QWidget>(form, "Text_Size")),
                 QStringLiteral("File size, bytes"));
        QCOMPARE(control<QWidget>(form, "List_Times")->toolTip(),
                 QStringLiteral("Program folder (Лог.txt): ") + programFolder.path());
        QCOMPARE(control<QListWidget>(form, "List_Times")->item(0)->text(),
                 QStringLiteral("Окно результатов."));
        QVERIFY(form.windowTitle().startsWith(QStringLiteral("Tolvarin v.1.0 FINAL")));

        // Back in Russian, a new window is the Russian one, byte for byte.
        QVERIFY(useLanguage(Language::Russian));
        Form_Main russian(services.services(programFolder.path()));
        QCOMPARE(control<QPushButton>(russian, "Command_Test_One")->text(),
                 QStringLiteral("Начать создание файлов"));
        QCOMPARE(control<QLabel>(russian, "Label_Size")->text(),
                 QStringLiteral("Размер файла, байтов"));
    }

    // The history dialog and the chart window, in Russian by default and in English on request;
    // their labels take the focus to their controls, and each control has a name.
    void theHistoryDialogAndTheChartWindowSpeakBothLanguages() {
        QTemporaryDir folder;
        NoExportFile noExport;
        WindowHistory history(folder.filePath(QStringLiteral("history.sqlite")), ClockKind::Precise,
                              noExport);
        testing::RecordingMessages messages;
        {
            HistoryDialog russian(history, messages);
            QCOMPARE(russian.windowTitle(), QStringLiteral("История запусков"));
            QCOMPARE(control<QPushButton>(russian, "Command_Close")->text(),
                     QStringLiteral("За&крыть"));
            auto* table = control<QTableView>(russian, "Table_Runs");
            QCOMPARE(
                table->model()->headerData(HistoryDialog::DriveColumn, Qt::Horizontal).toString(),
                QStringLiteral("Диск"));
            QCOMPARE(control<QLabel>(russian, "Label_Runs")->buddy(), table);
            QCOMPARE(control<QLabel>(russian, "Label_Run")->buddy(),
                     control<QPlainTextEdit>(russian, "Text_Run"));
            QCOMPARE(accessibleName(table), QStringLiteral("Запуски"));
            QCOMPARE(control<QLabel>(russian, "Label_History_State")->text(),
                     QStringLiteral("История: ") +
                         folder.filePath(QStringLiteral("history.sqlite")) +
                         QStringLiteral(": истории там нет"));
            checkLabelsAndNames(russian);
            RunChartWindow chart;
            QCOMPARE(chart.windowTitle(), QStringLiteral("График"));
            QCOMPARE(chart.chart().axes(Qt::Horizontal).front()->titleText(),
                     QStringLiteral("Порция"));
            checkLabelsAndNames(chart);
            QCOMPARE(control<QComboBox>(chart, "Chart_Quantity")->accessibleName(),
                     QStringLiteral("По вертикали"));
        }

        QVERIFY(useLanguage(Language::English));
        HistoryDialog english(history, messages);
        QCOMPARE(english.windowTitle(), QStringLiteral("Run history"));
        QCOMPARE(control<QPushButton>(english, "Command_Compare")->text(),
                 QStringLiteral("Co&mpare"));
        QCOMPARE(control<QTableView>(english, "Table_Runs")
                     ->model()
                     ->headerData(HistoryDialog::DriveColumn, Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Drive"));
        QCOMPARE(control<QLabel>(english, "Label_History_State")->text(),
                 QStringLiteral("History: ") + folder.filePath(QStringLiteral("history.sqlite")) +
                     QStringLiteral(": no history there"));
        QCOMPARE(historyWarningText(QStringLiteral("x")),
                 QStringLiteral("The run history cannot be used, runs are not recorded in it: x."));
        english.setChartViewer([](const std::vector<RunChartData>&) {});
        QCOMPARE(control<QPushButton>(english, "Command_Chart")->text(), QStringLiteral("C&hart"));
        checkLabelsAndNames(english);
        RunChartWindow chart;
        QCOMPARE(chart.windowTitle(), QStringLiteral("Chart"));
        QCOMPARE(chart.chart().title(), QStringLiteral("No run yet"));
        QCOMPARE(chart.chart().axes(Qt::Horizontal).front()->titleText(),
                 QStringLiteral("Portion"));
        QCOMPARE(chart.chart().axes(Qt::Vertical).front()->titleText(),
                 QStringLiteral("Portion time, s"));
        QCOMPARE(control<QPushButton>(chart, "Chart_Save")->text(), QStringLiteral("&Save image…"));
        QCOMPARE(control<QComboBox>(chart, "Chart_Quantity")->accessibleName(),
                 QStringLiteral("Vertical axis"));

        // The main window's own buttons for them.
        WindowServices services;
        Form_Main form(services.services(folder.path()));
        QCOMPARE(control<QPushButton>(form, "Command_Chart")->text(), QStringLiteral("&Chart"));
    }

    void theResultsListNamesAScratchFolderOfItsOwn() {
        QTemporaryDir programFolder;
        WindowServices services;
        FormMainServices withScratch = services.services(programFolder.path());
        withScratch.scratchFolder = QStringLiteral("/home/u/.cache/tolvarin");
        Form_Main form(withScratch);
        QCOMPARE(control<QWidget>(form, "List_Times")->toolTip(),
                 QStringLiteral("Папка программы (Лог.txt): ") + programFolder.path() +
                     QStringLiteral("\nФайл File.tmp: /home/u/.cache/tolvarin"));
    }

    // A drive the user may write (root may write them all) gets no question: the run goes on
    // as it always has.
    void aWritableDriveIsNotQuestioned() {
        QTemporaryDir programFolder;
        QTemporaryDir drive;
        WindowServices services;
        FormMainServices asking = services.services(programFolder.path());
        int asked = 0;
        asking.askYesNo = [&asked](const QString&) {
            ++asked;
            return true;
        };
        Form_Main form(asking);
        control<DriveSelector>(form, "Drive")->addFolderDrive(drive.path());
        control<QLineEdit>(form, "Text_Files_Portion")->setText(QStringLiteral("9999"));
        QTest::mouseClick(control<QPushButton>(form, "Command_Test_One"), Qt::LeftButton);
        QVERIFY(testing::waitForJobEnd(form));
        QCOMPARE(asked, 0);
        QCOMPARE(services.messages.messages.size(), std::size_t{1});
    }
};

}  // namespace
}  // namespace tolvarin

QTEST_MAIN(tolvarin::WindowLanguageTest)
#include "window_language_test.moc"
