// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/history_dialog.h"

#include "charts/chart_data_of_run.h"
#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/whole_file.h"
#include "report/report_page.h"
#include "results/run_comparison.h"
#include "results/run_csv.h"
#include "results/run_document.h"
#include "results/run_words.h"
#include "trap/error_report.h"
#include "trap/prompt.h"
#include "window/comparison_dialog.h"
#include "window/run_numbers_text.h"
#include "window/window_history.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tolvarin {

namespace {

// The role the list sorts by: ids and rates as numbers, times in UTC.
constexpr int kSortRole = Qt::UserRole + 1;
// The run's history id, which ties a row to its run however the table is sorted. reload() sets it
// on the first cell of a row and the readers look for it in IdColumn, so that column has to stay
// the first one.
constexpr int kIdRole = Qt::UserRole + 2;

// Keeps the shown text apart from the value the list sorts by: as text "10" would come before "9",
// as numbers 9 comes before 10. The cell is read-only because an edit in the table would change
// the list and not the stored history.
QStandardItem* cell(const QString& text, const QVariant& sortValue) {
    auto* item = new QStandardItem(text);
    item->setData(sortValue, kSortRole);
    item->setEditable(false);
    return item;
}

// One digit after a decimal point whatever the locale, so 12.34 gives "12.3". A run without a rate
// gives "-", which reload() pairs with a sort value of its own.
QString rateText(const std::optional<double>& rate) {
    return rate ? QString::number(*rate, 'f', 1) : QStringLiteral("-");
}

// "#12 /media/card, 25.12.2026 19:52:57": the history number first, as the list shows it, then
// the drive and the local time to the second, which tell apart two runs of the same minute.
QString chartLabel(qint64 id, const QJsonObject& run) {
    // A missing key yields an empty object or string at the next step of the chain, so a run
    // without an environment or a drive ends here with an empty path and needs no checks in
    // between.
    QString drive = run.value(QStringLiteral("environment"))
                        .toObject()
                        .value(QStringLiteral("drive"))
                        .toObject()
                        .value(QStringLiteral("path"))
                        .toString();
    // Each part brings its own separator, so a missing one leaves no stray space or comma: run 12
    // with neither drive nor time is just "#12".
    QString label = QStringLiteral("#%1").arg(id);
    if (!drive.isEmpty()) label += QLatin1Char(' ') + drive;
    const QString started = run.value(QStringLiteral("started")).toString();
    if (!started.isEmpty()) label += QStringLiteral(", ") + localTimeText(started, QLocale());
    return label;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(QLatin1String(name));
    // Enter in the note saves the note, not whatever button had the focus last.
    pushButton->setAutoDefault(false);
    // Screen readers get the caption without its mnemonic mark and ellipsis: "Экспорт &JSON…" is
    // read as "Экспорт JSON".
    QString accessible = caption;
    accessible.remove(QLatin1Char('&'));
    accessible.remove(QStringLiteral("…"));
    pushButton->setAccessibleName(accessible);
    return pushButton;
}

}  // namespace

