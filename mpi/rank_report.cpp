// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/rank_report.h"

#include "frontend/cli_run.h"
#include "language/user_language.h"

#include "results/run_document.h"

#include <QDataStream>
#include <QIODevice>
#include <QJsonArray>
#include <QLocale>
#include <QMap>

#include <cmath>

namespace tolvarin::mpi {

namespace {

const QString kProgram = QStringLiteral("tolvarin-mpi: ");

// The texts in the language in use; each is marked by QT_TRANSLATE_NOOP with this context, so
// that lupdate finds it.
QString text(const char* source) { return uiText("tolvarin::mpi::Group", source); }

QString rankName(const RankReport& report) {
    return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group", "ранг %1 (%2)"))
        .arg(report.rank)
        .arg(report.host);
}

// The two named statuses are tested first, then the signal range. Whatever matches none of them,
// 128 included, gets the general text at the end.
QString statusText(int status) {
    if (status == frontend::kExitRefused) {
        return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group", "отказ в прогоне"));
    }
    if (status == frontend::kExitCopyFailure) {
        return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group", "файл не записался"));
    }
    // As a shell tells a program ended by a signal.
    if (status > 128) {
        // A status of 143 gives signal 15.
        return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group", "остановлен сигналом %1"))
            .arg(status - 128);
    }
    return text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group", "отчёт об ошибке"));
}

// The median of `rates` (null ones left out) in whole files a second; empty for none.
QString medianRate(const std::vector<double>& rates) {
    // A median that is not a number becomes an empty string, which groupSummaryLine tests for
    // before it writes a figure.
    const QJsonValue median = statisticsToJson(rates).toObject().value(QStringLiteral("median"));
    if (!median.isDouble()) return QString();
    // The C locale writes no group separators, whatever the user's own locale: 12345.6 gives
    // 12346.
    return QLocale::c().toString(std::round(median.toDouble()), 'f', 0);
}

}  // namespace

// Collects the rates of all passes first, then takes one median for the passes and one for each
// phase. Missing keys read as empty objects or arrays, so an incomplete document shortens the line
// or empties it.
QString groupSummaryLine(const QJsonObject& run) {
    const QJsonObject group = run.value(QStringLiteral("group")).toObject();
    std::vector<double> passRates;
    // The phases in the order the first pass ran them.
    QStringList phaseNames;
    // The map sorts by name and so cannot give the order the phases ran in; phaseNames keeps that.
    QMap<QString, std::vector<double>> phaseRates;
    for (const QJsonValue pass : group.value(QStringLiteral("passes")).toArray()) {
        const QJsonValue rate = pass[QStringLiteral("files_per_second")];
        // A pass without a rate is left out of the median, not counted as zero.
        if (rate.isDouble()) passRates.push_back(rate.toDouble());
        for (const QJsonValue phase : pass[QStringLiteral("phases")].toArray()) {
            const QString name = phase[QStringLiteral("phase")].toString();
            // The name is noted even when this pass has no rate for it, so the phase keeps its
            // place if a later pass has one.
            if (!phaseNames.contains(name)) phaseNames.append(name);
            const QJsonValue phaseRate = phase[QStringLiteral("files_per_second")];
            if (phaseRate.isDouble()) phaseRates[name].push_back(phaseRate.toDouble());
        }
    }
    const QString median = medianRate(passRates);
    // Without a rate for at least one pass there is no line, even if phases have rates.
    if (median.isEmpty()) return QString();
    const QJsonObject statistics = run.value(QStringLiteral("statistics")).toObject();
    QString line = text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group",
                                          "группа: %1 файлов/с (медиана проходов), процессов: "
                                          "%2, хостов: %3"))
                       .arg(median)
                       .arg(statistics.value(QStringLiteral("processes")).toInt())
                       .arg(statistics.value(QStringLiteral("hosts")).toInt());
    for (const QString& name : phaseNames) {
        // value() gives an empty list for a phase that never had a rate, and the phase is then
        // skipped.
        const QString phaseMedian = medianRate(phaseRates.value(name));
        if (phaseMedian.isEmpty()) continue;
        line += QStringLiteral("; ") +
                text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group", "%1: %2 файлов/с"))
                    .arg(name, phaseMedian);
    }
    return line;
}

