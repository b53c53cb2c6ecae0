// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a result document of one completed run of many passes, as the results library writes a
// run, for plot_bench.sh to draw: a night's run on tmpfs, its portions between 0.10 and 0.15 s,
// a pass in every few hundred slower by half at one portion, with the analysis' numbers.
//
// Usage: tolvarin-bench-plot-document FILE PASSES [PORTIONS]   (10 portions unless told)

#include "results/run_document.h"
#include "results/run_record.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace tolvarin;

RunRecord nightRun(int passes, int portions) {
    RunRecord record;
    record.id = QStringLiteral("plot-bench");
    record.frontEnd = QStringLiteral("cli");
    record.chainId = record.id;
    record.started = QDateTime(QDate(2026, 12, 23), QTime(22, 0), Qt::UTC);
    record.ended = record.started.addSecs(passes);
    record.drivePath = QStringLiteral("/dev/shm");
    record.drive.mountPoint = record.drivePath;
    record.drive.fileSystemType = QStringLiteral("tmpfs");
    record.shape = RunShape{10000, passes, portions, 10000.0 * portions};
    record.maxDifferenceSeconds = 0.05;
    std::mt19937 random(20261223);
    std::uniform_real_distribution<double> portion(0.10, 0.15);
    std::vector<double> sums(static_cast<std::size_t>(portions), 0.0);
    std::vector<double> deltas(static_cast<std::size_t>(portions), 0.0);
    for (int p = 0; p < passes; ++p) {
        PassRecord pass{p, 46379.9 + p / 86400.0, {}, {}};
        for (int k = 0; k < portions; ++k) {
            double seconds = portion(random);
            if ((p * 31 + k) % 397 == 0) seconds *= 1.5;
            pass.seconds.push_back(seconds);
            const auto at = static_cast<std::size_t>(k);
            sums[at] += seconds;
            if (p > 0) {
                const double delta = std::fabs(seconds - record.passes.back().seconds[at]);
                deltas[at] = std::max(deltas[at], delta);
            }
        }
        record.passes.push_back(std::move(pass));
    }
    for (std::size_t k = 1; k < sums.size(); ++k) {
        record.analysis.push_back({static_cast<int>(k + 1), sums[k] / passes, deltas[k],
                                   deltas[k] > *record.maxDifferenceSeconds});
    }
    return record;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s FILE PASSES [PORTIONS]\n", argv[0]);
        return 2;
    }
    const int passes = std::atoi(argv[2]);
    const int portions = argc > 3 ? std::atoi(argv[3]) : 10;
    if (passes < 1 || portions < 2) {
        std::fprintf(stderr, "%s: PASSES must be 1 or more, PORTIONS 2 or more\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray document = runDocument(std::vector<RunRecord>{nightRun(passes, portions)});
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(document) != document.size() || !file.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
