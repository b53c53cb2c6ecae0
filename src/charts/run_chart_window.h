// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charts/run_chart_data.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QComboBox;
class QPushButton;
QT_END_NAMESPACE

namespace tolvarin {

// The chart window: the runs it is given, drawn as a chart that fills the window, a choice of
// seconds per portion or files per second, and "Сохранить изображение…", which writes what is
// shown as PNG or SVG through the writer it is given. Closing only hides it, so that it opens again
// at the size the user gave it; it keeps no setting beyond the program's session. It is a window of
// its own, so that it stays usable while the main window takes no input during a run, and it never
// keeps the program running by itself.
class RunChartWindow final : public QWidget {
    Q_OBJECT

public:
    // Asked for the file to save to; an empty answer saves nothing.
    using ImagePathChooser = std::function<QString(QWidget* parent)>;
    // Writes a picture's bytes as the whole file `path`; false with `error` set when it could
    // not. The charts open no file themselves: the program hands its one writer of the files
    // the user names.
    using ImageWriter =
        std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;

    explicit RunChartWindow(QWidget* parent = nullptr);
    ~RunChartWindow() override;

    // Draws `runs` in place of what was shown.
    void showRuns(std::vector<RunChartData> runs);
    const std::vector<RunChartData>& runs() const { return runs_; }

    ChartQuantity quantity() const { return quantity_; }
    void setQuantity(ChartQuantity quantity);

    QChart& chart();

    // Writes what is shown; false, with `error` set, when it could not (also with no writer).
    bool saveImage(const QString& path, QString* error);
    void setImageWriter(ImageWriter writer) { writeImage_ = std::move(writer); }
    // Replaces the file dialog, for a test.
    void setImagePathChooser(ImagePathChooser chooser) { chooseImagePath_ = std::move(chooser); }

private:
    void redraw();
    void saveClicked();

    QChartView* view_ = nullptr;
    QComboBox* quantityChoice_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    std::vector<RunChartData> runs_;
    ChartQuantity quantity_ = ChartQuantity::SecondsPerPortion;
    ImagePathChooser chooseImagePath_;
    ImageWriter writeImage_;
};

}  // namespace tolvarin
