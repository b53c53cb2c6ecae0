// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trap/prompt.h"
#include "trap/vb_error.h"

#include <QString>

#include <new>

namespace tolvarin {

// Runs a handler's body under its error trap: a failure shows the error report with the
// handler's prefix and the line label current at the failure, and the handler ends. Nothing
// escapes, not even a report that cannot be shown, so a caller that called the handler as a
// procedure goes on with its next statement. Returns false when the trap caught a failure; the
// report's number then goes to `reportedNumber` when one is given.
template <typename Body>
bool runTrapped(Prompt& prompt, const QString& prefix, const int& line, Body&& body,
                int* reportedNumber = nullptr) {
    int number = kErrInvalidCall;
    QString description;
    QString detail;
    try {
        body();
        return true;
    } catch (const VbError& error) {
        number = error.number();
        description = error.description();
        detail = error.detail();
    } catch (const std::bad_alloc&) {
        number = kErrOutOfMemory;
    } catch (...) {
    }
    if (description.isEmpty()) description = vbErrorDescription(number);
    if (reportedNumber) *reportedNumber = number;
    try {
        if (!detail.isEmpty()) prompt.noteFailureDetail(detail);
        showErrorReport(prompt, prefix, number, description, line);
    } catch (...) {
    }
    return false;
}

}  // namespace tolvarin
