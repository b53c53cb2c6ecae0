#pragma once

#include "engine/prompt.h"
#include "platform/vb_error.h"

#include <QString>

#include <new>

namespace tolvarin {

// Runs a handler's body under its error trap: a failure shows the error report with the
// handler's prefix and the line label current at the failure, and the handler ends. Nothing
// escapes, not even a report that cannot be shown, so a caller that called the handler as a
// procedure goes on with its next statement. Returns false when the trap caught a failure.
template <typename Body>
bool runTrapped(Prompt& prompt, const QString& prefix, const int& line, Body&& body) {
    int number = kErrInvalidCall;
    QString description;
    try {
        body();
        return true;
    } catch (const VbError& error) {
        number = error.number();
        description = error.description();
    } catch (const std::bad_alloc&) {
        number = kErrOutOfMemory;
    } catch (...) {
    }
    if (description.isEmpty()) description = vbErrorDescription(number);
    try {
        showErrorReport(prompt, prefix, number, description, line);
    } catch (...) {
    }
    return false;
}

}  // namespace tolvarin
