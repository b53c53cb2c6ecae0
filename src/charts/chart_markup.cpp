// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_markup.h"

#include <QTextDocumentFragment>

namespace tolvarin {

QString chartMarkup(const QString& text) {
    const QString escaped = text.toHtmlEscaped();
    // HTML folds runs of white space into one space and drops it at either end; where the text
    // has such, a span keeps it.
    if (text.simplified() == text) return escaped;
    return QStringLiteral("<span style=\"white-space:pre\">") + escaped + QStringLiteral("</span>");
}

QString shownText(const QString& markup) {
    return QTextDocumentFragment::fromHtml(markup).toPlainText();
}

}  // namespace tolvarin
