// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/comparison_dialog.h"

#include "language/user_language.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvarin {

namespace {

// Builds the whole dialog in its constructor: comparisonRows() supplies the rows as text, cell()
// turns each value into an item that can be selected but not edited, and verdictText() fills the
// label beneath. The comparison is read only during construction and no reference to it is kept,
// so a later change to it does not show. The table has to exist before the label that takes it as
// buddy, and its cells before the columns are sized.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

ComparisonDialog::ComparisonDialog(const RunComparison& comparison, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ComparisonDialog"));
    // The two-argument arg() fills both places in one pass, so a run label that itself contains %2
    // stays as it is.
    setWindowTitle(uiText("tolvarin::ComparisonDialog", "Сравнение запусков %1 и %2")
                       .arg(comparison.a.label, comparison.b.label));

    const QLocale locale;
    const std::vector<ComparisonRow> rows =
        comparisonRows(comparison, SettingNames::Captions, &locale);
    table_ = new QTableWidget(static_cast<int>(rows.size()), ColumnCount, this);
    table_->setObjectName(QStringLiteral("Table_Comparison"));
    table_->setAccessibleName(uiText("tolvarin::ComparisonDialog", "Сравнение"));
    table_->setHorizontalHeaderLabels(
        {uiText("tolvarin::ComparisonDialog", "A (%1)").arg(comparison.a.label),
         uiText("tolvarin::ComparisonDialog", "B (%1)").arg(comparison.b.label),
         uiText("tolvarin::ComparisonDialog", "Изменение, %")});
    // Header labels are matched to rows by position, so every row adds one here, headings
    // included, before the loop skips on.
    QStringList measures;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ComparisonRow& row = rows[static_cast<std::size_t>(r)];
        // A heading names the rows beneath it; the rows keep it in their own names, so that a
        // row read alone still says what it is.
        measures.append(row.nested ? QStringLiteral("    ") + row.measure : row.measure);
        // A heading has no values: one empty cell spans all three columns, and its name stands in
        // the vertical header.
        if (row.heading) {
            table_->setSpan(r, 0, 1, ColumnCount);
            table_->setItem(r, 0, cell(QString()));
            continue;
        }
        table_->setItem(r, AColumn, cell(row.a));
        table_->setItem(r, BColumn, cell(row.b));
        table_->setItem(r, ChangeColumn, cell(row.change, Qt::AlignRight));
    }
    table_->setVerticalHeaderLabels(measures);
    table_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideNone);
    // Measures the cells present now, so it follows the loop; without wrapping or eliding, a long
    // text widens its column.
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* tableLabel = new QLabel(uiText("tolvarin::ComparisonDialog", "&Показатели:"), this);
    tableLabel->setObjectName(QStringLiteral("Label_Comparison"));
    tableLabel->setBuddy(table_);

    verdict_ = new QLabel(verdictText(comparison), this);
    verdict_->setObjectName(QStringLiteral("Label_Verdict"));
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Has to follow setTextInteractionFlags(), which sets a focus policy of its own; with strong
    // focus Tab reaches the verdict too.
    verdict_->setFocusPolicy(Qt::StrongFocus);
    verdict_->setAccessibleName(uiText("tolvarin::ComparisonDialog", "Итог сравнения"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("Command_Close"));
    close->setText(uiText("tolvarin::ComparisonDialog", "За&крыть"));
    // The Close button has the reject role, so pressing it arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableLabel);
    layout->addWidget(table_, 1);
    layout->addWidget(verdict_);
    layout->addWidget(buttons);
    setMinimumSize(480, 360);
    resize(820, 560);
}

}  // namespace tolvarin
