// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonArray>

namespace tolvarin {

// The runs of a result document as CSV: a header and one row per pass and portion, each row
// with its run's identifier, settings and environment, so a spreadsheet reads it as it is.
// Numbers are written with a decimal point; an empty field has no value.
QByteArray runsToCsv(const QJsonArray& runs);

}  // namespace tolvarin
