// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_comparison.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace tolvarin {

// Two runs of the history side by side: a table with a row for each measure and the columns A, B
// and the change from A to B in per cent, and the verdict beneath it as wrapped text. The table
// scrolls and the verdict wraps, so that nothing is cut off at the dialog's smallest size.
// Tests find its parts by their object names.
class ComparisonDialog final : public QDialog {
    Q_OBJECT

public:
    enum Column { AColumn, BColumn, ChangeColumn, ColumnCount };

    ComparisonDialog(const RunComparison& comparison, QWidget* parent = nullptr);

private:
    QTableWidget* table_ = nullptr;
    QLabel* verdict_ = nullptr;
};

}  // namespace tolvarin