// The order and widths of the fields are the whole format: no names or version number go with
// them. decodeReport reads the same sequence, so a change here needs the same change there. Both
// use the default stream version of their Qt, which must agree between sender and receiver.
QByteArray encodeReport(const RankReport& report) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(report.rank) << report.host << report.drive << report.failedByItself
        << qint32(report.status) << report.messages;
    // Each list goes out as its length and then its elements, as the reader has no other way to
    // tell where it ends.
    out << quint32(report.timings.passWaitSeconds.size());
    for (const double wait : report.timings.passWaitSeconds) out << wait;
    out << quint32(report.timings.portions.size());
    for (const RankTimings::Portion& portion : report.timings.portions) {
        out << qint32(portion.pass) << qint32(portion.boundary) << portion.ownSeconds
            << portion.waitSeconds << qint64(portion.files);
    }
    out << qint64(report.copiesVerified) << qint64(report.badCopies);
    return bytes;
}

// Reports no failure to its caller: when the bytes run out, the numbers not yet read come back as
// zero.
RankReport decodeReport(const QByteArray& bytes) {
    RankReport report;
    QDataStream in(bytes);
    // The stream picks the width to read from the variable's type, so these match the casts in
    // encodeReport and are copied to the report's own fields afterwards.
    qint32 rank = 0;
    qint32 status = 0;
    in >> rank >> report.host >> report.drive >> report.failedByItself >> status >> report.messages;
    report.rank = rank;
    report.status = status;
    quint32 count = 0;
    in >> count;
    // The status test ends the loop once the bytes run out, so a count larger than the data does
    // not run to its full length.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        double wait = 0;
        in >> wait;
        report.timings.passWaitSeconds.push_back(wait);
    }
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 pass = 0;
        qint32 boundary = 0;
        RankTimings::Portion portion;
        qint64 files = -1;
        in >> pass >> boundary >> portion.ownSeconds >> portion.waitSeconds >> files;
        portion.files = files;
        portion.pass = pass;
        portion.boundary = boundary;
        report.timings.portions.push_back(portion);
    }
    qint64 verified = 0;
    qint64 bad = 0;
    in >> verified >> bad;
    report.copiesVerified = verified;
    report.badCopies = bad;
    return report;
}

// Adds up all ranks before writing anything, as the group's line comes first. With 2 bad of 100 on
// one rank and 0 of 100 on another, the lines say 2 of 200 for the group, then 2 of 100 for the
// first rank only.
QStringList groupVerificationLines(const std::vector<RankReport>& ranks) {
    QStringList lines;
    std::int64_t verified = 0;
    std::int64_t bad = 0;
    for (const RankReport& report : ranks) {
        verified += report.copiesVerified;
        bad += report.badCopies;
    }
    // Tests the copies read back, not the bad ones: a group whose copies are all good still gets
    // its line, with 0 bad.
    if (verified == 0) return lines;
    lines.append(kProgram + text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group",
                                                   "проверка записанного: испорчено копий: %1 "
                                                   "из %2 на всех рангах (%3)."))
                                .arg(bad)
                                .arg(verified)
                                .arg(ranks.size()));
    for (const RankReport& report : ranks) {
        if (report.badCopies == 0) continue;
        lines.append(kProgram + rankName(report) + QStringLiteral(": ") +
                     text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group", "испорчено копий: %1 из %2"))
                         .arg(report.badCopies)
                         .arg(report.copiesVerified));
    }
    return lines;
}

QStringList groupFailureLines(const Group::Verdict& verdict, const std::vector<RankReport>& ranks) {
    QStringList lines;
    // An empty list must leave here, because front() is read next. The first element is taken as
    // rank 0's report, so the caller has to keep it there.
    if (verdict.status == 0 || ranks.empty()) return lines;
    const QStringList& leadMessages = ranks.front().messages;
    for (const RankReport& report : ranks) {
        // The lists are compared whole and in order; a rank with one message more than rank 0 has
        // all of its messages printed.
        if (report.rank == 0 || !report.failedByItself || report.messages == leadMessages) {
            continue;
        }
        for (const QString& message : report.messages) {
            lines.append(kProgram + rankName(report) + QStringLiteral(": ") + message);
        }
    }
    // Rank 0 is not left out here as it was above: its messages were shown already, but not its
    // status.
    for (const RankReport& report : ranks) {
        if (!report.failedByItself) continue;
        lines.append(kProgram + rankName(report) + QStringLiteral(": ") +
                     statusText(report.status));
    }
    lines.append(kProgram + text(QT_TRANSLATE_NOOP("tolvarin::mpi::Group",
                                                   "прогон остановлен на всех рангах (%1)."))
                                .arg(ranks.size()));
    return lines;
}

}  // namespace tolvarin::mpi
