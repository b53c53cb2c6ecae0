// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tolvarin {

// A workload pass in columns is read back as one object per portion planned, also for the
// portions it never ran, of which the document holds nothing but their count. So that a document
// made by hand cannot make its reader build more than it holds, the portions planned beyond the
// columns are bounded: a run's pass holds each of its portions, and only a pass that failed
// before any pass of the run ended plans portions that no column holds.
inline constexpr qint64 kMostPortionsNotHeld = qint64{1} << 20;

// The most portions any pass of `run` (as stored: columns or objects) holds.
qint64 portionsHeld(const QJsonObject& run);
// Whether the workload pass `pass` holds its portions in columns (or in objects, as version 2).
bool isWorkloadPassInColumns(const QJsonObject& pass);
// The most portions a column of the workload pass `pass` holds.
qint64 portionsHeldByWorkloadPass(const QJsonObject& pass);

// The counts of portions of a document's runs checked against what their columns hold, run by
// run, the portions not held adding up over the document.
class PortionCountCheck {
public:
    // What contradicts the columns in `run` (as stored), in the language in use; none when its
    // counts agree with them.
    std::optional<QString> problemOf(const QJsonObject& run);

private:
    qint64 notHeld_ = 0;
};

}  // namespace tolvarin
