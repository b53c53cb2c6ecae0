// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_list_output.h"

#include "results/csv_field.h"

#include <QJsonDocument>
#include <QLocale>
#include <QStringList>

namespace tolvarin {

// Writes history entries for scripts, as JSON or as CSV. The JSON side builds up in layers: one
// object per entry, an array of those, and a document that wraps the array, so a change to the
// object reaches all three. The CSV side lists its columns separately, in the header and again in
// each row, so a new field has to be added there as well. Entries keep the order in which they
// were passed in.
QJsonObject historyEntryToJson(const HistoryEntry& entry) {
    return {{QStringLiteral("id"), entry.id},
            {QStringLiteral("started"), entry.started},
            {QStringLiteral("started_utc"), entry.startedUtc},
            {QStringLiteral("drive"), entry.drive},
            {QStringLiteral("file_system_type"), entry.fileSystemType},
            {QStringLiteral("size"), entry.size},
            {QStringLiteral("files_per_second_median"),
             entry.filesPerSecondMedian ? QJsonValue(*entry.filesPerSecondMedian)
                                        : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("outcome"), entry.outcome},
            {QStringLiteral("workload"), entry.workload},
            {QStringLiteral("note"), entry.note}};
}

QJsonArray historyEntriesToJson(const std::vector<HistoryEntry>& entries) {
    QJsonArray out;
    for (const HistoryEntry& entry : entries) out.append(historyEntryToJson(entry));
    return out;
}

QByteArray historyListDocument(const std::vector<HistoryEntry>& entries) {
    return QJsonDocument(QJsonObject{{QStringLiteral("runs"), historyEntriesToJson(entries)}})
        .toJson(QJsonDocument::Indented);
}

QByteArray historyListToCsv(const std::vector<HistoryEntry>& entries) {
    // The column order here must match that of `fields` below; nothing else ties a value to its
    // heading.
    QString out = QStringLiteral(
        "id,started,started_utc,drive,file_system_type,size,files_per_second_median,outcome,"
        "workload,note\r\n");
    for (const HistoryEntry& e : entries) {
        // The shortest form that reads back as the same double, with a point as decimal mark in
        // any locale. A run without a median gets an empty field, where the JSON has null.
        const QString rate =
            e.filesPerSecondMedian
                ? QString::number(*e.filesPerSecondMedian, 'g', QLocale::FloatingPointShortest)
                : QString();
        QStringList fields{QString::number(e.id),
                           e.started,
                           e.startedUtc,
                           e.drive,
                           e.fileSystemType,
                           e.size,
                           rate,
                           e.outcome,
                           e.workload,
                           e.note};
        // Done per field before joining, because afterwards a comma inside a note could not be
        // told from a separator.
        for (QString& field : fields) field = csvField(field);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

}  // namespace tolvarin
