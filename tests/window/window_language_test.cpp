// The window in the languages it speaks, and what assistive tools read of it.

#include "charts/run_chart_data.h"
#include "charts/run_chart_window.h"
#include "language/user_language.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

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
        // The chart window and what it draws, down to the legend.
        QCOMPARE(control<QPushButton>(form, "Command_Chart")->text(), QStringLiteral("Chart"));
        RunChartWindow chartWindow;
        QCOMPARE(chartWindow.windowTitle(), QStringLiteral("Chart"));
        QCOMPARE(control<QPushButton>(chartWindow, "Chart_Save")->text(),
                 QStringLiteral("Save image…"));
        QCOMPARE(control<QComboBox>(chartWindow, "Chart_Quantity")->itemText(1),
                 QStringLiteral("Files per second"));
        RunChartData run;
        run.label = QStringLiteral("/mnt, ext4, 2026-12-22 09:00");
        run.filesPerPortion = 10;
        run.portions = 2;
        run.passSeconds = {{0.5, 0.25}};
        run.analysis = {AnalysedPortion{2, 0.25, false}};
        run.toleratedSeconds = 0.05;
        chartWindow.showRuns({run});
        QChart& chart = chartWindow.chart();
        QCOMPARE(chart.axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Portion"));
        QCOMPARE(chart.axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Portion time, s"));
        QStringList names;
        for (QAbstractSeries* series : chart.series()) names.append(series->name());
        QCOMPARE(names, (QStringList{QStringLiteral("Tolerance ±0.05 s"), QStringLiteral("Pass 1"),
                                     QStringLiteral("Average over the passes"),
                                     QStringLiteral("Portions with a warning")}));

        // Back in Russian, a new window is the Russian one, byte for byte.
        QVERIFY(useLanguage(Language::Russian));
        Form_Main russian(services.services(programFolder.path()));
        QCOMPARE(control<QPushButton>(russian, "Command_Test_One")->text(),
                 QStringLiteral("Начать создание файлов"));
        QCOMPARE(control<QLabel>(russian, "Label_Size")->text(),
                 QStringLiteral("Размер файла, байтов"));
        QCOMPARE(control<QPushButton>(russian, "Command_Chart")->text(), QStringLiteral("График"));
        RunChartWindow russianChart;
        QCOMPARE(control<QPushButton>(russianChart, "Chart_Save")->text(),
                 QStringLiteral("Сохранить изображение…"));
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