// Builds the widgets, then the layout and tab order, then the connections, and fills the list
// last. The order matters at the end: reload() selects a row, and the selection handler uses the
// buttons, the note and the details.
HistoryDialog::HistoryDialog(WindowHistory& history, Prompt& messages, QWidget* parent)
    : QDialog(parent), history_(history), messages_(messages) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(uiText("tolvarin::HistoryDialog", "История запусков"));
    resize(960, 600);

    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setHorizontalHeaderLabels(
        {uiText("tolvarin::HistoryDialog", "№"), uiText("tolvarin::HistoryDialog", "Время"),
         uiText("tolvarin::HistoryDialog", "Диск"), uiText("tolvarin::HistoryDialog", "ФС"),
         uiText("tolvarin::HistoryDialog", "Размер"), uiText("tolvarin::HistoryDialog", "Файлов/с"),
         uiText("tolvarin::HistoryDialog", "Итог"), uiText("tolvarin::HistoryDialog", "Заметка")});
    // Sorting compares this role and not the shown text, so code that changes a cell's text must
    // change the role as well, as saveNote() does.
    model_->setSortRole(kSortRole);
    // A column clicked for the first time sorts upwards: oldest, slowest, "/" first.
    for (int column = 0; column < ColumnCount; ++column) {
        model_->setHeaderData(column, Qt::Horizontal, Qt::AscendingOrder, Qt::InitialSortOrderRole);
    }

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("Table_Runs"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be chosen at once: export, report, chart and delete take one or more, the
    // comparison takes two.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The newest run first: the one a user has just made is the one looked for.
    table_->horizontalHeader()->setSortIndicator(IdColumn, Qt::DescendingOrder);
    // Switching sorting on sorts at once by the header's indicator, which is why the indicator is
    // set before it.
    table_->setSortingEnabled(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table instead of walking through its cells, else the tab order set below
    // could not be followed from here. The details field gets setTabChangesFocus() for the same
    // reason.
    table_->setTabKeyNavigation(false);
    table_->setAccessibleName(uiText("tolvarin::HistoryDialog", "Запуски"));
    // Each part of the dialog is named by a label whose mnemonic takes the focus there.
    auto* tableLabel = new QLabel(uiText("tolvarin::HistoryDialog", "&Запуски:"), this);
    tableLabel->setObjectName(QStringLiteral("Label_Runs"));
    tableLabel->setBuddy(table_);

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("Label_History_State"));
    state_->setWordWrap(true);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    state_->setAccessibleName(uiText("tolvarin::HistoryDialog", "Состояние истории"));

    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("Text_Note"));
    note_->setAccessibleName(uiText("tolvarin::HistoryDialog", "Заметка к запуску"));
    note_->setPlaceholderText(uiText("tolvarin::HistoryDialog", "одна строка о выбранном запуске"));
    auto* noteLabel = new QLabel(uiText("tolvarin::HistoryDialog", "За&метка:"), this);
    noteLabel->setObjectName(QStringLiteral("Label_Note"));
    noteLabel->setBuddy(note_);
    saveNote_ =
        button(uiText("tolvarin::HistoryDialog", "Со&хранить заметку"), "Command_Save_Note", this);

    details_ = new QPlainTextEdit(this);
    details_->setObjectName(QStringLiteral("Text_Run"));
    details_->setReadOnly(true);
    // Long lines scroll sideways instead of wrapping, and with the fixed-width font below, text
    // lined up by spaces stays lined up.
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    details_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    details_->setTabChangesFocus(true);
    details_->setAccessibleName(uiText("tolvarin::HistoryDialog", "Сведения о запуске"));
    auto* detailsLabel =
        new QLabel(uiText("tolvarin::HistoryDialog", "&Сведения о запуске:"), this);
    detailsLabel->setObjectName(QStringLiteral("Label_Run"));
    detailsLabel->setBuddy(details_);

    exportJson_ =
        button(uiText("tolvarin::HistoryDialog", "Экспорт &JSON…"), "Command_Export_Json", this);
    exportCsv_ =
        button(uiText("tolvarin::HistoryDialog", "Экспорт &CSV…"), "Command_Export_Csv", this);
    report_ = button(uiText("tolvarin::HistoryDialog", "&Отчёт…"), "Command_Report", this);
    report_->setToolTip(uiText("tolvarin::HistoryDialog",
                               "Выбранные запуски одной страницей HTML с таблицами и графиками"));
    compare_ = button(uiText("tolvarin::HistoryDialog", "С&равнить"), "Command_Compare", this);
    chart_ = button(uiText("tolvarin::HistoryDialog", "&График"), "Command_Chart", this);
    chart_->setToolTip(uiText("tolvarin::HistoryDialog",
                              "Выбранные запуски в окне графика; несколько — друг поверх друга"));
    // Stays hidden until setChartViewer() supplies something that can draw the runs.
    chart_->setVisible(false);
    delete_ = button(uiText("tolvarin::HistoryDialog", "&Удалить…"), "Command_Delete", this);
    delete_->setToolTip(uiText("tolvarin::HistoryDialog", "Убрать выбранные запуски из истории"));
    auto* close = button(uiText("tolvarin::HistoryDialog", "За&крыть"), "Command_Close", this);

    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(noteLabel);
    noteRow->addWidget(note_, 1);
    noteRow->addWidget(saveNote_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportJson_);
    buttons->addWidget(exportCsv_);
    buttons->addWidget(report_);
    buttons->addWidget(compare_);
    buttons->addWidget(chart_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableLabel);
    layout->addWidget(table_, 2);
    layout->addWidget(state_);
    layout->addLayout(noteRow);
    layout->addWidget(detailsLabel);
    layout->addWidget(details_, 3);
    layout->addLayout(buttons);

    // Tab follows the dialog from top to bottom and the buttons from left to right.
    const QList<QWidget*> order{table_,  note_,    saveNote_, details_, exportJson_, exportCsv_,
                                report_, compare_, chart_,    delete_,  close};
    // Each call links one neighbour to the next, so the loop starts at 1: eleven widgets take ten
    // links.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    connect(exportJson_, &QPushButton::clicked, this, [this] { exportSelected(true); });
    connect(exportCsv_, &QPushButton::clicked, this, [this] { exportSelected(false); });
    connect(report_, &QPushButton::clicked, this, &HistoryDialog::reportSelected);
    connect(compare_, &QPushButton::clicked, this, &HistoryDialog::compareSelected);
    connect(chart_, &QPushButton::clicked, this, &HistoryDialog::chartSelected);
    connect(delete_, &QPushButton::clicked, this, &HistoryDialog::deleteSelected);
    connect(saveNote_, &QPushButton::clicked, this, &HistoryDialog::saveNote);
    connect(note_, &QLineEdit::returnPressed, this, &HistoryDialog::saveNote);
    // The signal's index is not used: chartSelected() works from the selection. Without a viewer a
    // double click does nothing.
    connect(table_, &QTableView::doubleClicked, this, [this] {
        if (chartViewer_) chartSelected();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The selection model comes into being with setModel(), so this connection has to follow it.
    // Giving the table another model would bring another selection model, and this handler would
    // no longer hear of changes.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateButtons();
        showSelected();
    });

    reload();
}

