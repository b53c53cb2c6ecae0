// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/read_back_document.h"

#include "results/workload_document.h"

#include <QJsonArray>
#include <QJsonValue>

namespace tolvarin {

namespace {

// Turns a run's read-back record into JSON: the settings, the count of bad copies, and for each
// pass its verification with the faults noted. readBackToJson goes through the passes,
// verificationOf through a pass's faults, and faultOf writes one fault. Keys are always written,
// with null where there is nothing to tell, so each kind of object keeps one shape.
QJsonValue byteOrNull(int byte) { return byte >= 0 ? QJsonValue(byte) : QJsonValue(); }

QJsonObject faultOf(const CopyFaultNote& note) {
    const CopyCheck& check = note.check;
    const bool wrongByte = check.fault == CopyFault::WrongByte;
    // An offset is told only for these three faults; for others it is null, so that a leftover 0
    // isn't read as a position.
    const bool placed =
        wrongByte || check.fault == CopyFault::Short || check.fault == CopyFault::Long;
    return {{QStringLiteral("file"), note.file},
            {QStringLiteral("fault"), QLatin1String(copyFaultName(check.fault))},
            {QStringLiteral("offset"),
             placed ? QJsonValue(static_cast<qint64>(check.offset)) : QJsonValue()},
            {QStringLiteral("found"), byteOrNull(wrongByte ? check.found : -1)},
            {QStringLiteral("expected"), byteOrNull(wrongByte ? check.expected : -1)},
            {QStringLiteral("errno"), check.error != 0 ? QJsonValue(check.error) : QJsonValue()}};
}

QJsonValue verificationOf(const std::optional<VerificationRecord>& verification) {
    if (!verification) return QJsonValue(QJsonValue::Null);
    // The timing object comes first and the other keys are inserted into it, so they share one
    // level.
    QJsonObject out = timedToJson(static_cast<double>(verification->files), verification->seconds);
    QJsonArray faults;
    for (const CopyFaultNote& note : verification->faults) faults.append(faultOf(note));
    out.insert(QStringLiteral("cache"), QLatin1String(cacheDropName(verification->cache)));
    out.insert(QStringLiteral("bad_copies"), static_cast<qint64>(verification->bad));
    out.insert(QStringLiteral("faults"), faults);
    return out;
}

}  // namespace

std::optional<QJsonObject> readBackToJson(const RunRecord& record) {
    // No read-back gives no object at all, which a caller can tell from a read-back without
    // passes.
    if (!record.readBack) return std::nullopt;
    const ReadBackRecord& readBack = *record.readBack;
    QJsonArray passes;
    for (const ReadBackPassRecord& pass : readBack.passes) {
        passes.append(QJsonObject{
            {QStringLiteral("pass"), pass.pass + 1},
            {QStringLiteral("phases_cache"),
             pass.phasesCache ? QJsonValue(QLatin1String(cacheDropName(*pass.phasesCache)))
                              : QJsonValue()},
            {QStringLiteral("verification"), verificationOf(pass.verification)}});
    }
    return QJsonObject{{QStringLiteral("verify"), readBack.settings.verify},
                       {QStringLiteral("drop_caches"), readBack.settings.dropCaches},
                       {QStringLiteral("bad_copies"), static_cast<qint64>(readBack.badCopies())},
                       {QStringLiteral("passes"), passes}};
}

}  // namespace tolvarin
