// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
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
        QString name;  // the document's key ("files_portion", "preset", "clock")
        QString a;
        QString b;
        QJsonValue valueA;  // as the documents hold them
        QJsonValue valueB;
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

// Files per second from the slowest to the fastest pass ("850.0..910.5"), "-" for an end the run
// did not tell, and a word instead of a range when it told neither.
QString rateRangeText(std::optional<double> low, std::optional<double> high);

// One line of the comparison: a measure and its values in A and B, and the change from A to B in
// per cent where it can be told; a heading stands over the lines that follow it, which are
// nested beneath it.
struct ComparisonRow {
    QString measure;
    QString a;
    QString b;
    QString change;
    bool heading = false;
    bool nested = false;
};
// How the settings that differ are named: by the documents' keys, as the command line prints
// them, or by the window's labels with check boxes as "да" and "нет".
enum class SettingNames { Keys, Captions };
// The comparison's lines, but the verdict, top to bottom; the times in local time when
// `localTimes` is given.
std::vector<ComparisonRow> comparisonRows(const RunComparison& comparison, SettingNames names,
                                          const QLocale* localTimes = nullptr);

// The comparison as the command line prints it.
QString comparisonText(const RunComparison& comparison);
// Its closing line alone: which run is faster and whether that exceeds the passes' spread.
QString verdictText(const RunComparison& comparison);

}  // namespace tolvarin