// Reads the whole list from the store again, so the former selection and any note text not yet
// saved are dropped. The constructor and deleteSelected() use it; saveNote() changes its one row
// in place instead.
void HistoryDialog::reload() {
    // Removing the rows keeps the header labels and the first sort order of the columns, which
    // clear() on the model would drop as well.
    model_->removeRows(0, model_->rowCount());
    details_->clear();
    note_->clear();
    HistoryStore store(history_.path(), HistoryStore::Access::ReadOnly);
    const std::vector<HistoryEntry> entries = store.list();
    // Asked after list(), so that trouble met while reading the runs is shown too and not only
    // trouble in opening the store.
    if (!store.problem().isEmpty()) {
        state_->setText(uiText("tolvarin::HistoryDialog", "История: %1").arg(store.problem()));
    } else {
        state_->setText(uiText("tolvarin::HistoryDialog", "История: %1, запусков: %2")
                            .arg(store.path())
                            .arg(entries.size()));
    }
    const QLocale locale;
    // Filled unsorted, then sorted as the header says: rows inserted into a sorted view move.
    table_->setSortingEnabled(false);
    for (const HistoryEntry& entry : entries) {
        // Cells match the header labels by position alone, so both lists must change together.
        // Times sort by their UTC value, since as local text 02.01.2027 would come before
        // 25.12.2026. A missing rate sorts as -1.0, which puts it below a rate of zero.
        QList<QStandardItem*> row{
            cell(QString::number(entry.id), entry.id),
            cell(localTimeText(entry.started, locale), entry.startedUtc),
            cell(entry.drive, entry.drive),
            cell(entry.fileSystemType, entry.fileSystemType),
            cell(entry.size.isEmpty() ? QStringLiteral("-") : entry.size, entry.size),
            cell(rateText(entry.filesPerSecondMedian), entry.filesPerSecondMedian.value_or(-1.0)),
            cell(outcomeWord(entry.outcome), outcomeWord(entry.outcome)),
            cell(entry.note, entry.note)};
        row.front()->setData(entry.id, kIdRole);
        // The model takes ownership of the cells here, so nothing in this function deletes them.
        model_->appendRow(row);
    }
    // Sorts by the column and direction the header still shows, so a user's choice of order
    // outlives a reload.
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    selectNewest();
    // Called directly as well because an empty history leaves nothing to select: no selection
    // change follows, and the buttons would keep their former state.
    updateButtons();
}

