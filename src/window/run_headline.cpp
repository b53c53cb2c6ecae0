// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/run_headline.h"

#include "language/user_language.h"
#include "results/run_document.h"
#include "results/statistics.h"

namespace tolvarin {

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
    return headline;
}

}  // namespace tolvarin
