// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_window_test_support.h"
#include "charts/run_chart.h"
#include "charts/run_chart_window.h"
#include "engine/number_conversion.h"
#include "engine/run_texts.h"
#include "engine/text_format.h"
#include "platform/clock.h"
#include "platform/mounts.h"
#include "results/run_document.h"
#include "results/run_record.h"
#include "support/chart_checks.h"
#include "window/drive_selector.h"
#include "window/form_main.h"
#include "window_test_support.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace tolvarin;
using tolvarin::chart_testing::lineSeries;
using tolvarin::chart_testing::passesDrawnAt;
using tolvarin::testing::asList;
using tolvarin::testing::chartWindow;
using tolvarin::testing::completedRunDocument;
using tolvarin::testing::control;
using tolvarin::testing::waitForJobEnd;
using tolvarin::testing::WindowServices;
using tolvarin::testing::yValues;

namespace {

// The run's clock: each reading lies 1, 2 or 3 seconds after the one before, in turn, so that
// the passes' portions take whole seconds that differ from pass to pass. It keeps every reading
// it gave and can hold the run at a chosen reading until the test lets it go on.
class SteppingClock final : public Clock {
public:
    double now() override {
        std::size_t reading = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reading = readings_.size();
            seconds_ += static_cast<double>(reading % 3 + 1);
            readings_.push_back(seconds_ / kSecondsPerDay);
        }
        if (reading == holdAt) {
            held = true;
            while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        return readings_[reading];
    }
    void Sleep(unsigned milliseconds) override {
        std::lock_guard<std::mutex> lock(mutex_);
        seconds_ += milliseconds / 1000.0;
    }
    std::vector<double> readings() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return readings_;
    }

    std::size_t holdAt = static_cast<std::size_t>(-1);
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};

private:
    mutable std::mutex mutex_;
    double seconds_ = 3'900'000'000.0;
    std::vector<double> readings_;
};

constexpr int kPasses = 3;
constexpr int kPortions = 3;

// The durations the run took, from its clock: it reads the clock twice to wait for the start of
// a second, then once at every portion boundary, pass after pass.
std::vector<std::vector<double>> durationsOfTheStamps(const std::vector<double>& readings) {
    std::vector<std::vector<double>> durations(kPasses);
    const std::size_t first = readings.size() - kPasses * (kPortions + 1);
    for (int p = 0; p < kPasses; ++p) {
        for (int k = 1; k <= kPortions; ++k) {
            const std::size_t at = first + static_cast<std::size_t>(p * (kPortions + 1) + k);
            durations[static_cast<std::size_t>(p)].push_back((readings[at] - readings[at - 1]) *
                                                             60 * 60 * 24);
        }
    }
    return durations;
}

// Some pixel within `radius` of `at` has the hue of `colour`: a thin line blends with the white
// beneath it to a lighter colour of the same hue, and the grey of the grid has none.
bool hueNear(const QImage& image, QPointF at, const QColor& colour, int radius) {
    const QPoint centre = at.toPoint();
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (!image.rect().contains(p)) continue;
            const QColor pixel = image.pixelColor(p);
            if (pixel.hsvSaturation() < 60) continue;
            const int apart = std::abs(pixel.hsvHue() - colour.hsvHue()) % 360;
            if (std::min(apart, 360 - apart) <= 12) return true;
        }
    }
    return false;
}

}  // namespace

class FormMainChartTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir programFolder_;
    QTemporaryDir driveFolder_;
    WindowServices services_;
    SteppingClock clock_;
    std::unique_ptr<Form_Main> form_;

    void makeForm() {
        const FormMainServices services{services_.fileSystem,    clock_,
                                        services_.tone,          services_.messages,
                                        services_.folderChooser, programFolder_.path()};
        form_ = std::make_unique<Form_Main>(services);
        control<DriveSelector>(*form_, "Drive")->addFolderDrive(driveFolder_.path());
        control<QLineEdit>(*form_, "Text_Files_Portion")->setText(QStringLiteral("1"));
        control<QLineEdit>(*form_, "Text_Portion_Count")->setText(QString::number(kPortions));
        control<QLineEdit>(*form_, "Text_Measurement_Count")->setText(QString::number(kPasses));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

private slots:
    void cleanup() {
        clock_.released = true;
        if (form_) QVERIFY(waitForJobEnd(*form_));
        form_.reset();
        QVERIFY(chartWindow() == nullptr);
    }

    void theChartFollowsARealRunPassByPassAndShowsItsAnalysis() {
        makeForm();
        auto* chartButton = control<QPushButton>(*form_, "Command_Chart");
        QCOMPARE(chartButton->text(), QStringLiteral("&График"));
        QVERIFY(chartButton->isVisible());
        QVERIFY(chartWindow() == nullptr);
        QTest::mouseClick(chartButton, Qt::LeftButton);
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QChart& chart = window->chart();
        QCOMPARE(chart.title(), QStringLiteral("Прогона ещё не было"));
        QVERIFY(chart.series().isEmpty());

        // Held at the stamp of the second pass's second boundary: two readings to wait for the
        // start of a second, four stamps of the first pass, two of the second.
        clock_.holdAt = 2 + (kPortions + 1) + 2;
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Test_One"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return clock_.held.load(); }, 60000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                QLineSeries* second = lineSeries(chart, passSeriesName(1, 2));
                return second != nullptr && second->count() == 1;
            },
            10000));
        QVERIFY(form_->isBusy());
        // The button is off with the window's controls; the chart still takes input.
        QVERIFY(!chartButton->isEnabled());
        QVERIFY(!control<QPushButton>(*form_, "Command_Test_One")->isEnabled());
        QVERIFY(window->isEnabled());
        // Named by its drive, the drive's file system and the minute it started.
        const QString prefix = driveFolder_.path() + QStringLiteral(", ") +
                               fileSystemTypeHolding(driveFolder_.path()) + QStringLiteral(", ");
        QVERIFY2(chart.title().startsWith(prefix), qPrintable(chart.title()));
        const QDateTime started = QDateTime::fromString(chart.title().mid(prefix.size()),
                                                        QStringLiteral("yyyy-MM-dd HH:mm"));
        QVERIFY(started.isValid());
        QVERIFY(std::abs(started.secsTo(QDateTime::currentDateTime())) < 300);
        QCOMPARE(lineSeries(chart, passSeriesName(1, 1))->count(), kPortions);
        QVERIFY(lineSeries(chart, passSeriesName(1, 3)) == nullptr);
        QVERIFY(lineSeries(chart, averageSeriesName(1)) == nullptr);
        clock_.released = true;
        QVERIFY(waitForJobEnd(*form_));
        QVERIFY(chartButton->isEnabled());

        // One line per pass, each with the durations the run's clock gave it.
        const std::vector<std::vector<double>> durations = durationsOfTheStamps(clock_.readings());
        // Whole seconds, each pass in another order (date-time values carry about a microsecond).
        const double expectedSeconds[kPasses][kPortions] = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}};
        for (int p = 0; p < kPasses; ++p) {
            for (int k = 0; k < kPortions; ++k) {
                QVERIFY(std::abs(durations[p][k] - expectedSeconds[p][k]) < 1e-4);
            }
        }
        for (int p = 0; p < kPasses; ++p) {
            QLineSeries* pass = lineSeries(chart, passSeriesName(1, p + 1));
            QVERIFY(pass != nullptr);
            QCOMPARE(yValues(pass), asList(durations[static_cast<std::size_t>(p)]));
            QCOMPARE(pass->at(0).x(), 1.0);
            QCOMPARE(pass->at(kPortions - 1).x(), double(kPortions));
        }
        QVERIFY(lineSeries(chart, passSeriesName(1, kPasses + 1)) == nullptr);

        // The averages are those of the run's own result lines.
        QLineSeries* average = lineSeries(chart, averageSeriesName(1));
        QVERIFY(average != nullptr);
        QStringList shown;
        QLocale locale = QLocale::system();
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        for (const QPointF& point : average->points()) {
            shown.append(texts::kPortionAverage + QString::number(point.x()) +
                         QStringLiteral(": ") + formatDouble(roundHalfEven(point.y(), 3), locale) +
                         texts::kSeconds);
        }
        QStringList reported;
        for (const QString& line : form_->resultsList().lines()) {
            if (line.startsWith(texts::kPortionAverage)) reported.append(line);
        }
        QCOMPARE(shown, reported);

        // What the window shows: each pass in its colour where the chart puts its points.
        auto* view = window->findChild<QChartView*>(QStringLiteral("Chart_View"));
        QVERIFY(view != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return view->isVisible(); }));
        QTest::qWait(50);
        const QImage shownImage = view->viewport()->grab().toImage();
        QVERIFY(passesDrawnAt(shownImage, chart, [&](QPointF position) {
            return QPointF(view->mapFromScene(chart.mapToScene(position)));
        }));
    }

    // Opened after a run, the chart window shows that run, with its passes and its analysis.
    void aChartOpenedAfterARunShowsThatRun() {
        makeForm();
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Test_One"), Qt::LeftButton);
        QVERIFY(waitForJobEnd(*form_));
        QVERIFY(chartWindow() == nullptr);
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Chart"), Qt::LeftButton);
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QChart& chart = window->chart();
        QVERIFY2(chart.title().startsWith(driveFolder_.path() + QStringLiteral(", ")),
                 qPrintable(chart.title()));
        const std::vector<std::vector<double>> durations = durationsOfTheStamps(clock_.readings());
        for (int p = 0; p < kPasses; ++p) {
            QCOMPARE(yValues(lineSeries(chart, passSeriesName(1, p + 1))),
                     asList(durations[static_cast<std::size_t>(p)]));
        }
        QVERIFY(lineSeries(chart, averageSeriesName(1)) != nullptr);
    }

    void pastRunsOfTheHistoryOverlayInOneColourEach() {
        makeForm();
        const std::vector<std::vector<double>> card = {{0.30, 0.32, 0.31}, {0.29, 0.33, 0.30}};
        const std::vector<std::vector<double>> disk = {{0.10, 0.11, 0.12}, {0.14, 0.15, 0.13}};
        const QDateTime morning(QDate(2026, 12, 21), QTime(9, 30), Qt::OffsetFromUTC, 3600);
        form_->showPastRunsInChart(
            {completedRunDocument(QStringLiteral("/media/card"), QStringLiteral("vfat"), morning,
                                  card, 10000),
             completedRunDocument(QStringLiteral("/mnt/disk"), QStringLiteral("ext4"),
                                  morning.addDays(1), disk, 10000)});
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QChart& chart = window->chart();
        QCOMPARE(chart.title(), QStringLiteral("Сравнение прогонов"));

        // Each run's passes with the durations it recorded, in the run's one colour.
        const std::vector<std::vector<double>>* recorded[] = {&card, &disk};
        QColor colours[2];
        for (int r = 0; r < 2; ++r) {
            colours[r] = lineSeries(chart, passSeriesName(r + 1, 1))->pen().color();
            for (int p = 0; p < 2; ++p) {
                QLineSeries* pass = lineSeries(chart, passSeriesName(r + 1, p + 1));
                QVERIFY(pass != nullptr);
                QCOMPARE(yValues(pass), asList((*recorded[r])[static_cast<std::size_t>(p)]));
                QCOMPARE(pass->pen().color(), colours[r]);
            }
        }
        QVERIFY(colours[0] != colours[1]);
        QStringList legend;
        for (QLegendMarker* marker : chart.legend()->markers()) {
            if (marker->isVisible() &&
                marker->series()->objectName().startsWith(QStringLiteral("pass "))) {
                legend.append(marker->label());
            }
        }
        QCOMPARE(legend, (QStringList{QStringLiteral("/media/card, vfat, 2026-12-21 09:30"),
                                      QStringLiteral("/mnt/disk, ext4, 2026-12-22 09:30")}));

        // And on the screen: each run's first pass in its colour, and not the other's, halfway
        // between its first two portions.
        auto* view = window->findChild<QChartView*>(QStringLiteral("Chart_View"));
        QVERIFY(view != nullptr);
        QTest::qWait(50);
        const QImage shown = view->viewport()->grab().toImage();
        for (int r = 0; r < 2; ++r) {
            QLineSeries* pass = lineSeries(chart, passSeriesName(r + 1, 1));
            const QPointF middle = (pass->at(0) + pass->at(1)) / 2;
            const QPointF at =
                view->mapFromScene(chart.mapToScene(chart.mapToPosition(middle, pass)));
            QVERIFY2(hueNear(shown, at, colours[r], 2), qPrintable(pass->objectName()));
            QVERIFY(!hueNear(shown, at, colours[1 - r], 2));
        }
    }

    void theChartWindowKeepsItsSizeForTheSession() {
        makeForm();
        auto* chartButton = control<QPushButton>(*form_, "Command_Chart");
        QTest::mouseClick(chartButton, Qt::LeftButton);
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(640, 430);
        QTRY_COMPARE(window->size(), QSize(640, 430));
        window->close();
        QVERIFY(!window->isVisible());
        QTest::mouseClick(chartButton, Qt::LeftButton);
        QCOMPARE(chartWindow(), window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(640, 430));
        // The chart window never keeps the program running once the main window is closed.
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    }

    // "Сохранить изображение…" of the main window's chart window writes as every file the user
    // names is written: a link at the name is replaced, the device it names stays a device, and a
    // device at the name itself is refused with the reason.
    void theChartWindowSavesOverALinkAndLeavesTheDeviceAlone() {
        QTemporaryDir folder;
        const QByteArray device = folder.filePath(QStringLiteral("full")).toLocal8Bit();
        if (mknod(device.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            QSKIP("needs root to make a device node");
        }
        const QString picture = folder.filePath(QStringLiteral("chart.svg"));
        QCOMPARE(symlink(device.constData(), picture.toLocal8Bit().constData()), 0);
        makeForm();
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Chart"), Qt::LeftButton);
        RunChartWindow* window = chartWindow();
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->setImagePathChooser([&](QWidget*) { return picture; });
        QTest::mouseClick(control<QPushButton>(*window, "Chart_Save"), Qt::LeftButton);
        struct stat st;
        QCOMPARE(lstat(picture.toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(lstat(device.constData(), &st), 0);
        QVERIFY(S_ISCHR(st.st_mode));
        QCOMPARE(st.st_rdev, makedev(1, 7));

        const QString onDevice = QString::fromLocal8Bit(device) + QStringLiteral(".svg");
        QVERIFY(QFile::rename(QString::fromLocal8Bit(device), onDevice));
        QString error;
        QVERIFY(!window->saveImage(onDevice, &error));
        QCOMPARE(error, onDevice + QStringLiteral(": не обычный файл, а устройство"));
        QCOMPARE(lstat(onDevice.toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISCHR(st.st_mode));
    }

    // The next session's window (a new main window, as after a restart) opens its chart at the
    // size the last one left; the size lives in the configuration the test's environment names.
    void theChartWindowKeepsItsSizeForTheNextSession() {
        makeForm();
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Chart"), Qt::LeftButton);
        QVERIFY(chartWindow() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(chartWindow()));
        chartWindow()->resize(700, 470);
        QTRY_COMPARE(chartWindow()->size(), QSize(700, 470));
        form_.reset();
        QVERIFY(chartWindow() == nullptr);

        makeForm();
        QTest::mouseClick(control<QPushButton>(*form_, "Command_Chart"), Qt::LeftButton);
        QVERIFY(chartWindow() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(chartWindow()));
        QCOMPARE(chartWindow()->size(), QSize(700, 470));
    }
};

QTEST_MAIN(FormMainChartTest)
#include "form_main_chart_test.moc"