// Looks for the highest id instead of taking the first row, since the table may be sorted by any
// column: with ids 3, 7, 5 from top to bottom the second row is chosen.
void HistoryDialog::selectNewest() {
    int newest = -1;
    qint64 newestId = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const qint64 id = model_->index(row, IdColumn).data(kIdRole).toLongLong();
        // The first row is taken whatever its id, so the starting newestId of 0 is never compared
        // with a real one.
        if (newest < 0 || id > newestId) {
            newest = row;
            newestId = id;
        }
    }
    if (newest < 0) return;
    const QModelIndex index = model_->index(newest, IdColumn);
    // Rows widens the selection to the whole row. selectedRows() reports only rows selected in
    // full, so selectedIds() would miss a single selected cell.
    table_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(index);
}

// Ids come out ascending whatever the order of clicks or of the table. Callers rely on it: front()
// and back() are the lowest and highest id in suggested file names, and the comparison puts the
// lower id first.
std::vector<qint64> HistoryDialog::selectedIds() const {
    std::vector<qint64> ids;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows(IdColumn)) {
        ids.push_back(index.data(kIdRole).toLongLong());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// With no run selected everything here is off; with one, all but the comparison is on; with two,
// the comparison is on and the note is off; with three or more both are off. The actions check
// their counts again themselves.
void HistoryDialog::updateButtons() {
    const std::size_t selected = selectedIds().size();
    exportJson_->setEnabled(selected >= 1);
    exportCsv_->setEnabled(selected >= 1);
    report_->setEnabled(selected >= 1);
    compare_->setEnabled(selected == 2);
    chart_->setEnabled(selected >= 1);
    delete_->setEnabled(selected >= 1);
    note_->setEnabled(selected == 1);
    saveNote_->setEnabled(selected == 1);
}

// An empty viewer hides the button again, and chartSelected() then returns without drawing.
void HistoryDialog::setChartViewer(ChartViewer viewer) {
    chartViewer_ = std::move(viewer);
    chart_->setVisible(static_cast<bool>(chartViewer_));
}

// Replaces the message box of deleteSelected(). The function gets the question's text and returns
// true to go ahead; with an empty one the box is used.
void HistoryDialog::setQuestion(Question question) { question_ = std::move(question); }

// Reads one run from a store opened for this call. A failure is written into the details, so
// callers need no message of their own. An empty problem() with no run means that the id is gone,
// for instance removed since the list was filled.
std::optional<QJsonObject> HistoryDialog::run(qint64 id) {
    HistoryStore store(history_.path(), HistoryStore::Access::ReadOnly);
    std::optional<QJsonObject> found = store.run(id);
    if (!found) {
        details_->setPlainText(
            store.problem().isEmpty()
                ? uiText("tolvarin::HistoryDialog", "Запуска %1 нет в истории.").arg(id)
                : store.problem());
    }
    return found;
}

// Returns all the runs or none. They keep the order of `ids`, so element i belongs to ids[i]; the
// report, the comparison and the chart label runs by that.
std::optional<std::vector<QJsonObject>> HistoryDialog::selectedRuns(
    const std::vector<qint64>& ids) {
    std::vector<QJsonObject> runs;
    runs.reserve(ids.size());
    for (const qint64 id : ids) {
        std::optional<QJsonObject> found = run(id);
        // run() has said in the details which one is gone; half of the runs would mislead.
        if (!found) return std::nullopt;
        runs.push_back(std::move(*found));
    }
    return runs;
}

// With no run or several selected, both fields are emptied, since each can speak of one run only.
// Changing the selection thus replaces a note that was typed but not saved.
void HistoryDialog::showSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.size() != 1) {
        details_->clear();
        note_->clear();
        return;
    }
    // The note comes from the list and the details from the store, so the note is still shown when
    // the run can no longer be read. The row is searched by id because sorting moves it.
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->index(row, IdColumn).data(kIdRole).toLongLong() == ids.front()) {
            note_->setText(model_->index(row, NoteColumn).data().toString());
        }
    }
    // When the run is not found, the reason run() has put into the details is left standing.
    if (const std::optional<QJsonObject> found = run(ids.front())) {
        details_->setPlainText(runNumbersText(*found));
    }
}

