// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_comparison.h"

#include "results/run_words.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <map>

namespace tolvarin {

namespace {

// The comparison's words in the language in use: the application's translator holds the English
// ones. Each is marked by QT_TRANSLATE_NOOP with this context, so that lupdate finds it.
QString text(const char* source) {
    // Without a translation for it, the Russian source is returned as it stands. The context here
    // must stay the one given to QT_TRANSLATE_NOOP at the call sites, or the lookup finds nothing.
    return QCoreApplication::translate("tolvarin::RunComparison", source);
}

// Walks down `path` one key at a time. A missing key or a member that is no object turns into an
// empty object at the next step, so a broken path ends as nullopt just as null or a string at its
// end does; callers need not check the levels between.
std::optional<double> numberAt(const QJsonObject& object, std::initializer_list<const char*> path) {
    QJsonValue value = object;
    for (const char* key : path) value = value.toObject().value(QLatin1String(key));
    if (!value.isDouble()) return std::nullopt;
    return value.toDouble();
}

// Gathers one run's half of the comparison. Missing text becomes an empty string and a missing
// number nullopt, which is later shown as "-", so a run with no statistics or latency still gives
// a usable side.
RunComparison::Side sideOf(const QJsonObject& run, const QString& label) {
    RunComparison::Side side;
    side.label = label;
    side.started = run.value(QStringLiteral("started")).toString();
    const QJsonObject drive = run.value(QStringLiteral("environment"))
                                  .toObject()
                                  .value(QStringLiteral("drive"))
                                  .toObject();
    // The three texts go into one arg() call, which fills the places in a single pass: a mount
    // point that itself contains "%2" is not filled in again.
    side.drive = QStringLiteral("%1 (%2, %3)")
                     .arg(drive.value(QStringLiteral("mount_point")).toString(),
                          drive.value(QStringLiteral("type")).toString(),
                          drive.value(QStringLiteral("source")).toString());
    side.clock = run.value(QStringLiteral("clock")).toString();
    side.filesPerSecondMedian = numberAt(run, {"statistics", "pass_files_per_second", "median"});
    side.filesPerSecondMin = numberAt(run, {"statistics", "pass_files_per_second", "min"});
    side.filesPerSecondMax = numberAt(run, {"statistics", "pass_files_per_second", "max"});
    side.latencyP99Seconds = numberAt(run, {"latency", "p99_seconds"});
    side.overallAverageSeconds = numberAt(run, {"analysis", "overall_average_seconds"});
    for (const QJsonValue pass : run.value(QStringLiteral("passes")).toArray()) {
        const QJsonObject passObject = pass.toObject();
        // Presence of the key is what counts, not its value: a null "change_point" means the pass
        // was examined and did not fall, while a pass without the key says nothing and stays out
        // of all three counters.
        if (!passObject.contains(QStringLiteral("change_point"))) continue;
        // This is the total that passesOf() shows the steady and fallen counts against.
        ++side.passesTold;
        if (passObject.value(QStringLiteral("steady_state"))
                .toObject()
                .value(QStringLiteral("reached"))
                .toBool()) {
            ++side.passesSteady;
        }
        const QJsonObject point = passObject.value(QStringLiteral("change_point")).toObject();
        // Null and an empty object both end here: the pass is told, but has no fall.
        if (point.isEmpty()) continue;
        // The increment comes before the test, so each fall is counted but just the first is kept:
        // with falls in passes 2 and 3, passesFallen is 2 and firstFall is that of pass 2.
        if (++side.passesFallen > 1) continue;
        // Filled by position: the order of these four values must follow the order of Fall's
        // members.
        side.firstFall = RunComparison::Side::Fall{
            passObject.value(QStringLiteral("pass")).toInt(),
            point.value(QStringLiteral("files_before")).toDouble(),
            point.value(QStringLiteral("files_per_second_before")).toDouble(),
            point.value(QStringLiteral("files_per_second_after")).toDouble()};
    }
    return side;
}

// The settings a reader of the comparison needs to see when they differ.
std::vector<RunComparison::SettingDifference> differencesOf(const QJsonObject& a,
                                                            const QJsonObject& b) {
    std::vector<RunComparison::SettingDifference> out;
    const auto compare = [&](const QString& name, const QJsonValue& x, const QJsonValue& y) {
        // Keeps each value twice: as plain text for rows named by key, and as raw JSON for
        // settingValueText(), which words it by the setting's name.
        if (x != y) out.push_back({name, jsonValueText(x), jsonValueText(y), x, y});
    };
    const QJsonObject typedA =
        a.value(QStringLiteral("settings")).toObject().value(QStringLiteral("typed")).toObject();
    const QJsonObject typedB =
        b.value(QStringLiteral("settings")).toObject().value(QStringLiteral("typed")).toObject();
    // The keys of both runs, each once: those of `a` first, then the ones `b` alone has. This
    // order is the order of the rows shown.
    QStringList keys = typedA.keys();
    for (const QString& key : typedB.keys()) {
        if (!keys.contains(key)) keys << key;
    }
    // A key that one run lacks reads as an undefined value, which is unequal to any value the
    // other holds, null included, so a setting typed in one run alone is listed too.
    for (const QString& key : keys) compare(key, typedA.value(key), typedB.value(key));
    compare(QStringLiteral("preset"), a.value(QStringLiteral("preset")),
            b.value(QStringLiteral("preset")));
    compare(QStringLiteral("clock"), a.value(QStringLiteral("clock")),
            b.value(QStringLiteral("clock")));
    return out;
}

// Average seconds by portion number. It reads the "portions" objects, so a run kept in columns
// must have gone through runInFull() first, or the map comes out empty. A portion without a
// numeric average is left out, and of two with the same number the later one wins.
std::map<int, double> averagesOf(const QJsonObject& run) {
    std::map<int, double> averages;
    const QJsonArray portions = run.value(QStringLiteral("analysis"))
                                    .toObject()
                                    .value(QStringLiteral("portions"))
                                    .toArray();
    for (const auto& value : portions) {
        const QJsonObject portion = value.toObject();
        const QJsonValue average = portion.value(QStringLiteral("average_seconds"));
        if (average.isDouble()) {
            averages[portion.value(QStringLiteral("portion")).toInt()] = average.toDouble();
        }
    }
    return averages;
}

QString number(std::optional<double> value, int decimals) {
    if (!value) return QStringLiteral("-");
    return QString::number(*value, 'f', decimals);
}

// Seconds with four significant digits, however small: fast media take microseconds a portion.
QString seconds(std::optional<double> value) {
    if (!value) return QStringLiteral("-");
    // Zero and non-finite values must leave here: their logarithm is not finite, and converting
    // that to int below is undefined.
    if (*value == 0 || !std::isfinite(*value)) return QString::number(*value);
    // The power of ten of the first significant digit: 0.00001234 has a logarithm of about -4.9,
    // so the magnitude is -5.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(*value))));
    // Magnitude -5 gives 3 + 5 = 8 decimals, "0.00001234". The clamp keeps at least three
    // decimals, so 12.3456 becomes "12.346", and at most twelve, so values below 1e-9 show fewer
    // than four significant digits.
    return QString::number(*value, 'f', std::clamp(3 - magnitude, 3, 12));
}

// "9800 -> 2100 после 120000", of the first pass that fell; "нет" when no pass fell, "-" when the
// document does not tell.
QString fallText(const RunComparison::Side& side) {
    // Must be tested before firstFall, which is empty in both cases: "not told" and "told, but
    // none fell" are different answers.
    if (side.passesTold == 0) return QStringLiteral("-");
    if (!side.firstFall) return text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "нет"));
    const RunComparison::Side::Fall& f = *side.firstFall;
    return text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "%1 -> %2 после %3"))
        .arg(number(f.rateBefore, 0), number(f.rateAfter, 0), number(f.filesBefore, 0));
}

