// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/chart_drawing.h"

#include "charts/chart_image.h"
#include "charts/run_chart.h"
#include "frontend/run_plot.h"
#include "language/user_language.h"
#include "platform/whole_file.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <optional>

namespace tolvarin::frontend {

namespace {

// Qt's notes on its platform (a missing runtime folder and the like) are no news to a user of
// the command line; its critical messages still come through.
void quietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
    std::fprintf(stderr, "tolvarin-cli: %s\n", message.toLocal8Bit().constData());
}

// Qt's offscreen platform unless the environment names one: a command line draws into files,
// and neither a missing nor an unreachable display may end it.
void preferOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
}

// A chart is a graphics widget, so drawing one needs a QApplication even with no window shown;
// a caller that made none gets one for the drawing.
class ChartApplication {
public:
    ChartApplication() {
        previousHandler_ = qInstallMessageHandler(quietQtNotes);
        if (QCoreApplication::instance() != nullptr) return;
        preferOffscreenPlatform();
        own_ = std::make_unique<QApplication>(argc_, argv_);
    }
    ~ChartApplication() {
        own_.reset();
        qInstallMessageHandler(previousHandler_);
    }
    ChartApplication(const ChartApplication&) = delete;
    ChartApplication& operator=(const ChartApplication&) = delete;

    // False when the program made an application of its own that draws no widgets.
    bool ready() const { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

private:
    static inline int argc_ = 1;
    static inline char name_[] = "tolvarin-cli";
    static inline char* argv_[] = {name_, nullptr};
    QtMessageHandler previousHandler_ = nullptr;
    std::unique_ptr<QApplication> own_;
};

}  // namespace

bool drawRunsToFile(std::vector<RunChartData> runs, ChartQuantity quantity, const QString& path,
                    QString* error) {
    ChartApplication application;
    if (!application.ready()) {
        if (error) {
            *error = uiText("tolvarin::cli::Plot",
                            "графикам нужен QApplication, а у этой программы его нет");
        }
        return false;
    }
    distinguishLabels(runs);
    OffscreenChart chart(QSize(kPlotWidth, kPlotHeight));
    chart.draw(runs, quantity);
    const std::optional<QByteArray> bytes = chartImageBytes(chart.chart(), path, error);
    return bytes && writeWholeFile(path, *bytes, error);
}

std::unique_ptr<QCoreApplication> commandLineApplication(int& argc, char** argv, bool drawsCharts) {
    std::unique_ptr<QCoreApplication> application;
    if (drawsCharts) {
        qInstallMessageHandler(quietQtNotes);
        preferOffscreenPlatform();
        application = std::make_unique<QApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The chart's, the results' and the history's texts are the application's translations: the
    // language chosen before the application existed is put in it now.
    useLanguage(languageInUse());
    return application;
}

}  // namespace tolvarin::frontend
