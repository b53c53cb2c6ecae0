// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/open_metrics.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

// A label value as given, and as it must stand between the quotes of a sample; both in UTF-8.
struct Escape {
    const char* raw;
    const char* quoted;
};

class LabelValues : public ::testing::TestWithParam<Escape> {};

TEST_P(LabelValues, EscapeWhatTheFormatQuotes) {
    EXPECT_EQ(openMetricsLabelValue(QString::fromUtf8(GetParam().raw)),
              QString::fromUtf8(GetParam().quoted));
}

// Backslash, quote and line feed are escaped, and the rest passes as it is, Cyrillic included. Two
// of the cases keep look-alikes apart: a line feed becomes a backslash and an n, while a backslash
// already followed by an n has its backslash doubled.
INSTANTIATE_TEST_SUITE_P(OpenMetrics, LabelValues,
                         ::testing::Values(Escape{"/media/card", "/media/card"},
                                           Escape{"a\"b", "a\\\"b"}, Escape{"a\\b", "a\\\\b"},
                                           Escape{"a\nb", "a\\nb"}, Escape{"\\n", "\\\\n"},
                                           Escape{"карта", "карта"}, Escape{"", ""}));

// One rate serves as median, least and greatest. Without it none of the three is set, so the run
// has no sample in those families.
RunFigures figures(int runInChain, std::optional<double> median) {
    RunFigures run;
    run.drive = QStringLiteral("/media/card");
    run.fileSystem = QStringLiteral("vfat");
    run.device = QStringLiteral("/dev/sdb1");
    run.runInChain = runInChain;
    run.filesPerSecondMedian = median;
    run.filesPerSecondMin = median;
    run.filesPerSecondMax = median;
    return run;
}

// A family's samples stand together, each run of a chain labelled with its place, and a run
// without a rate is left out rather than written as a number it does not have.
TEST(OpenMetricsText, GroupsEachFamilysSamplesAndLeavesOutWhatARunLacks) {
    const QString text = QString::fromUtf8(
        openMetricsText({figures(1, 850.5), figures(2, std::nullopt), figures(3, 1e6)}));
    const QString labels =
        QStringLiteral("{drive=\"/media/card\",fs=\"vfat\",device=\"/dev/sdb1\",run=\"%1\"}");
    // The run of place 3 follows that of place 1 directly and the next family opens right after,
    // so a gap, a blank line or a sample of run 2 would fail here.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("# TYPE tolvarin_files_per_second_median gauge\n"
                       "# HELP tolvarin_files_per_second_median Median of the files created per "
                       "second over the run's passes.\n"
                       "tolvarin_files_per_second_median") +
        labels.arg(1) + QStringLiteral(" 850.5\ntolvarin_files_per_second_median") + labels.arg(3) +
        QStringLiteral(" 1e+06\n# TYPE tolvarin_files_per_second_min gauge\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(labels.arg(2)));
    // No run has these figures, so their families are absent with their headers too.
    EXPECT_FALSE(text.contains(QStringLiteral("latency")));
    EXPECT_FALSE(text.contains(QStringLiteral("verification")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n# EOF\n")));
}

TEST(OpenMetricsText, OfNoRunIsTheEndAlone) {
    EXPECT_EQ(openMetricsText({}), QByteArray("# EOF\n"));
    // One run needs no place in a chain.
    EXPECT_FALSE(
        QString::fromUtf8(openMetricsText({figures(1, 10)})).contains(QStringLiteral("run=")));
}

}  // namespace
}  // namespace tolvarin
