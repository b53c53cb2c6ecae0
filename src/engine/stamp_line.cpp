// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stamp_line.h"

#include "engine/run_texts.h"
#include "engine/text_format.h"

namespace tolvarin {

// Turns the values of a StampLine into its Russian text, formatting the date anew only when the
// stamp differs from the previous call's.
StampLineWriter::StampLineWriter(const QLocale& locale) : locale_(locale) {}

QString StampLineWriter::text(const StampLine& line) {
    const DateValueParts stamp = dateValueParts(line.stamp);
    // Until the first call lastStamp_ holds no real stamp, so written_ keeps a chance match from
    // returning an empty date.
    if (!written_ || !(stamp == lastStamp_)) {
        lastStampText_ = formatDateValue(line.stamp, locale_);
        lastStamp_ = stamp;
        written_ = true;
    }
    if (line.start) {
        return texts::kPass + formatWhole(line.pass) + texts::kPassStart + lastStampText_ +
               QStringLiteral(".");
    }
    return texts::kPass + formatWhole(line.pass) + texts::kPortion +
           formatDouble(line.boundary, locale_) + QStringLiteral(" - ") + lastStampText_ +
           QStringLiteral(".");
}

}  // namespace tolvarin