// The runs are read before a file is asked for, so one that is gone ends the export before the
// user has chosen a name.
void HistoryDialog::exportSelected(bool json) {
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty()) return;
    const std::optional<std::vector<QJsonObject>> found = selectedRuns(ids);
    if (!found) return;
    const QString suffix = json ? QStringLiteral("json") : QStringLiteral("csv");
    // Run 12 as CSV suggests "tolvarin-run-12.csv"; runs 3, 5 and 9 as JSON suggest
    // "tolvarin-runs-3-9.json", naming just the lowest and highest id.
    const QString suggested =
        ids.size() == 1
            ? QStringLiteral("tolvarin-run-%1.%2").arg(ids.front()).arg(suffix)
            : QStringLiteral("tolvarin-runs-%1-%2.%3").arg(ids.front()).arg(ids.back()).arg(suffix);
    const QString path = history_.exportFiles().chooseExportFile(
        this, suggested, json ? QStringLiteral("JSON (*.json)") : QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    // A single run goes into an array as well, so both formats are written from the same shape of
    // data.
    QJsonArray runs;
    for (const QJsonObject& run : *found) runs.append(run);
    QString error;
    if (!writeWholeFile(path, json ? runDocument(runs) : runsToCsv(runs), &error)) {
        messages_.showMessage(
            uiText("tolvarin::HistoryDialog", "Не удалось сохранить запуск: %1").arg(error),
            kApplicationTitle);
    }
}

void HistoryDialog::reportSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty()) return;
    const std::optional<std::vector<QJsonObject>> found = selectedRuns(ids);
    if (!found) return;
    const QString suggested =
        ids.size() == 1
            ? QStringLiteral("tolvarin-report-%1.html").arg(ids.front())
            : QStringLiteral("tolvarin-report-%1-%2.html").arg(ids.front()).arg(ids.back());
    const QString path =
        history_.exportFiles().chooseExportFile(this, suggested, QStringLiteral("HTML (*.html)"));
    if (path.isEmpty()) return;
    // Shared by the check of the path and by the writing, so either failure reaches the user in
    // the same words with its own reason.
    const auto fail = [&](const QString& why) {
        messages_.showMessage(
            uiText("tolvarin::HistoryDialog", "Не удалось сохранить отчёт: %1").arg(why),
            kApplicationTitle);
    };
    // Before the charts are drawn: a name that cannot be written is told at once.
    if (const std::optional<OutputPathProblem> problem = outputPathProblem(path)) {
        fail(uiText(kOutputPathContext, problem->text).arg(problem->subject));
        return;
    }
    std::vector<ReportRun> runs;
    // Pairs each run with its history number by index, which holds because selectedRuns() keeps
    // the order of the ids.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        runs.push_back(ReportRun{QStringLiteral("#%1").arg(ids[i]), (*found)[i]});
    }
    QString error;
    if (!writeWholeFile(path, reportPage(runs, reportCharts(runs)), &error)) fail(error);
}

