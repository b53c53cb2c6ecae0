// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/history_dialog.h"

#include "history/history_store.h"
#include "language/user_language.h"
#include "platform/whole_file.h"
#include "results/run_comparison.h"
#include "results/run_csv.h"
#include "results/run_document.h"
#include "trap/error_report.h"
#include "trap/prompt.h"
#include "window/run_numbers_text.h"
#include "window/window_history.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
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
constexpr int kIdRole = Qt::UserRole + 2;

QStandardItem* cell(const QString& text, const QVariant& sortValue) {
    auto* item = new QStandardItem(text);
    item->setData(sortValue, kSortRole);
    item->setEditable(false);
    return item;
}

QString rateText(const std::optional<double>& rate) {
    return rate ? QString::number(*rate, 'f', 1) : QStringLiteral("-");
}

}  // namespace

HistoryDialog::HistoryDialog(WindowHistory& history, Prompt& messages, QWidget* parent)
    : QDialog(parent), history_(history), messages_(messages) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(uiText("tolvarin::HistoryDialog", "История запусков"));
    resize(900, 560);

    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setHorizontalHeaderLabels(
        {uiText("tolvarin::HistoryDialog", "№"), uiText("tolvarin::HistoryDialog", "Время"),
         uiText("tolvarin::HistoryDialog", "Диск"), uiText("tolvarin::HistoryDialog", "ФС"),
         uiText("tolvarin::HistoryDialog", "Размер"), uiText("tolvarin::HistoryDialog", "Файлов/с"),
         uiText("tolvarin::HistoryDialog", "Итог")});
    model_->setSortRole(kSortRole);
    // A column clicked for the first time sorts upwards: oldest, slowest, "/" first.
    for (int column = 0; column < ColumnCount; ++column) {
        model_->setHeaderData(column, Qt::Horizontal, Qt::AscendingOrder, Qt::InitialSortOrderRole);
    }

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("Table_Runs"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->horizontalHeader()->setSortIndicator(IdColumn, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(uiText("tolvarin::HistoryDialog", "Запуски"));
    // Each part of the dialog is named by a label whose mnemonic takes the focus there.
    auto* tableLabel = new QLabel(uiText("tolvarin::HistoryDialog", "&Запуски:"), this);
    tableLabel->setObjectName(QStringLiteral("Label_Runs"));
    tableLabel->setBuddy(table_);

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("Label_History_State"));
    state_->setWordWrap(true);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    details_ = new QPlainTextEdit(this);
    details_->setObjectName(QStringLiteral("Text_Run"));
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    details_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    details_->setAccessibleName(uiText("tolvarin::HistoryDialog", "Сведения о запуске"));
    auto* detailsLabel =
        new QLabel(uiText("tolvarin::HistoryDialog", "&Сведения о запуске:"), this);
    detailsLabel->setObjectName(QStringLiteral("Label_Run"));
    detailsLabel->setBuddy(details_);

    exportJson_ = new QPushButton(uiText("tolvarin::HistoryDialog", "Экспорт &JSON…"), this);
    exportJson_->setObjectName(QStringLiteral("Command_Export_Json"));
    exportCsv_ = new QPushButton(uiText("tolvarin::HistoryDialog", "Экспорт &CSV…"), this);
    exportCsv_->setObjectName(QStringLiteral("Command_Export_Csv"));
    compare_ = new QPushButton(uiText("tolvarin::HistoryDialog", "С&равнить"), this);
    compare_->setObjectName(QStringLiteral("Command_Compare"));
    chart_ = new QPushButton(uiText("tolvarin::HistoryDialog", "График"), this);
    chart_->setObjectName(QStringLiteral("Command_Chart"));
    chart_->setToolTip(uiText("tolvarin::HistoryDialog",
                              "Выбранные запуски в окне графика; несколько — друг поверх друга"));
    chart_->setVisible(false);
    auto* close = new QPushButton(uiText("tolvarin::HistoryDialog", "Закрыть"), this);
    close->setObjectName(QStringLiteral("Command_Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportJson_);
    buttons->addWidget(exportCsv_);
    buttons->addWidget(compare_);
    buttons->addWidget(chart_);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableLabel);
    layout->addWidget(table_, 2);
    layout->addWidget(state_);
    layout->addWidget(detailsLabel);
    layout->addWidget(details_, 3);
    layout->addLayout(buttons);

    connect(exportJson_, &QPushButton::clicked, this, [this] { exportSelected(true); });
    connect(exportCsv_, &QPushButton::clicked, this, [this] { exportSelected(false); });
    connect(compare_, &QPushButton::clicked, this, &HistoryDialog::compareSelected);
    connect(chart_, &QPushButton::clicked, this, &HistoryDialog::chartSelected);
    connect(table_, &QTableView::doubleClicked, this, [this] {
        if (chartViewer_) chartSelected();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateButtons();
        showSelected();
    });

    reload();
}

void HistoryDialog::reload() {
    model_->removeRows(0, model_->rowCount());
    details_->clear();
    HistoryStore store(history_.path(), HistoryStore::Access::ReadOnly);
    const std::vector<HistoryEntry> entries = store.list();
    if (!store.problem().isEmpty()) {
        state_->setText(uiText("tolvarin::HistoryDialog", "История: %1").arg(store.problem()));
    } else {
        state_->setText(uiText("tolvarin::HistoryDialog", "История: %1, запусков: %2")
                            .arg(store.path())
                            .arg(entries.size()));
    }
    // Filled unsorted, then sorted as the header says: rows inserted into a sorted view move.
    table_->setSortingEnabled(false);
    for (const HistoryEntry& entry : entries) {
        QList<QStandardItem*> row{
            cell(QString::number(entry.id), entry.id),
            cell(entry.started, entry.startedUtc),
            cell(entry.drive, entry.drive),
            cell(entry.fileSystemType, entry.fileSystemType),
            cell(entry.size.isEmpty() ? QStringLiteral("-") : entry.size, entry.size),
            cell(rateText(entry.filesPerSecondMedian), entry.filesPerSecondMedian.value_or(-1.0)),
            cell(entry.outcome, entry.outcome)};
        row.front()->setData(entry.id, kIdRole);
        model_->appendRow(row);
    }
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    updateButtons();
}

std::vector<qint64> HistoryDialog::selectedIds() const {
    std::vector<qint64> ids;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows(IdColumn)) {
        ids.push_back(index.data(kIdRole).toLongLong());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void HistoryDialog::updateButtons() {
    const std::size_t selected = selectedIds().size();
    exportJson_->setEnabled(selected == 1);
    exportCsv_->setEnabled(selected == 1);
    compare_->setEnabled(selected == 2);
    chart_->setEnabled(selected >= 1);
}

void HistoryDialog::setChartViewer(ChartViewer viewer) {
    chartViewer_ = std::move(viewer);
    chart_->setVisible(static_cast<bool>(chartViewer_));
}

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

void HistoryDialog::showSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.size() != 1) {
        details_->clear();
        return;
    }
    if (const std::optional<QJsonObject> found = run(ids.front())) {
        details_->setPlainText(runNumbersText(*found));
    }
}