// "2 из 3": how many of the passes told.
QString passesOf(const RunComparison::Side& side, int passes) {
    if (side.passesTold == 0) return QStringLiteral("-");
    return text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "%1 из %2"))
        .arg(passes)
        .arg(side.passesTold);
}

// The signed change relative to `from`: 200 to 250 gives "+25.0 %". Empty when percentChange() has
// no answer, and row() then adds no fourth column.
QString change(std::optional<double> from, std::optional<double> to) {
    const std::optional<double> percent = percentChange(from, to);
    if (!percent) return QString();
    return QString::asprintf("%+.1f %%", *percent);
}

// One line of the plain text table, its columns starting at characters 0, 23, 50 and 77.
// leftJustified() pads but does not cut, so a longer text is kept whole and pushes the rest of its
// line to the right.
QString row(const QString& name, const QString& a, const QString& b, const QString& extra = {}) {
    QString line = name.leftJustified(22) + QLatin1Char(' ') + a.leftJustified(26) +
                   QLatin1Char(' ') + b.leftJustified(26);
    if (!extra.isEmpty()) line += QLatin1Char(' ') + extra;
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    return line + QLatin1Char('\n');
}

}  // namespace

std::optional<double> percentChange(std::optional<double> from, std::optional<double> to) {
    // A zero base would divide by zero, and a non-finite number on either side would make the
    // percentage meaningless, so both count as no answer.
    if (!from || !to || *from == 0 || !std::isfinite(*from) || !std::isfinite(*to)) {
        return std::nullopt;
    }
    return (*to - *from) / *from * 100.0;
}

