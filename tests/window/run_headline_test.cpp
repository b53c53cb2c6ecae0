// SPDX-License-Identifier: GPL-3.0-or-later
// The line below the results after a run, from the run's record.

#include "window/run_headline.h"
#include "language/user_language.h"
#include "results/run_record.h"
#include "support/expected_texts.h"

#include <QLocale>
#include <QTest>

#include <vector>

using namespace tolvarin;

namespace {

using PassSeconds = std::vector<std::vector<double>>;

// A run of `filesPerPass` files a pass, one portion a pass, whose passes took `seconds`.
RunRecord runOf(const std::vector<double>& seconds, double filesPerPass, ClockKind clock,
                const QString& fileSystem) {
    RunRecord record;
    record.clock = clock;
    record.drive.fileSystemType = fileSystem;
    // The pass count is taken from the list of times, so the shape and the pass records filled in
    // below always agree; an empty list gives a shape of zero passes and no records.
    record.shape = RunShape{filesPerPass, static_cast<int>(seconds.size()), 1, filesPerPass};
    for (std::size_t p = 0; p < seconds.size(); ++p) {
        // Passes are numbered from 0, and each holds a single portion time, which is therefore the
        // time of the whole pass.
        record.passes.push_back(PassRecord{static_cast<int>(p), 0, {seconds[p]}, {}});
    }
    return record;
}

}  // namespace

// Makes ClockKind known to Qt's metatype system, which carries the values of a test's data
// columns; the macro has to stand outside any namespace or class.
Q_DECLARE_METATYPE(ClockKind)

class RunHeadlineTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs headlineOfTheRecord once for each row. The values of
    // a row must follow the order and types of the columns, and QFETCH finds them by the column
    // names.
    void headlineOfTheRecord_data() {
        QTest::addColumn<QList<double>>("seconds");
        QTest::addColumn<double>("filesPerPass");
        QTest::addColumn<ClockKind>("clock");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Russian digits are grouped with a no-break space; an ordinary space in an expected text
        // would fail the comparison.
        const QString nbsp(QChar(0x00A0));
        // 200000 files in 2.16, 2.04 and 1.8 seconds: 92 593, 98 039 and 111 111 a second.
        QTest::newRow("three passes, Russian digits")
            << QList<double>{2.16, 2.04, 1.8} << 200000.0 << ClockKind::Precise << "tmpfs"
            << "ru_RU"
            << expected::headline("98" + nbsp + "039", "92" + nbsp + "593", "111" + nbsp + "111",
                                  "tmpfs");
        // The rates are 1000, 500, 250 and 200 a second: the middle two give (500 + 250) / 2 =
        // 375, and the spread runs from the slowest to the fastest pass.
        QTest::newRow("an even count takes the middle two's mean")
            << QList<double>{1.0, 2.0, 4.0, 5.0} << 1000.0 << ClockKind::Precise << "ext4"
            << "en_US" << expected::headline("375", "200", "1,000", "ext4");
        // 3 files in 1, 2 and 3 seconds make 3, 1.5 and 1 a second, so the middle one is 1,5.
        QTest::newRow("few files a second carry a tenth")
            << QList<double>{1.0, 2.0, 3.0} << 3.0 << ClockKind::WholeSecond << "vfat"
            << "ru_RU" << expected::headline("1,5", "1,0", "3,0", "vfat");
        // 1000 files in 0.5 seconds make 2000 a second, which would be both ends of the range.
        QTest::newRow("one pass has no spread")
            << QList<double>{0.5} << 1000.0 << ClockKind::Precise << "xfs"
            << "ru_RU" << expected::headlineOfOnePass("2" + nbsp + "000", "xfs");
        // Passes under a second in whole seconds: the ones that saw the clock turn count.
        QTest::newRow("whole seconds, some passes saw no time pass")
            << QList<double>{0.0, 1.0, 0.0} << 5.0 << ClockKind::WholeSecond << "tmpfs"
            << "ru_RU" << expected::headlineOfOnePass("5,0", "tmpfs");
        // With every time zero there is nothing to divide by, so a fixed text takes the place of
        // the rate.
        QTest::newRow("whole seconds, no pass saw time pass")
            << QList<double>{0.0, 0.0, 0.0} << 5.0 << ClockKind::WholeSecond << "tmpfs"
            << "ru_RU" << expected::kHeadlineUnknownRate;
        // Without a file system name the text ends at the bracket, with no trailing comma. Two
        // equal passes still show their range.
        QTest::newRow("a drive whose file system is not known")
            << QList<double>{1.0, 1.0} << 10.0 << ClockKind::Precise << ""
            << "ru_RU" << QStringLiteral("≈ 10,0 файлов/с (10,0…10,0)");
        // A record without passes gives an empty text, unlike passes that all took zero seconds.
        QTest::newRow("no timed pass, no headline")
            << QList<double>{} << 10.0 << ClockKind::WholeSecond << "tmpfs"
            << "ru_RU" << QString();
    }
    void headlineOfTheRecord() {
        QFETCH(QList<double>, seconds);
        QFETCH(double, filesPerPass);
        QFETCH(ClockKind, clock);
        QFETCH(QString, fileSystem);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const RunRecord record = runOf(std::vector<double>(seconds.begin(), seconds.end()),
                                       filesPerPass, clock, fileSystem);
        // The locale decides only how the numbers are written; the wording follows the language
        // set by useLanguage.
        QCOMPARE(runHeadline(record, QLocale(locale)), expected);
    }

    // A run that read its copies back says what it found; one that did not, nothing.
    void headlineSaysWhatReadingBackFound_data() {
        QTest::addColumn<QList<qlonglong>>("badPerPass");
        QTest::addColumn<QString>("said");
        // The counts are summed over the passes: 2 + 0 bad out of 2 × 1000 copies.
        QTest::newRow("two bad copies over two passes")
            << QList<qlonglong>{2, 0}
            << QStringLiteral("; испорчено копий: 2 из 2") + QChar(0x00A0) + QStringLiteral("000");
        QTest::newRow("every copy whole")
            << QList<qlonglong>{0, 0} << QStringLiteral("; все копии целы");
    }
    void headlineSaysWhatReadingBackFound() {
        QFETCH(QList<qlonglong>, badPerPass);
        QFETCH(QString, said);
        RunRecord record = runOf({1.0, 1.0}, 1000.0, ClockKind::Precise, "vfat");
        // Taken before the read-back record is attached, so the final comparison checks exactly
        // what that record adds.
        const QString plain = runHeadline(record, QLocale("ru_RU"));
        ReadBackRecord readBack;
        readBack.settings.verify = true;
        for (int p = 0; p < badPerPass.size(); ++p) {
            VerificationRecord verification;
            verification.pass = p;
            verification.files = 1000;
            verification.bad = badPerPass[p];
            readBack.passes.push_back(ReadBackPassRecord{p, std::nullopt, verification});
        }
        record.readBack = readBack;
        QCOMPARE(runHeadline(record, QLocale("ru_RU")), plain + said);
    }

    void headlineInEnglish() {
        QVERIFY(useLanguage(Language::English));
        // 100 files in 2 and 1 seconds make 50 and 100 a second, with a mean of 75.
        const QString spread =
            runHeadline(runOf({2.0, 1.0}, 100.0, ClockKind::Precise, "tmpfs"), QLocale("en_US"));
        const QString unknown =
            runHeadline(runOf({0.0}, 100.0, ClockKind::WholeSecond, "tmpfs"), QLocale("en_US"));
        // The language is shared by the whole program, and a failed comparison leaves the function
        // at once, so Russian is restored before the texts are compared.
        QVERIFY(useLanguage(Language::Russian));
        QCOMPARE(spread, QStringLiteral("≈ 75.0 files/s (50.0…100.0), tmpfs"));
        QCOMPARE(unknown, QStringLiteral("Files per second unknown: the passes took less than a "
                                         "second. Tick “Precise clock”."));
    }
};

QTEST_MAIN(RunHeadlineTest)
#include "run_headline_test.moc"