void HistoryDialog::compareSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.size() != 2) return;
    const std::optional<std::vector<QJsonObject>> runs = selectedRuns(ids);
    if (!runs) return;
    // Made on the heap because open() returns at once, while the dialog stays on screen after this
    // method has ended. WA_DeleteOnClose frees it on closing; without that, closed comparisons
    // would pile up until this dialog is destroyed.
    auto* dialog = new ComparisonDialog(compareRuns((*runs)[0], QStringLiteral("#%1").arg(ids[0]),
                                                    (*runs)[1], QStringLiteral("#%1").arg(ids[1])),
                                        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void HistoryDialog::chartSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty() || !chartViewer_) return;
    const std::optional<std::vector<QJsonObject>> runs = selectedRuns(ids);
    if (!runs) return;
    std::vector<RunChartData> drawn;
    drawn.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        RunChartData data = chartDataOfRun((*runs)[i]);
        // Set after the conversion because the history number is not taken from the run itself but
        // from the selection.
        data.label = chartLabel(ids[i], (*runs)[i]);
        drawn.push_back(std::move(data));
    }
    chartViewer_(std::move(drawn));
}

void HistoryDialog::deleteSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty()) return;
    QStringList numbers;
    for (const qint64 id : ids) numbers.append(QStringLiteral("#%1").arg(id));
    // Names the runs that will go: for 3 and 5 the second wording shows the count 2 and then "#3,
    // #5".
    const QString question =
        ids.size() == 1 ? uiText("tolvarin::HistoryDialog",
                                 "Удалить запуск %1 из истории? Его нельзя будет вернуть.")
                              .arg(numbers.front())
                        : uiText("tolvarin::HistoryDialog",
                                 "Удалить из истории запуски (%1): %2? Их нельзя будет вернуть.")
                              .arg(ids.size())
                              .arg(numbers.join(QStringLiteral(", ")));
    // No is the default button, so Enter pressed without looking deletes nothing. Only an explicit
    // Yes goes on.
    const bool yes = question_ ? question_(question)
                               : QMessageBox::question(this, windowTitle(), question,
                                                       QMessageBox::Yes | QMessageBox::No,
                                                       QMessageBox::No) == QMessageBox::Yes;
    if (!yes) return;
    // Opened without the read-only access that reload() and run() ask for, since this call changes
    // the history.
    HistoryStore store(history_.path());
    if (!store.remove(ids)) {
        messages_.showMessage(uiText("tolvarin::HistoryDialog", "Не удалось удалить запуски: %1")
                                  .arg(store.problem()),
                              kApplicationTitle);
        return;
    }
    // Reading the list again also brings the count in the state line up to date and selects the
    // newest run that is left.
    reload();
}

// Reached from the button and from Enter in the note field. Saving an empty text is not refused
// here.
void HistoryDialog::saveNote() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.size() != 1) return;
    HistoryStore store(history_.path());
    if (!store.setNote(ids.front(), note_->text())) {
        messages_.showMessage(
            uiText("tolvarin::HistoryDialog", "Не удалось сохранить заметку: %1")
                .arg(store.problem().isEmpty()
                         ? uiText("tolvarin::HistoryDialog", "запуска %1 нет в истории")
                               .arg(ids.front())
                         : store.problem()),
            kApplicationTitle);
        return;
    }
    // Outer blanks go and inner runs of them shrink to one space: "  slow   card " is shown as
    // "slow card".
    const QString saved = note_->text().simplified();
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->index(row, IdColumn).data(kIdRole).toLongLong() != ids.front()) continue;
        QStandardItem* item = model_->item(row, NoteColumn);
        // Text and sort value change together, else sorting by note would still go by the old one.
        // The row stays where it is until the next sort, and the selection is kept.
        item->setText(saved);
        item->setData(saved, kSortRole);
    }
    note_->setText(saved);
}

}  // namespace tolvarin
