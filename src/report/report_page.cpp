// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_page.h"

#include "language/user_language.h"
#include "results/run_comparison.h"
#include "results/run_portions.h"
#include "results/run_words.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <optional>

namespace tolvarin {

namespace {

// The report's texts in the language in use; each is marked in this context for the translation.
QString text(const char* source) { return uiText("tolvarin::Report", source); }

// Turns &, <, > and the double quote into entities, so the result can stand both as element text
// and inside a double-quoted attribute. Apply it once per text, as a second pass would show the
// entities themselves.
QString escaped(const QString& plain) { return plain.toHtmlEscaped(); }

// Walks down one key at a time. toObject() of something that is not an object gives an empty
// object, and a missing key gives an undefined value, so a path that breaks off early ends as
// undefined instead of failing. With no "environment" in the run, {"environment", "drive", "path"}
// passes through two empty objects and returns undefined.
QJsonValue valueAt(const QJsonObject& object, std::initializer_list<const char*> path) {
    QJsonValue value = object;
    for (const char* key : path) value = value.toObject().value(QLatin1String(key));
    return value;
}

// Accepts JSON numbers alone: the text "5", null and a missing key all give nullopt. Callers hand
// that on to fixed(), which is how a gap in a run document becomes a dash in the page and not a
// misleading zero.
std::optional<double> numberAt(const QJsonObject& object, std::initializer_list<const char*> path) {
    const QJsonValue value = valueAt(object, path);
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

// Numbers with a decimal point, as the comparison and the history's dialog write them.
QString fixed(const std::optional<double>& value, int decimals) {
    // A value of 12.34 with one decimal gives "12.3", and a measured zero gives "0.0", so it stays
    // distinct from the "-" of an absent value.
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("-");
}

// The counterpart of numberAt for texts: whatever comes out empty is shown as "-", so no cell of
// the page looks forgotten. The result is plain text and still has to be escaped.
QString textAt(const QJsonObject& object, std::initializer_list<const char*> path) {
    const QString value = jsonValueText(valueAt(object, path));
    return value.isEmpty() ? QStringLiteral("-") : value;
}

// The page's style: screen colours, and a print that keeps tables and charts whole.
constexpr char kStyle[] =
    R"(body{font-family:sans-serif;margin:1.5em auto;padding:0 1em;max-width:70em;
color:#111;background:#fff;line-height:1.35}
h1{font-size:1.6em}h2{font-size:1.3em;border-bottom:1px solid #999;margin-top:2em}
h3{font-size:1.05em;margin-bottom:.3em}
table{border-collapse:collapse;margin:.3em 0 1em}
th,td{border:1px solid #bbb;padding:.15em .5em;text-align:left;vertical-align:top}
td.number,th.number{text-align:right;font-variant-numeric:tabular-nums}
tr.heading th{background:#eee}tr.nested th{padding-left:1.5em;font-weight:normal}
.warned{background:#fde2c4;font-weight:bold}
.headline{font-size:1.3em}.rate{font-weight:bold}
figure{margin:1em 0}figure svg{width:100%;height:auto;max-width:960px;display:block}
.wide{overflow-x:auto}
@media print{body{margin:0;max-width:none;font-size:10pt}
h2{break-before:page;margin-top:0}section:first-of-type h2{break-before:auto}
table,figure,tr{break-inside:avoid}.wide{overflow:visible}
.warned{background:none;text-decoration:underline}}
)";

// Collects the page in one string, strictly in the order of the calls. heading(), paragraph() and
// facts() take plain text and escape it themselves; add() and the drawing given to chart() go in
// as they are. Whoever calls add() must therefore have escaped every outside text in it, and must
// close the tags it opens.
class Page {
public:
    void add(const QString& html) { out_ += html; }
    void heading(int level, const QString& plain) {
        // The level is filled in first, at both %1 places, and being a number it cannot bring in a
        // new placeholder. The heading comes last, so a "%1" within a run's label stays as it was
        // written.
        out_ += QStringLiteral("<h%1>%2</h%1>\n").arg(level).arg(escaped(plain));
    }
    // `cssClass` goes into the attribute unescaped, so pass a fixed class name from the code and
    // never text from a document.
    void paragraph(const QString& plain, const char* cssClass = nullptr) {
        out_ += cssClass ? QStringLiteral("<p class=\"%1\">").arg(QLatin1String(cssClass))
                         : QStringLiteral("<p>");
        out_ += escaped(plain) + QStringLiteral("</p>\n");
    }
    // A table of names and values, one row each.
    void facts(const std::vector<std::pair<QString, QString>>& rows) {
        out_ += QStringLiteral("<table>\n");
        for (const auto& [name, value] : rows) {
            out_ += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td></tr>\n")
                        .arg(escaped(name), escaped(value));
        }
        out_ += QStringLiteral("</table>\n");
    }
    void chart(const QByteArray& svg, const QString& caption) {
        // The drawing's own XML prologue has no place inside HTML: the page takes its <svg>.
        const int start = svg.indexOf("<svg");
        // Covers the empty drawing too: reportCharts() leaves one where nothing could be drawn,
        // and then neither the figure nor its caption appears.
        if (start < 0) return;
        // The last arg() belongs to the caption's literal alone. The drawing is joined on by + and
        // never searched for placeholders, so a "%1" or "100%" inside the SVG comes through
        // unchanged.
        out_ += QStringLiteral("<figure>\n") + QString::fromUtf8(svg.mid(start)).trimmed() +
                QStringLiteral("\n<figcaption>%1</figcaption>\n</figure>\n").arg(escaped(caption));
    }
    const QString& html() const { return out_; }

private:
    QString out_;
};

// Builds one escaped table cell; both flags may be set at once. cell("1.5", true, true) gives <td
// class="number warned">1.5</td>, and with neither flag the class attribute is left out
// altogether.
QString cell(const QString& plain, bool number = false, bool warned = false) {
    QStringList classes;
    if (number) classes << QStringLiteral("number");
    if (warned) classes << QStringLiteral("warned");
    const QString attribute =
        classes.isEmpty() ? QString()
                          : QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' ')));
    return QStringLiteral("<td%1>%2</td>").arg(attribute, escaped(plain));
}

QString headerCell(const QString& plain, bool number = false) {
    return QStringLiteral("<th scope=\"col\"%1>%2</th>")
        .arg(number ? QStringLiteral(" class=\"number\"") : QString(), escaped(plain));
}

// Joins what is known of the device in a fixed order and skips the empty parts, so a drive without
// a vendor leaves no stray comma. "-" stands for a run that recorded no device object.
QString deviceText(const QJsonObject& run) {
    const QJsonObject device = valueAt(run, {"environment", "drive", "device"}).toObject();
    if (device.isEmpty()) return QStringLiteral("-");
    QStringList parts;
    for (const char* key : {"name", "vendor", "model", "bus", "serial"}) {
        const QString part = device.value(QLatin1String(key)).toString();
        if (!part.isEmpty()) parts << part;
    }
    const QJsonValue rotational = device.value(QLatin1String("rotational"));
    // Asks for a real boolean, because toBool() would turn a missing value into false and the page
    // would then claim that the device does not rotate.
    if (rotational.isBool()) {
        parts << (rotational.toBool() ? text("вращающийся") : text("без вращения"));
    }
    return parts.join(QStringLiteral(", "));
}

QString mountOptionsText(const QJsonObject& run) {
    const QString options = textAt(run, {"environment", "drive", "options"});
    const QString super = textAt(run, {"environment", "drive", "super_options"});
    // Both texts are put in by a single arg() call, which looks for placeholders in the pattern
    // alone. Mount options that contain a percent sign and a digit are thus not taken for a
    // placeholder, as could happen with two chained calls.
    return text("%1; файловой системы: %2").arg(options, super);
}

// Reads the summary stored in the run and calculates nothing anew. When the statistics are
// missing, `rates` is an empty object and each number turns into "-", so the headline keeps its
// shape for a run that yielded no rates.
void addHeadline(Page& page, const QJsonObject& run) {
    const QJsonObject rates = valueAt(run, {"statistics", "pass_files_per_second"}).toObject();
    const auto rate = [&](const char* key) { return numberAt(rates, {key}); };
    page.add(QStringLiteral("<p class=\"headline\"><span class=\"rate\">%1</span> %2</p>\n")
                 .arg(escaped(fixed(rate("median"), 1)),
                      escaped(text("файлов/с, медиана по проходам"))));
    page.paragraph(text("Разброс по проходам: от %1 до %2 файлов/с, среднее %3, ст. откл. %4, "
                        "проходов %5.")
                       .arg(fixed(rate("min"), 1), fixed(rate("max"), 1), fixed(rate("mean"), 1),
                            fixed(rate("stddev"), 1), fixed(rate("count"), 0)));
}

void addFacts(Page& page, const QJsonObject& run) {
    const QLocale locale;
    const auto time = [&](const char* key) {
        const QJsonValue stamp = run.value(QLatin1String(key));
        return stamp.isString() ? localTimeText(stamp.toString(), locale) : QStringLiteral("-");
    };
    QString outcome = outcomeWord(textAt(run, {"outcome", "result"}));
    // The error's number and line are added when the run recorded a numeric error number.
    // Otherwise the outcome word stands alone, without a bracket of dashes behind it.
    if (valueAt(run, {"outcome", "error_number"}).isDouble()) {
        outcome += text(" (ошибка №%1, строка %2)")
                       .arg(textAt(run, {"outcome", "error_number"}),
                            textAt(run, {"outcome", "error_line"}));
    }
    page.facts({
        {text("Начало"), time("started")},
        {text("Конец"), time("ended")},
        {text("Итог"), outcome},
        {text("Диск"), textAt(run, {"environment", "drive", "path"})},
        {text("Устройство"), deviceText(run)},
        {text("Файловая система"), textAt(run, {"environment", "drive", "type"})},
        {text("Источник"), textAt(run, {"environment", "drive", "source"})},
        {text("Точка монтирования"), textAt(run, {"environment", "drive", "mount_point"})},
        {text("Параметры монтирования"), mountOptionsText(run)},
        {text("Ядро"), textAt(run, {"environment", "kernel"})},
        {text("Узел"), textAt(run, {"environment", "host"})},
        {text("Часы"), textAt(run, {"clock"})},
        {text("Набор"), textAt(run, {"preset"})},
    });
}

void addSettings(Page& page, const QJsonObject& run) {
    page.heading(3, text("Настройки"));
    std::vector<std::pair<QString, QString>> rows;
    // The rows keep the order in which typedSettingTexts returns them; captions and values are
    // escaped later, in facts().
    for (const SettingText& setting :
         typedSettingTexts(valueAt(run, {"settings", "typed"}).toObject())) {
        rows.emplace_back(setting.caption, setting.value);
    }
    page.facts(rows);
}

void addPortions(Page& page, const RunPortions& portions) {
    page.heading(3, text("Проходы и порции, секунд"));
    if (portions.passes.empty()) {
        page.paragraph(text("Ни один проход не начался."));
        return;
    }
    // Indexed by the portion's number, which counts from 1, hence the extra element; element 0
    // stays unused. With 10 portions there are 11 elements and the last portion is warned[10].
    std::vector<bool> warned(static_cast<std::size_t>(portions.portions) + 1, false);
    for (const AnalysedPortionOfRun& analysed : portions.analysis) {
        // The table has portions.portions columns. An analysed portion with a higher number has no
        // column and would write past the end of the vector, so it is passed over here and again
        // for the averages.
        if (analysed.warned && analysed.portion <= portions.portions) {
            warned[static_cast<std::size_t>(analysed.portion)] = true;
        }
    }
    QString table = QStringLiteral("<div class=\"wide\"><table class=\"portions\">\n<tr>") +
                    headerCell(text("Проход"));
    for (int portion = 1; portion <= portions.portions; ++portion) {
        table += headerCell(text("Порция %1").arg(portion), true);
    }
    table += headerCell(text("Проход, с"), true) + headerCell(text("Файлов/с"), true) +
             QStringLiteral("</tr>\n");
    for (const PassPortions& pass : portions.passes) {
        table += QStringLiteral("<tr>") + cell(QString::number(pass.pass));
        for (int portion = 1; portion <= portions.portions; ++portion) {
            const auto index = static_cast<std::size_t>(portion - 1);
            // `portionSeconds` counts from 0 while the columns count from 1. A pass that ended
            // early has fewer values than there are columns: with 7 of 10, portions 8 to 10 show
            // "-". The warning belongs to the portion and not to the pass, so it marks the whole
            // column, dashes included.
            table += cell(index < pass.portionSeconds.size() ? fixed(pass.portionSeconds[index], 6)
                                                             : QStringLiteral("-"),
                          true, warned[static_cast<std::size_t>(portion)]);
        }
        table += cell(fixed(pass.seconds, 6), true) + cell(fixed(pass.filesPerSecond, 1), true) +
                 QStringLiteral("</tr>\n");
    }
    // Without an analysis there are no averages, and the row is left out. With one, portions it
    // does not mention keep the "-" that the vector is filled with.
    if (!portions.analysis.empty()) {
        std::vector<QString> averages(static_cast<std::size_t>(portions.portions) + 1,
                                      QStringLiteral("-"));
        for (const AnalysedPortionOfRun& analysed : portions.analysis) {
            if (analysed.portion <= portions.portions) {
                averages[static_cast<std::size_t>(analysed.portion)] =
                    fixed(analysed.averageSeconds, 6);
            }
        }
        table += QStringLiteral("<tr>") + cell(text("Среднее"));
        for (int portion = 1; portion <= portions.portions; ++portion) {
            const auto index = static_cast<std::size_t>(portion);
            table += cell(averages[index], true, warned[index]);
        }
        // Blank cells under the pass time and the rate, which have no average here; they keep the
        // row as wide as the header.
        table += cell({}) + cell({}) + QStringLiteral("</tr>\n");
    }
    page.add(table + QStringLiteral("</table></div>\n"));
}

void addWarnings(Page& page, const QJsonObject& run, const RunPortions& portions) {
    page.heading(3, text("Предупреждения"));
    QStringList items;
    for (const AnalysedPortionOfRun& analysed : portions.analysis) {
        if (!analysed.warned) continue;
        // The first arg() uses up %1, so the two texts of the second call go to the lowest places
        // left, %2 and %3. Keep that order if the sentence or its translation changes: portion,
        // measured spread, permitted spread.
        items << text("Порция %1: разброс между проходами %2 с больше допустимых %3 с.")
                     .arg(analysed.portion)
                     .arg(fixed(analysed.maxDeltaSeconds, 6),
                          fixed(numberAt(run, {"settings", "read", "max_difference_seconds"}), 6));
    }
    if (items.isEmpty()) {
        page.paragraph(text("Нет: ни одна порция не вышла за допустимую разницу."));
        return;
    }
    QString list = QStringLiteral("<ul class=\"warnings\">\n");
    for (const QString& item : items) list += QStringLiteral("<li>%1</li>\n").arg(escaped(item));
    page.add(list + QStringLiteral("</ul>\n"));
}

void addLatency(Page& page, const QJsonObject& run) {
    const QJsonObject latency = run.value(QLatin1String("latency")).toObject();
    if (latency.isEmpty()) return;
    page.heading(3, text("Задержка копии, мкс"));
    QString table = QStringLiteral("<table class=\"latency\">\n<tr>");
    // The order here must match the header: the four percentiles named below, then the maximum.
    // The number of copies is added after the loop as the sixth column, so a new key needs a
    // header cell at the same position.
    const char* const keys[] = {"p50_seconds", "p90_seconds", "p99_seconds", "p99_9_seconds",
                                "max_seconds"};
    for (const char* name : {"p50", "p90", "p99", "p99.9"}) {
        table += headerCell(QLatin1String(name), true);
    }
    table += headerCell(text("макс."), true) + headerCell(text("Копий"), true) +
             QStringLiteral("</tr>\n<tr>");
    for (const char* key : keys) {
        const std::optional<double> seconds = numberAt(latency, {key});
        // Seconds become microseconds for the section's unit: 0.000125 s is shown as 125.0. An
        // absent value is kept as nullopt and not multiplied, so that it still ends as "-".
        table +=
            cell(fixed(seconds ? std::optional<double>(*seconds * 1e6) : std::nullopt, 1), true);
    }
    table += cell(fixed(numberAt(latency, {"copies"}), 0), true) + QStringLiteral("</tr>\n");
    page.add(table + QStringLiteral("</table>\n"));
}

void addVerification(Page& page, const QJsonObject& run) {
    const QJsonObject readBack = run.value(QLatin1String("read_back")).toObject();
    // The section needs both a read-back record and its "verify" flag. A run that read its copies
    // back without comparing them gets no section, since the sentences below speak of a
    // comparison.
    if (readBack.isEmpty() || !readBack.value(QLatin1String("verify")).toBool()) return;
    page.heading(3, text("Проверка копий"));
    const std::optional<double> bad = numberAt(readBack, {"bad_copies"});
    page.paragraph(bad && *bad > 0 ? text("Испорченных копий: %1.").arg(fixed(bad, 0))
                                   : text("Все копии прочитаны и совпали с источником."));
    QString table = QStringLiteral("<table class=\"verification\">\n<tr>") +
                    headerCell(text("Проход")) + headerCell(text("Копий"), true) +
                    headerCell(text("Испорчено"), true) + headerCell(text("Кэш")) +
                    headerCell(text("Файлов/с"), true) + QStringLiteral("</tr>\n");
    // The copies found bad, by their names on the drive: outside input like any other.
    QString faults;
    for (const QJsonValue value : readBack.value(QLatin1String("passes")).toArray()) {
        const QJsonObject pass = value.toObject();
        const QJsonObject check = pass.value(QLatin1String("verification")).toObject();
        // A pass without a verification record gets no row here, and any faults would be inside
        // that record, so it adds nothing to the second table either.
        if (check.isEmpty()) continue;
        table +=
            QStringLiteral("<tr>") + cell(textAt(pass, {"pass"})) +
            cell(fixed(numberAt(check, {"files"}), 0), true) +
            cell(fixed(numberAt(check, {"bad_copies"}), 0), true) + cell(textAt(check, {"cache"})) +
            cell(fixed(numberAt(check, {"files_per_second"}), 1), true) + QStringLiteral("</tr>\n");
        for (const QJsonValue fault : check.value(QLatin1String("faults")).toArray()) {
            const QJsonObject note = fault.toObject();
            // Rows for the second table are gathered while the first is still being built, so that
            // one walk over the passes serves both and the tables do not end up inside each other.
            // Each row repeats its pass number, as faults of several passes share the table.
            faults += QStringLiteral("<tr>") + cell(textAt(pass, {"pass"})) +
                      cell(textAt(note, {"file"})) + cell(textAt(note, {"fault"})) +
                      cell(textAt(note, {"offset"}), true) + QStringLiteral("</tr>\n");
        }
    }
    page.add(table + QStringLiteral("</table>\n"));
    if (faults.isEmpty()) return;
    page.add(QStringLiteral("<table class=\"faults\">\n<tr>") + headerCell(text("Проход")) +
             headerCell(text("Копия")) + headerCell(text("Неисправность")) +
             headerCell(text("Байт"), true) + QStringLiteral("</tr>\n") + faults +
             QStringLiteral("</table>\n"));
}

// Lists the falls already found in the run's portions, one row each, and leaves the section out
// when there are none. The portion shown is the one the slower stretch starts with.
void addFalls(Page& page, const RunPortions& portions) {
    if (portions.falls.empty()) return;
    page.heading(3, text("Спад скорости"));
    QString table = QStringLiteral("<table class=\"falls\">\n<tr>") + headerCell(text("Проход")) +
                    headerCell(text("С порции"), true) + headerCell(text("Файлов до"), true) +
                    headerCell(text("Файлов/с до"), true) +
                    headerCell(text("Файлов/с после"), true) + QStringLiteral("</tr>\n");
    for (const PassFallOfRun& fall : portions.falls) {
        table += QStringLiteral("<tr>") + cell(QString::number(fall.pass)) +
                 cell(QString::number(fall.portion), true) +
                 cell(fixed(fall.filesBefore, 0), true) + cell(fixed(fall.rateBefore, 1), true) +
                 cell(fixed(fall.rateAfter, 1), true) + QStringLiteral("</tr>\n");
    }
    page.add(table + QStringLiteral("</table>\n"));
}

void addRun(Page& page, const ReportRun& named, const QByteArray& chart, int index) {
    // The ids run-1, run-2 and so on follow the order of the runs and not their labels, so equal
    // labels still give distinct ids. The print style starts each h2 on a new page except in the
    // first section, which lets the first run follow the title directly.
    page.add(QStringLiteral("<section class=\"run\" id=\"run-%1\">\n").arg(index));
    page.heading(2, text("Запуск %1").arg(named.label));
    addHeadline(page, named.run);
    addFacts(page, named.run);
    addSettings(page, named.run);
    page.chart(chart, text("Время каждой порции по проходам, среднее и допуск."));
    // Worked out once and shared by the portion table, the warnings and the falls, so that these
    // three sections speak of the same figures.
    const RunPortions portions = portionsOfRun(named.run);
    addPortions(page, portions);
    addWarnings(page, named.run, portions);
    addLatency(page, named.run);
    addVerification(page, named.run);
    addFalls(page, portions);
    page.add(QStringLiteral("</section>\n"));
}

// `a` is the base and `b` the run measured against it; swapping them would change what column A
// and the change in percent mean. The caller passes the first run of the report as `a`.
void addComparison(Page& page, const ReportRun& a, const ReportRun& b) {
    const RunComparison comparison = compareRuns(a.run, a.label, b.run, b.label);
    page.heading(3, text("A: %1, B: %2").arg(a.label, b.label));
    const QLocale locale;
    QString table = QStringLiteral("<table class=\"comparison\">\n<tr>") + headerCell({}) +
                    headerCell(QStringLiteral("A")) + headerCell(QStringLiteral("B")) +
                    headerCell(text("Изменение, %"), true) + QStringLiteral("</tr>\n");
    for (const ComparisonRow& row : comparisonRows(comparison, SettingNames::Captions, &locale)) {
        const QString rowClass = row.heading  ? QStringLiteral(" class=\"heading\"")
                                 : row.nested ? QStringLiteral(" class=\"nested\"")
                                              : QString();
        // A heading row is one cell across all four columns (measure, A, B, change), which is why
        // the three value cells are skipped for it below.
        table += QStringLiteral("<tr%1><th scope=\"row\"%2>%3</th>")
                     .arg(rowClass, row.heading ? QStringLiteral(" colspan=\"4\"") : QString(),
                          escaped(row.measure));
        if (!row.heading) table += cell(row.a) + cell(row.b) + cell(row.change, true);
        table += QStringLiteral("</tr>\n");
    }
    page.add(table + QStringLiteral("</table>\n"));
    page.paragraph(verdictText(comparison), "verdict");
}

}  // namespace

QByteArray reportPage(const std::vector<ReportRun>& runs, const ReportCharts& charts) {
    Page page;
    const QString title = text("Отчёт Tolvarin");
    // The language tag has two outcomes: "en" for English and "ru" for anything else, in line with
    // the Russian source texts used throughout.
    page.add(
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n")
            .arg(languageInUse() == Language::English ? QStringLiteral("en")
                                                      : QStringLiteral("ru")));
    // The page loads nothing and runs nothing; a browser that keeps to this refuses anything
    // that slipped in.
    page.add(
        QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                       "'none'; style-src 'unsafe-inline'; img-src data:\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, "
                       "initial-scale=1\">\n"));
    // The style is put in unescaped, as a stylesheet must be, and as Latin-1, so kStyle has to
    // stay within that character set. Title and style go in together, so nothing in the style can
    // be taken for a placeholder.
    page.add(QStringLiteral("<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n")
                 .arg(escaped(title), QLatin1String(kStyle)));
    page.heading(1, title);
    QStringList labels;
    for (const ReportRun& run : runs) labels << run.label;
    page.paragraph(text("Запуски: %1.").arg(labels.join(QStringLiteral(", "))));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Drawings are matched to runs by position. If there are fewer drawings than runs, as with
        // the empty ReportCharts of a build without charts, the rest get empty bytes and
        // Page::chart leaves the figure out.
        addRun(page, runs[i], i < charts.runs.size() ? charts.runs[i] : QByteArray(),
               static_cast<int>(i) + 1);
    }
    // Every later run is set against the first, not against its neighbour: three runs give two
    // tables, 2 with 1 and 3 with 1. A single run has nothing to compare and gets no section.
    if (runs.size() >= 2) {
        page.add(QStringLiteral("<section class=\"comparison\" id=\"comparison\">\n"));
        page.heading(2, text("Сравнение с первым запуском"));
        page.chart(charts.overlay, text("Все запуски в одном графике."));
        for (std::size_t i = 1; i < runs.size(); ++i) addComparison(page, runs.front(), runs[i]);
        page.add(QStringLiteral("</section>\n"));
    }
    page.add(QStringLiteral("</body>\n</html>\n"));
    // The encoding has to agree with the charset declared in the page's head.
    return page.html().toUtf8();
}

}  // namespace tolvarin
