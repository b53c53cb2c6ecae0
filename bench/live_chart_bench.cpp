// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart window costs a run: runs of the real engine on a real folder, in pairs, one with
// the chart window open and following the run as the main window has it follow (the portion
// feed on, the window redrawn from it every 250 ms on this thread), one without (the feed off,
// nothing drawn). Both time their portions with the precise clock.
//
// Usage: tolvarin-bench-live-chart DIR [PAIRS]
// Prints each pair's files per second and the median ratio "with the chart / without"; exits 1
// when the chart costs more than 2 %. Beside the rate by the clock it prints the rate by the run
// thread's own CPU time over the same portions: on a machine that other work keeps busy, the
// clock's rate says as much about the neighbours as about the chart, while the thread's CPU time
// shows what the chart costs the run itself (the feed's lock at the boundaries, caches, the
// window's thread taking a core the run wanted).

#include "engine/measurement_run.h"
#include "engine/results_list.h"
#include "engine/run_progress.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/random_source.h"
#include "platform/tone.h"
#include "window/live_run_chart.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace tolvarin;

constexpr int kFilesPerPortion = 20000;
constexpr int kPortions = 6;
constexpr int kPasses = 2;

// The CPU time the calling thread has used, in seconds.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The precise clock, keeping its readings and, beside each, the CPU time of the thread that read
// it (the run's): the run reads the clock only to wait for the start and at the portion
// boundaries, so the last readings are the boundaries' stamps. Both kinds of run keep them, so
// the keeping costs both the same.
class KeptReadings final : public Clock {
public:
    KeptReadings() {
        readings.reserve(1024);
        cpuSeconds.reserve(1024);
    }
    double now() override {
        readings.push_back(clock.now());
        cpuSeconds.push_back(threadCpuSeconds() / kSecondsPerDay);
        return readings.back();
    }
    void Sleep(unsigned milliseconds) override { clock.Sleep(milliseconds); }

    PreciseClock clock;
    std::vector<double> readings;
    std::vector<double> cpuSeconds;  // as date-time values too, so one reckoning serves both
};

class SilentPrompt final : public Prompt {
public:
    void showMessage(const QString& text, const QString&) override {
        std::fprintf(stderr, "live_chart_bench: %s\n", text.toLocal8Bit().constData());
    }
};

class NoWindow final : public RunWindow {
public:
    void setWindowEnabled(bool) override {}
};

// Files per second over portions 2 and up of every pass, as the run's own average leaves out
// the first portion.
double filesPerSecond(const std::vector<double>& readings) {
    const std::size_t stamps = kPasses * (kPortions + 1);
    if (readings.size() < stamps) return 0;
    const std::size_t first = readings.size() - stamps;
    double seconds = 0;
    for (int p = 0; p < kPasses; ++p) {
        const std::size_t start = first + static_cast<std::size_t>(p * (kPortions + 1));
        seconds += (readings[start + kPortions] - readings[start + 1]) * kSecondsPerDay;
    }
    return seconds > 0 ? kPasses * (kPortions - 1) * double(kFilesPerPortion) / seconds : 0;
}

struct Rates {
    double byClock = 0;
    double byCpu = 0;
};

// One run on `folder`; with the chart window open when `chart` is set.
Rates measuredRun(const QString& folder, bool chart) {
    QTemporaryDir drive(folder + QStringLiteral("/drive-XXXXXX"));
    QTemporaryDir program(folder + QStringLiteral("/program-XXXXXX"));
    RunSettings settings;
    settings.Text_Files_Portion = QString::number(kFilesPerPortion);
    settings.Text_Portion_Count = QString::number(kPortions);
    settings.Text_Measurement_Count = QString::number(kPasses);
    settings.Check_Log_Full = 0;
    settings.Drive = drive.path();

    PosixFileSystem fileSystem;
    KeptReadings clock;
    SilentTone tone;
    SystemRandom random;
    SilentPrompt prompt;
    ResultsList results;
    NoWindow window;
    RunProgress progress;
    std::unique_ptr<LiveRunChart> liveChart;
    if (chart) {
        liveChart = std::make_unique<LiveRunChart>(progress);
        liveChart->runStarting(settings, QLocale::c());
        liveChart->open();
    }
    RunEnvironment environment{fileSystem, clock,  tone,           random,       prompt,
                               results,    window, program.path(), QLocale::c(), progress};

    // The window's thread waits in its event loop, as the window's does, until the run is over.
    QEventLoop loop;
    std::thread worker([&] {
        const RunOutcome outcome = Command_Test_One_Click(settings, {}, environment);
        progress.portionStamps.endRun(outcome == RunOutcome::Completed);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The main window's refresh: every 250 ms, on the window's thread, while the run goes on.
    QTimer refresh;
    refresh.setInterval(250);
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        if (liveChart) liveChart->refresh();
    });
    refresh.start();
    loop.exec();
    worker.join();
    if (liveChart) liveChart->refresh();
    return {filesPerSecond(clock.readings), filesPerSecond(clock.cpuSeconds)};
}

// The offscreen platform's notes on what it cannot do for a window are no finding of the bench.
void quietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
    std::fprintf(stderr, "live_chart_bench: %s\n", message.toLocal8Bit().constData());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: tolvarin-bench-live-chart DIR [PAIRS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtNotes);
    QApplication application(argc, argv);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int pairs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;

    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    std::vector<double> with;
    std::vector<double> without;
    for (int i = 0; i < pairs; ++i) {
        // Each pair in the other order, so that a machine slowing down or warming up weighs on
        // both kinds alike.
        const bool chartFirst = i % 2 == 1;
        const Rates first = measuredRun(folder, chartFirst);
        const Rates second = measuredRun(folder, !chartFirst);
        const Rates chart = chartFirst ? first : second;
        const Rates plain = chartFirst ? second : first;
        if (!(chart.byClock > 0) || !(plain.byClock > 0) || !(chart.byCpu > 0) ||
            !(plain.byCpu > 0)) {
            std::fprintf(stderr, "live_chart_bench: a run gave no rate\n");
            return 2;
        }
        with.push_back(chart.byClock);
        without.push_back(plain.byClock);
        ratios.push_back(chart.byClock / plain.byClock);
        cpuRatios.push_back(chart.byCpu / plain.byCpu);
        std::printf(
            "pair %d: without the chart %.0f files/s, with the chart %.0f files/s (%.3f);"
            " per CPU second of the run %.0f, %.0f (%.3f)\n",
            i + 1, plain.byClock, chart.byClock, ratios.back(), plain.byCpu, chart.byCpu,
            cpuRatios.back());
        std::fflush(stdout);
    }
    const double ratio = median(ratios);
    std::printf("median without the chart   %12.0f files/s\n", median(without));
    std::printf("median with the chart      %12.0f files/s\n", median(with));
    std::printf("median ratio with/without  %12.3f %s\n", ratio,
                ratio >= 0.98 ? "(within 2 %)" : "(MORE THAN 2 % SLOWER)");
    std::printf("median ratio per CPU second of the run %.3f\n", median(cpuRatios));
    return ratio >= 0.98 ? 0 : 1;
}
