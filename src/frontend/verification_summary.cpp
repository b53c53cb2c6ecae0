// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/verification_summary.h"

#include "language/user_language.h"

#include <cstring>

namespace tolvarin::frontend {

namespace {

// Turns what runs found when they read their copies back into a count of bad copies and into text
// for the user. verificationSummary walks record, read-back, pass and verification in turn,
// skipping levels that hold nothing, and adds up the totals while it gathers one line per noted
// fault. Each such line gets its wording from copyFaultText, which in turn uses hexByte for wrong
// bytes. The functions keep no state and only read the records, so they can be called in any
// order.
QString text(const char* source) { return uiText("tolvarin::cli::Verification", source); }

// Upper-casing turns the prefix into "0X" as well, so it is put back afterwards: 10 becomes
// "0x0a", then "0X0A", then "0x0A".
QString hexByte(int byte) {
    return QStringLiteral("0x%1")
        .arg(byte, 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

}  // namespace

std::int64_t badCopiesOf(const std::vector<RunRecord>& records) {
    std::int64_t bad = 0;
    for (const RunRecord& record : records) {
        // A run without a read-back adds nothing, so a result of 0 does not by itself mean that
        // copies were checked.
        if (record.readBack) bad += record.readBack->badCopies();
    }
    return bad;
}

QString copyFaultText(const CopyCheck& check) {
    switch (check.fault) {
        case CopyFault::None:
            break;
        case CopyFault::Missing:
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification", "копии нет"));
        // The meaning of offset depends on the fault: here it is shown as a length, for Long as
        // the number of surplus bytes, and for WrongByte as a position.
        case CopyFault::Short:
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification",
                                          "копия короче источника: %1 байт"))
                .arg(check.offset);
        case CopyFault::Long:
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification",
                                          "копия длиннее источника в %1 байт"))
                .arg(check.offset);
        case CopyFault::WrongByte:
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification", "байт %1: %2 вместо %3"))
                .arg(check.offset)
                .arg(hexByte(check.found), hexByte(check.expected));
        case CopyFault::Unreadable:
            return text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification", "не читается: %1"))
                .arg(QString::fromLocal8Bit(std::strerror(check.error)));
    }
    // Reached for CopyFault::None, which has no text.
    return QString();
}

QString verificationSummary(const std::vector<RunRecord>& records) {
    std::int64_t files = 0;
    std::int64_t bad = 0;
    bool verified = false;
    QString faults;
    for (const RunRecord& record : records) {
        if (!record.readBack) continue;
        for (const ReadBackPassRecord& pass : record.readBack->passes) {
            if (!pass.verification) continue;
            // Set by the presence of a verification, not by its numbers, so a pass that checked 0
            // files still gets a summary.
            verified = true;
            files += pass.verification->files;
            bad += pass.verification->bad;
            for (const CopyFaultNote& note : pass.verification->faults) {
                // Passes count from 0 in the record and from 1 in the text. The file name and the
                // fault go in with one arg call, so a "%3" inside a file name is not taken for a
                // place to fill.
                faults +=
                    text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification", "  проход %1, %2: %3\n"))
                        .arg(pass.pass + 1)
                        .arg(note.file, copyFaultText(note.check));
            }
        }
    }
    if (!verified) return QString();
    if (bad == 0) {
        return text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification",
                                      "Проверка записанного: все копии верны (%1).\n"))
            .arg(files);
    }
    // The count comes from the verification's own total, while the lines after it come from its
    // notes.
    return text(QT_TRANSLATE_NOOP("tolvarin::cli::Verification",
                                  "Проверка записанного: испорчено копий: %1 из %2.\n"))
               .arg(bad)
               .arg(files) +
           faults;
}

}  // namespace tolvarin::frontend
