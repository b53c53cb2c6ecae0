#pragma once

#include "engine/prompt.h"
#include "platform/vb_error.h"

#include <QString>

#include <exception>
#include <new>

namespace tolvarin {

// Runs a handler's body under its error trap: a failure shows the error report with the
// handler's prefix and the last line label the body passed, and the handler ends. Nothing
// escapes, so a caller that called the handler as a procedure goes on with its next statement.
template <typename Body>
void runTrapped(Prompt& prompt, const QString& prefix, const int& line, Body&& body) {
    try {
        body();
    } catch (const VbError& error) {
        showErrorReport(prompt, prefix, error.number(), error.description(), line);
    } catch (const std::bad_alloc&) {
        showErrorReport(prompt, prefix, kErrOutOfMemory, vbErrorDescription(kErrOutOfMemory), line);
    } catch (const std::exception&) {
        showErrorReport(prompt, prefix, kErrInvalidCall, vbErrorDescription(kErrInvalidCall), line);
    }
}

}  // namespace tolvarin
