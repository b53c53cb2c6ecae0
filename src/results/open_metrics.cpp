// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/open_metrics.h"

#include <QLocale>

#include <functional>
#include <optional>

namespace tolvarin {

namespace {

// A sample's value: the shortest text that reads back as the same double, never in the locale's
// digits.
QString numberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// `extra` is a finished label such as quantile="0.99" and is added as it stands, so a caller must
// escape its value first. The run's own texts are escaped here.
QString labelsOf(const RunFigures& run, bool chain, const QString& extra = QString()) {
    QString labels =
        QStringLiteral("drive=\"%1\",fs=\"%2\",device=\"%3\"")
            .arg(openMetricsLabelValue(run.drive), openMetricsLabelValue(run.fileSystem),
                 openMetricsLabelValue(run.device));
    // Runs of a chain may share drive, file system and device; the run number then keeps their
    // samples apart, as two samples of one family can't have the same labels.
    if (chain) labels += QStringLiteral(",run=\"%1\"").arg(run.runInChain);
    if (!extra.isEmpty()) labels += QLatin1Char(',') + extra;
    return QLatin1Char('{') + labels + QLatin1Char('}');
}

// The texts are read as Latin-1 when written out, so they must hold no character beyond it.
struct Family {
    const char* name;
    const char* type;
    const char* unit;  // null for none
    const char* help;
};

// Builds the text family by family. Each call to gauge or latencies gathers the samples of all
// runs and hands them to add, which puts the metadata in front; the order of the calls is the
// order of the families. It refers to the caller's runs without copying them, so they must outlive
// it.
class Writer {
public:
    explicit Writer(const std::vector<RunFigures>& runs) : runs_(runs), chain_(runs.size() > 1) {}

    // A family of one sample a run, for the runs that have the figure.
    void gauge(const Family& family,
               const std::function<std::optional<double>(const RunFigures&)>& figure) {
        // Gathered before anything is written, so that add can see whether the family has samples
        // at all, and so that one family's lines stay together, as the format demands.
        QString samples;
        for (const RunFigures& run : runs_) {
            const std::optional<double> value = figure(run);
            if (!value) continue;
            samples +=
                QStringLiteral("%1%2 %3\n")
                    .arg(QLatin1String(family.name), labelsOf(run, chain_), numberText(*value));
        }
        add(family, samples);
    }

    // Writes a summary: for each run with latencies, four quantile samples and then a _count
    // sample with the number of copies.
    void latencies(const Family& family) {
        QString samples;
        const QLatin1String name(family.name);
        for (const RunFigures& run : runs_) {
            if (!run.latency) continue;
            const RunFigures::Latency& l = *run.latency;
            // The quantiles are kept as text because they are label values: a collector sees
            // "0.99" as part of the series' identity, so another spelling would start a new
            // series.
            for (const auto& [quantile, value] :
                 {std::pair{"0.5", l.p50}, std::pair{"0.9", l.p90}, std::pair{"0.99", l.p99},
                  std::pair{"0.999", l.p999}}) {
                samples +=
                    QStringLiteral("%1%2 %3\n")
                        .arg(name,
                             labelsOf(
                                 run, chain_,
                                 QStringLiteral("quantile=\"%1\"").arg(QLatin1String(quantile))),
                             numberText(value));
            }
            samples +=
                QStringLiteral("%1_count%2 %3\n").arg(name, labelsOf(run, chain_)).arg(l.copies);
        }
        add(family, samples);
    }

    // The end mark goes on a copy of the text, not on text_, so it stands once and last however
    // often this is called.
    QByteArray text() const { return (text_ + QStringLiteral("# EOF\n")).toUtf8(); }

private:
    void add(const Family& family, const QString& samples) {
        // A family that no run has a figure for leaves no metadata behind either.
        if (samples.isEmpty()) return;
        const QLatin1String name(family.name);
        text_ += QStringLiteral("# TYPE %1 %2\n").arg(name, QLatin1String(family.type));
        // The format wants a family with a unit to have that unit as the end of its name, as in
        // tolvarin_copy_latency_seconds. A new family with a unit must keep to this.
        if (family.unit != nullptr) {
            text_ += QStringLiteral("# UNIT %1 %2\n").arg(name, QLatin1String(family.unit));
        }
        text_ += QStringLiteral("# HELP %1 %2\n").arg(name, QLatin1String(family.help));
        text_ += samples;
    }

    const std::vector<RunFigures>& runs_;
    const bool chain_;
    QString text_;
};

}  // namespace

QString openMetricsLabelValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    // One pass over the characters, so a backslash added for a quote or a line feed isn't escaped
    // again: a\b becomes a\\b, and a quote becomes \".
    for (const QChar c : value) {
        if (c == QLatin1Char('\\')) {
            escaped += QLatin1String("\\\\");
        } else if (c == QLatin1Char('"')) {
            escaped += QLatin1String("\\\"");
        } else if (c == QLatin1Char('\n')) {
            escaped += QLatin1String("\\n");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QByteArray openMetricsText(const std::vector<RunFigures>& runs) {
    Writer writer(runs);
    // The metadata is for whoever reads the file with the collector's tools, in their language.
    writer.gauge({"tolvarin_files_per_second_median", "gauge", nullptr,
                  "Median of the files created per second over the run's passes."},
                 [](const RunFigures& run) { return run.filesPerSecondMedian; });
    writer.gauge({"tolvarin_files_per_second_min", "gauge", nullptr,
                  "Files created per second in the run's slowest pass."},
                 [](const RunFigures& run) { return run.filesPerSecondMin; });
    writer.gauge({"tolvarin_files_per_second_max", "gauge", nullptr,
                  "Files created per second in the run's fastest pass."},
                 [](const RunFigures& run) { return run.filesPerSecondMax; });
    writer.latencies({"tolvarin_copy_latency_seconds", "summary", "seconds",
                      "Time of one copy of the source file."});
    // A family of its own, since a summary has no sample for a maximum.
    writer.gauge({"tolvarin_copy_latency_max_seconds", "gauge", "seconds",
                  "Time of the run's slowest copy."},
                 [](const RunFigures& run) -> std::optional<double> {
                     if (!run.latency) return std::nullopt;
                     return run.latency->max;
                 });
    writer.gauge({"tolvarin_verification_failures", "gauge", nullptr,
                  "Copies read back missing, short, long or with a wrong byte."},
                 [](const RunFigures& run) -> std::optional<double> {
                     // A count of 0 is written as 0; only a run without a count is left out, so
                     // "no bad copies" and "not counted" stay distinct.
                     if (!run.badCopies) return std::nullopt;
                     return static_cast<double>(*run.badCopies);
                 });
    return writer.text();
}

}  // namespace tolvarin
