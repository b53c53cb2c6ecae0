// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace tolvarin {

class Prompt;
class WindowHistory;

// The history's runs: a list sortable by any column (time, drive, files per second among them),
// one run's numbers, its export as a result document in JSON or CSV, and the comparison of two
// runs as the command line's compare prints it, and the selected runs drawn in the chart window
// (one run, or several laid over each other). It reads the database each time it is opened and
// never writes to it. Tests find its parts by their object names.
class HistoryDialog final : public QDialog {
    Q_OBJECT

public:
    enum Column {
        IdColumn,
        TimeColumn,
        DriveColumn,
        FileSystemColumn,
        SizeColumn,
        RateColumn,
        OutcomeColumn,
        ColumnCount
    };

    // Shows the runs of the history, each its result document's object, in the chart window.
    using ChartViewer = std::function<void(const std::vector<QJsonObject>& runs)>;

    HistoryDialog(WindowHistory& history, Prompt& messages, QWidget* parent = nullptr);

    // Where "График" (and a double click on a run) sends the selected runs; without one the
    // button is hidden.
    void setChartViewer(ChartViewer viewer);

    // Reads the list of runs anew.
    void reload();
    // The history ids of the selected runs, oldest first.
    std::vector<qint64> selectedIds() const;

private:
    void showSelected();
    void exportSelected(bool json);
    void compareSelected();
    void chartSelected();
    void updateButtons();
    std::optional<QJsonObject> run(qint64 id);

    WindowHistory& history_;
    Prompt& messages_;
    QStandardItemModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* state_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QPushButton* exportJson_ = nullptr;
    QPushButton* exportCsv_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* chart_ = nullptr;
    ChartViewer chartViewer_;
};

}  // namespace tolvarin
