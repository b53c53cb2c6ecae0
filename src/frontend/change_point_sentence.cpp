// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/change_point_sentence.h"

#include "language/user_language.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace tolvarin::frontend {

namespace {

// Builds the sentence about a lasting fall in the rate from a run's result document. One walk over
// the passes keeps the first change point and counts the rest, then the numbers are formatted for
// the language in use and put into a short or a long sentence. The document is only read, and
// absent numbers come out as 0.
QString text(const char* source) { return uiText("tolvarin::cli::Run", source); }

// Whole files per second with the language's grouping of digits; a slow medium's rate below ten
// keeps two significant digits rather than reading 0.
QString rateText(const QLocale& locale, double rate) {
    // 1234.6 becomes 1235 with its digits grouped, while 3.46 becomes 3.5 and 0.034 stays as it
    // is.
    if (std::fabs(rate) >= 10) return locale.toString(std::round(rate), 'f', 0);
    return locale.toString(rate, 'g', 2);
}

}  // namespace

std::optional<QString> changePointSentence(const QJsonObject& run) {
    const QJsonArray passes = run.value(QLatin1String("passes")).toArray();
    QJsonObject first;
    int firstPass = 0;
    int fallen = 0;
    for (const QJsonValue pass : passes) {
        // A pass without this key gives an undefined value, which is no object, so the pass is
        // skipped.
        const QJsonValue point = pass[QLatin1String("change_point")];
        if (!point.isObject()) continue;
        if (++fallen == 1) {
            first = point.toObject();
            firstPass = pass[QLatin1String("pass")].toInt();
        }
    }
    if (fallen == 0) return std::nullopt;
    const QLocale locale(languageInUse() == Language::English ? QLocale::English
                                                              : QLocale::Russian);
    const QString before =
        rateText(locale, first.value(QLatin1String("files_per_second_before")).toDouble());
    const QString after =
        rateText(locale, first.value(QLatin1String("files_per_second_after")).toDouble());
    const QString files =
        locale.toString(std::round(first.value(QLatin1String("files_before")).toDouble()), 'f', 0);
    // The choice rests on all the passes, not on the fallen ones: one fall in five passes still
    // gets the long sentence.
    if (passes.size() == 1) {
        return text(QT_TRANSLATE_NOOP("tolvarin::cli::Run",
                                      "Скорость упала с %1 до %2 файлов/с после %3 файлов"))
            .arg(before, after, files);
    }
    return text(QT_TRANSLATE_NOOP(
                    "tolvarin::cli::Run",
                    "Скорость упала с %1 до %2 файлов/с после %3 файлов (проход %4; спад в %5 "
                    "из %6 проходов)"))
        .arg(before, after, files)
        .arg(firstPass)
        .arg(fallen)
        .arg(passes.size());
}

}  // namespace tolvarin::frontend
