// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/date_value.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace tolvarin {

// A line of the copy loop that tells when a pass started or a portion ended: "Проход 1, старт
// прохода - <stamp>." or "Проход 1, порция 3 - <stamp>.". The loop hands over only these
// values; the text is written later, by whoever shows or keeps the line, so that writing dates
// never falls into a timed portion.
struct StampLine {
    std::int64_t pass = 0;  // as shown, from 1
    double boundary = 0;    // the boundary number as shown; not on a start line
    double stamp = 0;       // date-time value
    bool start = false;     // the pass's start line rather than a portion line
};

// Writes stamp lines in one locale. Consecutive lines whose stamps fall on the same millisecond
// share the written date: the whole-second clock gives many boundaries the same stamp, and
// portions of one file take a few microseconds.
class StampLineWriter {
public:
    explicit StampLineWriter(const QLocale& locale);

    QString text(const StampLine& line);
    const QLocale& locale() const { return locale_; }

private:
    QLocale locale_;
    bool written_ = false;
    DateValueParts lastStamp_;
    QString lastStampText_;
};

}  // namespace tolvarin
