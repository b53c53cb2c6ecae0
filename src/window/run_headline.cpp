// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/run_headline.h"

#include "language/user_language.h"
#include "results/run_document.h"
#include "results/statistics.h"

namespace tolvarin {

namespace {

// What reading the copies back found, when the run read them: the copies that failed, or that
// every copy read was whole.
QString verificationPart(const RunRecord& record, const QLocale& locale) {
    if (!record.readBack || !record.readBack->settings.verify) return {};
    std::int64_t read = 0;
    for (const ReadBackPassRecord& pass : record.readBack->passes) {
        if (pass.verification) read += pass.verification->files;
    }
    if (read == 0) return {};
    const std::int64_t bad = record.readBack->badCopies();
    if (bad == 0) return uiText("tolvarin::Form_Main", "; все копии целы");
    return uiText("tolvarin::Form_Main", "; испорчено копий: %1 из %2")
        .arg(locale.toString(static_cast<qlonglong>(bad)),
             locale.toString(static_cast<qlonglong>(read)));
}

}  // namespace

QString runHeadline(const RunRecord& record, const QLocale& locale) {
    if (record.passes.empty()) return {};
    const std::optional<Statistics> rates = statisticsOf(passFilesPerSecond(record));
    if (!rates) {
        if (record.clock != ClockKind::WholeSecond) return {};
        return uiText("tolvarin::Form_Main",
                      "Файлов/с не определить: проходы короче секунды. Отметьте «Точное время».");
    }
    // Whole files per second where there are many, a tenth where there are few.
    const int decimals = rates->median < 100 ? 1 : 0;
    const auto number = [&](double value) { return locale.toString(value, 'f', decimals); };
    QString headline =
        rates->count > 1
            ? uiText("tolvarin::Form_Main", "≈ %1 файлов/с (%2…%3)")
                  .arg(number(rates->median), number(rates->min), number(rates->max))
            : uiText("tolvarin::Form_Main", "≈ %1 файлов/с").arg(number(rates->median));
    if (!record.drive.fileSystemType.isEmpty()) {
        headline += QStringLiteral(", ") + record.drive.fileSystemType;
    }
    return headline + verificationPart(record, locale);
}

}  // namespace tolvarin
