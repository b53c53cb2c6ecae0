// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvarin {

// Two runs of result documents side by side.
struct RunComparison {
    struct Side {
        QString label;  // how the user named the run: a history id or a file
        QString started;
        QString drive;  // mount point, file system type and source
        QString clock;
        std::optional<double> filesPerSecondMedian;  // over the passes
        std::optional<double> filesPerSecondMin;
        std::optional<double> filesPerSecondMax;
        std::optional<double> latencyP99Seconds;
        std::optional<double> overallAverageSeconds;
        // Where the rate fell for good (results/change_point.h): the first pass that fell, and
        // how many passes fell and settled of those the document tells it for; none told in a
        // document of an older version.
        struct Fall {
            int pass = 0;
            double filesBefore = 0;
            double rateBefore = 0;
            double rateAfter = 0;
        };
        std::optional<Fall> firstFall;
        int passesTold = 0;
        int passesFallen = 0;
        int passesSteady = 0;
    };
    struct SettingDifference {
        QString name;
        QString a;
        QString b;
    };
    struct Portion {
        int portion = 0;
        std::optional<double> a;  // average seconds
        std::optional<double> b;
    };
    enum class Verdict { AFaster, BFaster, Equal, Undecided };

    Side a;
    Side b;
    std::vector<SettingDifference> differences;
    std::vector<Portion> portions;
    Verdict verdict = Verdict::Undecided;
    // The faster run's slowest pass was faster than the slower run's fastest pass.
    bool beyondSpread = false;
};

RunComparison compareRuns(const QJsonObject& a, const QString& labelA, const QJsonObject& b,
                          const QString& labelB);

// The change from `from` to `to` in per cent; empty when it cannot be told.
std::optional<double> percentChange(std::optional<double> from, std::optional<double> to);

// The comparison as the command line prints it.
QString comparisonText(const RunComparison& comparison);
// Its closing line alone: which run is faster and whether that exceeds the passes' spread.
QString verdictText(const RunComparison& comparison);

}  // namespace tolvarin