// With one bound known, the other is shown as "-", as in "-..120.0"; the words for no measurements
// need both to be missing.
QString rateRangeText(std::optional<double> low, std::optional<double> high) {
    if (!low && !high) return text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "нет замеров"));
    return number(low, 1) + QStringLiteral("..") + number(high, 1);
}

// Both runs are expected in their object form, since averagesOf() reads the portions' objects.
// Percentages and verdict are built on the medians of files per second; the other figures are
// carried along for display.
RunComparison compareRuns(const QJsonObject& a, const QString& labelA, const QJsonObject& b,
                          const QString& labelB) {
    RunComparison c;
    c.a = sideOf(a, labelA);
    c.b = sideOf(b, labelB);
    c.differences = differencesOf(a, b);

    const std::map<int, double> averagesA = averagesOf(a);
    const std::map<int, double> averagesB = averagesOf(b);
    // Merges the two maps by portion number, so runs of different length line up: a portion that
    // one run lacks has its value empty on that side. Being ordered, the map also hands the
    // portions on in ascending order.
    std::map<int, RunComparison::Portion> portions;
    for (const auto& [portion, average] : averagesA) {
        portions[portion].portion = portion;
        portions[portion].a = average;
    }
    for (const auto& [portion, average] : averagesB) {
        portions[portion].portion = portion;
        portions[portion].b = average;
    }
    for (const auto& entry : portions) c.portions.push_back(entry.second);

    const auto& ma = c.a.filesPerSecondMedian;
    const auto& mb = c.b.filesPerSecondMedian;
    // Without both medians nothing is assigned, and the verdict keeps the value RunComparison
    // starts with.
    if (ma && mb) {
        if (*ma > *mb) {
            // The gap is beyond the spread when the slowest pass of the faster run still beats the
            // fastest pass of the slower one. With A at 110..130 and B at 90..105 it is, as 110 >
            // 105; with B reaching 115 it is not. A missing bound counts as within the spread.
            c.verdict = RunComparison::Verdict::AFaster;
            c.beyondSpread = c.a.filesPerSecondMin && c.b.filesPerSecondMax &&
                             *c.a.filesPerSecondMin > *c.b.filesPerSecondMax;
        } else if (*mb > *ma) {
            c.verdict = RunComparison::Verdict::BFaster;
            c.beyondSpread = c.b.filesPerSecondMin && c.a.filesPerSecondMax &&
                             *c.b.filesPerSecondMin > *c.a.filesPerSecondMax;
        } else {
            c.verdict = RunComparison::Verdict::Equal;
        }
    }
    return c;
}

QString verdictText(const RunComparison& c) {
    const QString spread =
        c.beyondSpread
            ? text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "разница больше разброса проходов"))
            : text(QT_TRANSLATE_NOOP("tolvarin::RunComparison",
                                     "разница в пределах разброса проходов"));
    switch (c.verdict) {
        case RunComparison::Verdict::AFaster:
            // The percentage runs from the slower run to the faster, so it is positive in both
            // verdicts: 120 against 100 reads "+20.0 %". The table's median row goes from A to B
            // and shows the same pair as "-16.7 %".
            return text(QT_TRANSLATE_NOOP("tolvarin::RunComparison",
                                          "Итог: A (%1) быстрее, %2 файлов/с против %3 (%4); %5."))
                .arg(c.a.label, number(c.a.filesPerSecondMedian, 1),
                     number(c.b.filesPerSecondMedian, 1),
                     change(c.b.filesPerSecondMedian, c.a.filesPerSecondMedian), spread);
        case RunComparison::Verdict::BFaster:
            return text(QT_TRANSLATE_NOOP("tolvarin::RunComparison",
                                          "Итог: B (%1) быстрее, %2 файлов/с против %3 (%4); %5."))
                .arg(c.b.label, number(c.b.filesPerSecondMedian, 1),
                     number(c.a.filesPerSecondMedian, 1),
                     change(c.a.filesPerSecondMedian, c.b.filesPerSecondMedian), spread);
        case RunComparison::Verdict::Equal:
            return text(
                QT_TRANSLATE_NOOP("tolvarin::RunComparison", "Итог: A и B одинаково быстры."));
        // Leaves the switch for the text below it, which also serves as the return for any value
        // without a case.
        case RunComparison::Verdict::Undecided:
            break;
    }
    return text(QT_TRANSLATE_NOOP("tolvarin::RunComparison",
                                  "Итог: не определён; у запуска нет медианы файлов/с (ни одного "
                                  "завершённого прохода, или часы не заметили хода времени: "
                                  "попробуйте --precise-clock)."));
}

