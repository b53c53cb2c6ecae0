// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/run_chart_window.h"

#include "charts/chart_image.h"
#include "charts/chart_texts.h"
#include "charts/run_chart.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvarin {

namespace {

// The file dialog, which names the file after the format picked when the user typed no suffix.
QString askForImagePath(QWidget* parent) {
    QString filter;
    QString path = QFileDialog::getSaveFileName(parent, chart_texts::saveDialogTitle(),
                                                QStringLiteral("tolvarin.png"),
                                                chart_texts::saveFilters(), &filter);
    // An empty path is a cancelled dialog and goes back as it is, for saveClicked() to drop.
    // Otherwise the suffix is appended to the whole name: "plot" becomes "plot.svg" when the
    // chosen filter contains "*.svg", and "plot.png" with another filter.
    if (path.isEmpty() || isChartImageName(path)) return path;
    return path + (filter.contains(QLatin1String("*.svg")) ? QStringLiteral(".svg")
                                                           : QStringLiteral(".png"));
}

}  // namespace

RunChartWindow::RunChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), chooseImagePath_(askForImagePath) {
    setWindowTitle(chart_texts::windowTitle());
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("Chart_Window"));

    auto* quantityLabel = new QLabel(chart_texts::quantityLabel(), this);
    quantityChoice_ = new QComboBox(this);
    quantityChoice_->setObjectName(QStringLiteral("Chart_Quantity"));
    // The order of the items is their meaning: index 0 is seconds and 1 is files per second, as
    // the handler below and setQuantity() both assume.
    quantityChoice_->addItem(chart_texts::quantitySeconds());
    quantityChoice_->addItem(chart_texts::quantityFilesPerSecond());
    quantityChoice_->setAccessibleName(chart_texts::quantityAccessibleName());
    quantityLabel->setBuddy(quantityChoice_);
    saveButton_ = new QPushButton(chart_texts::saveImage(), this);
    saveButton_->setObjectName(QStringLiteral("Chart_Save"));

    auto* chart = new QChart;
    chart->setBackgroundRoundness(0);
    // The view takes ownership of the chart, so the window keeps no pointer of its own and chart()
    // asks the view for it.
    view_ = new QChartView(chart, this);
    view_->setObjectName(QStringLiteral("Chart_View"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setAccessibleName(chart_texts::windowTitle());

    auto* bar = new QHBoxLayout;
    bar->addWidget(quantityLabel);
    bar->addWidget(quantityChoice_);
    bar->addStretch(1);
    bar->addWidget(saveButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);

    // Connected after the items are added, because the first addItem() already moves the index
    // from -1 to 0. An index other than 1 selects seconds.
    connect(quantityChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        setQuantity(index == 1 ? ChartQuantity::FilesPerSecond : ChartQuantity::SecondsPerPortion);
    });
    connect(saveButton_, &QPushButton::clicked, this, &RunChartWindow::saveClicked);

    resize(900, 560);
    redraw();
}

RunChartWindow::~RunChartWindow() = default;

QChart& RunChartWindow::chart() { return *view_->chart(); }

void RunChartWindow::showRuns(std::vector<RunChartData> runs) {
    runs_ = std::move(runs);
    redraw();
}

// Keeps the combo box and quantity_ in step, whichever changes first. Called from code with files
// per second while the box is at 0, setCurrentIndex(1) re-enters this method through the signal;
// that inner call stores the quantity and redraws, and the outer one then returns at the equality
// check, so the chart is drawn once.
void RunChartWindow::setQuantity(ChartQuantity quantity) {
    const int index = quantity == ChartQuantity::FilesPerSecond ? 1 : 0;
    if (quantityChoice_->currentIndex() != index) quantityChoice_->setCurrentIndex(index);
    if (quantity_ == quantity) return;
    quantity_ = quantity;
    redraw();
}

void RunChartWindow::redraw() { drawRuns(chart(), runs_, quantity_); }

// The picture is encoded in full before the writer is called, so a failed encoding leaves the file
// at `path` untouched.
bool RunChartWindow::saveImage(const QString& path, QString* error) {
    const std::optional<QByteArray> bytes = chartImageBytes(chart(), path, error);
    if (!bytes) return false;
    // Calling an empty std::function throws, so a window without a writer reports an ordinary
    // failure instead.
    if (!writeImage_) {
        if (error) *error = path + QStringLiteral(": no writer of files is given");
        return false;
    }
    return writeImage_(path, *bytes, error);
}

void RunChartWindow::saveClicked() {
    // Without a chooser the path stays empty, which ends the save silently like a cancelled
    // dialog.
    const QString path = chooseImagePath_ ? chooseImagePath_(this) : QString();
    if (path.isEmpty()) return;
    QString error;
    if (!saveImage(path, &error)) {
        QMessageBox::warning(this, chart_texts::windowTitle(),
                             chart_texts::saveFailed().arg(error));
    }
}

}  // namespace tolvarin