void HistoryDialog::exportSelected(bool json) {
    const std::vector<qint64> ids = selectedIds();
    if (ids.size() != 1) return;
    const std::optional<QJsonObject> found = run(ids.front());
    if (!found) return;
    const QString suffix = json ? QStringLiteral("json") : QStringLiteral("csv");
    const QString path = history_.exportFiles().chooseExportFile(
        this, QStringLiteral("tolvarin-run-%1.%2").arg(ids.front()).arg(suffix),
        json ? QStringLiteral("JSON (*.json)") : QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    const QJsonArray runs{*found};
    QString error;
    if (!writeWholeFile(path, json ? runDocument(runs) : runsToCsv(runs), &error)) {
        messages_.showMessage(
            uiText("tolvarin::HistoryDialog", "Не удалось сохранить запуск: %1").arg(error),
            kApplicationTitle);
    }
}

void HistoryDialog::compareSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.size() != 2) return;
    const std::optional<QJsonObject> a = run(ids[0]);
    if (!a) return;
    const std::optional<QJsonObject> b = run(ids[1]);
    if (!b) return;
    details_->setPlainText(comparisonText(
        compareRuns(*a, QStringLiteral("#%1").arg(ids[0]), *b, QStringLiteral("#%1").arg(ids[1]))));
}

void HistoryDialog::chartSelected() {
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty() || !chartViewer_) return;
    std::vector<QJsonObject> runs;
    runs.reserve(ids.size());
    for (const qint64 id : ids) {
        std::optional<QJsonObject> found = run(id);
        // run() has said in the details which one is gone; half an overlay would mislead.
        if (!found) return;
        runs.push_back(std::move(*found));
    }
    chartViewer_(runs);
}

}  // namespace tolvarin
