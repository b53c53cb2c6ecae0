// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace tolvarin {

class Prompt;
class WindowHistory;

// The history's runs in the user's language: a list sortable by any column (time, drive, files
// per second among them), newest first, with outcomes as words and times in local time; one
// run's numbers and its note; the selected runs exported into one result document in JSON or
// CSV or into one report page, taken out of the history (after a question), compared two at a
// time in a table, and drawn in the chart window (one run, or several laid over each other, each
// named by its history number). It reads the database each time it is opened; it writes only a
// note and a removal. Tests find its parts by their object names.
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
        NoteColumn,
        ColumnCount
    };

    // Shows the runs of the history in the chart window, each named by its label.
    using ChartViewer = std::function<void(std::vector<RunChartData> runs)>;
    // Asks the user a yes-or-no question; true for yes.
    using Question = std::function<bool(const QString& text)>;

    HistoryDialog(WindowHistory& history, Prompt& messages, QWidget* parent = nullptr);

    // Where "График" (and a double click on a run) sends the selected runs; without one the
    // button is hidden.
    void setChartViewer(ChartViewer viewer);
    // What asks before runs are taken out of the history; a message box unless set.
    void setQuestion(Question question);

    // Reads the list of runs anew.
    void reload();
    // The history ids of the selected runs, oldest first.
    std::vector<qint64> selectedIds() const;

private:
    void showSelected();
    void exportSelected(bool json);
    void reportSelected();
    void compareSelected();
    void chartSelected();
    void deleteSelected();
    void saveNote();
    void selectNewest();
    void updateButtons();
    std::optional<QJsonObject> run(qint64 id);
    std::optional<std::vector<QJsonObject>> selectedRuns(const std::vector<qint64>& ids);

    WindowHistory& history_;
    Prompt& messages_;
    QStandardItemModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* state_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* saveNote_ = nullptr;
    QPushButton* exportJson_ = nullptr;
    QPushButton* exportCsv_ = nullptr;
    QPushButton* report_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* chart_ = nullptr;
    QPushButton* delete_ = nullptr;
    ChartViewer chartViewer_;
    Question question_;
};

}  // namespace tolvarin
