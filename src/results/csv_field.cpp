// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/csv_field.h"

namespace tolvarin {

// Quotes a value for CSV only where it needs it, so that plain text passes through unchanged.
QString csvField(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
        return value;
    }
    QString quoted = value;
    // Doubled before the outer quotes go on, which must stay single.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace tolvarin