// The table's rows without any layout, in display order, so that a caller can lay them out its own
// way. `names` chooses between setting keys with plain values and captions with worded ones; with
// a null `localTimes` the start stamps stay as the document has them.
std::vector<ComparisonRow> comparisonRows(const RunComparison& c, SettingNames names,
                                          const QLocale* localTimes) {
    std::vector<ComparisonRow> rows;
    const auto add = [&](const QString& measure, const QString& a, const QString& b,
                         const QString& extra = {}, bool nested = false) {
        rows.push_back({measure, a, b, extra, false, nested});
    };
    const auto heading = [&](const QString& measure) {
        rows.push_back({measure, {}, {}, {}, true, false});
    };
    const auto when = [&](const QString& stamp) {
        return localTimes != nullptr ? localTimeText(stamp, *localTimes) : stamp;
    };
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "запуск")), c.a.label, c.b.label);
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "начало")), when(c.a.started),
        when(c.b.started));
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "диск")), c.a.drive, c.b.drive);
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "часы")), c.a.clock, c.b.clock);
    if (c.differences.empty()) {
        heading(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "различия в настройках: нет")));
    } else {
        heading(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "различия в настройках:")));
        for (const RunComparison::SettingDifference& d : c.differences) {
            if (names == SettingNames::Keys) {
                add(d.name, d.a, d.b, {}, true);
            } else {
                add(settingCaption(d.name), settingValueText(d.name, d.valueA),
                    settingValueText(d.name, d.valueB), {}, true);
            }
        }
    }
    // Changes in this table go from A to B, so a plus here means B is faster, while in the rows of
    // seconds and latency a plus means B is slower.
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "файлов/с, медиана")),
        number(c.a.filesPerSecondMedian, 1), number(c.b.filesPerSecondMedian, 1),
        change(c.a.filesPerSecondMedian, c.b.filesPerSecondMedian));
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "файлов/с, мин..макс")),
        rateRangeText(c.a.filesPerSecondMin, c.a.filesPerSecondMax),
        rateRangeText(c.b.filesPerSecondMin, c.b.filesPerSecondMax));
    // For display alone: 0.00025 s becomes 250.0, and an empty value stays empty. The change
    // beside it is taken from the seconds, as the scale does not alter a ratio.
    const auto micro = [](std::optional<double> seconds) {
        return seconds ? std::optional<double>(*seconds * 1e6) : std::nullopt;
    };
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "задержка p99, мкс")),
        number(micro(c.a.latencyP99Seconds), 1), number(micro(c.b.latencyP99Seconds), 1),
        change(c.a.latencyP99Seconds, c.b.latencyP99Seconds));
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "спад, файлов/с")), fallText(c.a),
        fallText(c.b));
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "проходов со спадом")),
        passesOf(c.a, c.a.passesFallen), passesOf(c.b, c.b.passesFallen));
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "устойчивый режим")),
        passesOf(c.a, c.a.passesSteady), passesOf(c.b, c.b.passesSteady));
    heading(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "среднее по порциям, сек.:")));
    for (const RunComparison::Portion& p : c.portions) {
        add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "порция %1")).arg(p.portion),
            seconds(p.a), seconds(p.b), change(p.a, p.b), true);
    }
    add(text(QT_TRANSLATE_NOOP("tolvarin::RunComparison", "среднее в целом, сек.")),
        seconds(c.a.overallAverageSeconds), seconds(c.b.overallAverageSeconds),
        change(c.a.overallAverageSeconds, c.b.overallAverageSeconds));
    return rows;
}

QString comparisonText(const RunComparison& c) {
    QString out = row(QString(), QStringLiteral("A"), QStringLiteral("B"));
    // Plain text names the settings by their keys.
    for (const ComparisonRow& r : comparisonRows(c, SettingNames::Keys)) {
        if (r.heading) {
            // A heading skips row(), as it has no columns to pad for.
            out += r.measure + QLatin1Char('\n');
        } else {
            // The indent is part of the name and uses up two of its 22 characters, so the values
            // of nested rows stay in line with the others.
            out += row(r.nested ? QStringLiteral("  ") + r.measure : r.measure, r.a, r.b, r.change);
        }
    }
    out += verdictText(c) + QLatin1Char('\n');
    return out;
}

}  // namespace tolvarin
